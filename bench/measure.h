#pragma once
// Timing series and the one table the benchmark prints.
#include <chrono>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Repeated measurements of one thing, in milliseconds (or any one unit).
class Series {
 public:
  void add(double v) { values.push_back(v); }
  size_t count() const { return values.size(); }
  double median() const { return quantile(0.5); }
  double p95() const { return quantile(0.95); }
  // Nearest rank: the smallest value with at least q of all values at or below it.
  double quantile(double q) const;

 private:
  std::vector<double> values;
};

// One Markdown table: every figure of a run, in the order they were added.
class Table {
 public:
  void section(const std::string& title);
  void row(const std::string& what, const std::string& median, const std::string& p95, const std::string& n,
           const std::string& note);
  // A series in milliseconds, with an optional note.
  void row(const std::string& what, const Series& s, const std::string& note = "");
  // The table as Markdown, header first; print writes it to stdout.
  std::string markdown() const;
  void print() const;

 private:
  struct Row {
    std::string what, median, p95, n, note;
  };
  std::vector<Row> rows;
};

std::string fixed(double v, int decimals);

// Resident set size of this process, or of process pid, in kB; -1 if unknown.
long resident_kb(int pid = 0);
// The first line of /proc/loadavg's three load averages.
std::string load_average();

}  // namespace bench
