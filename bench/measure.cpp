/*
 * Reduces timing series to quantiles, formats them as text and collects them in rows that are
 * joined into Markdown on request. Rows hold finished strings, so values added to a series after
 * its row was made do not show. Two separate helpers read memory and load figures from /proc.
 */
#include "measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace bench {

double Series::quantile(double q) const {
  if (values.empty()) return NAN;
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  // With 10 values, q = 0.95 gives 9.5, rounded up to rank 10, so sorted[9]; q = 0.5 gives
  // sorted[4], with no averaging.
  size_t rank = static_cast<size_t>(std::ceil(q * sorted.size()));
  // q = 0 gives rank 0, and rank - 1 would wrap around.
  if (rank < 1) rank = 1;
  return sorted[rank - 1];
}

void Table::section(const std::string& title) { rows.push_back(Row{"**" + title + "**", "", "", "", ""}); }

void Table::row(const std::string& what, const std::string& median, const std::string& p95, const std::string& n,
                const std::string& note) {
  rows.push_back(Row{what, median, p95, n, note});
}

void Table::row(const std::string& what, const Series& s, const std::string& note) {
  row(what, fixed(s.median(), 2), fixed(s.p95(), 2), std::to_string(s.count()), note);
}

std::string Table::markdown() const {
  std::string text = "| measure | median | p95 | n | note |\n|---|---:|---:|---:|---|\n";
  for (const Row& r : rows) text += "| " + r.what + " | " + r.median + " | " + r.p95 + " | " + r.n + " | " + r.note + " |\n";
  return text;
}

void Table::print() const {
  std::fputs(markdown().c_str(), stdout);
  std::fflush(stdout);
}

std::string fixed(double v, int decimals) {
  // The median of an empty series arrives here as NaN.
  if (std::isnan(v)) return "-";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

long resident_kb(int pid) {
  std::ifstream in(pid ? "/proc/" + std::to_string(pid) + "/status" : std::string("/proc/self/status"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      std::istringstream fields(line.substr(6));
      long kb = -1;
      fields >> kb;
      return kb;
    }
  }
  // Also reached when the file cannot be opened, as getline then fails at once.
  return -1;
}

std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

}  // namespace bench
