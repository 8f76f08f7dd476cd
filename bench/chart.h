#pragma once
// The benchmark's chart of its screen rows: every screen's tick + frame,
// median and p95, as a multiple of the reference's (the bare frame on the
// game's display), with the aims drawn as lines. It is read back from the
// printed table itself, so the chart shows exactly the table's numbers.
#include <string>
#include <vector>

namespace bench {

// One screen's "tick + frame" row: milliseconds, and the multiples of the
// reference's median and p95 that its note gives.
struct ScreenCost {
  std::string screen;
  double median_ms = 0;
  double p95_ms = 0;
  double median_ratio = 0;
  double p95_ratio = 0;
};

struct ScreenChart {
  // The run's first line ("wipgame_bench: 640x360, llvmpipe ..."), or empty.
  std::string run;
  std::vector<ScreenCost> screens;
  double reference_median_ms = 0;
  double reference_p95_ms = 0;
  // The largest multiples of the reference's median and p95 a screen may
  // take, as the rows' notes give them ("aim <= 1.5x", "aim <= 2x").
  double median_aim = 0;
  double p95_aim = 0;
};

// Reads the chart out of the benchmark's output: the table that follows the
// header "| measure | median | p95 | n | note |", and the run's first line
// when the output has one. False, with the reason in why, when the table,
// its screen rows, their aims or the reference row are missing.
bool read_screen_chart(const std::string& output, ScreenChart& chart, std::string& why);

// Where the chart puts things, in SVG units: multiples of the reference run
// left to right, the screens top to bottom, each with its median bar above
// its p95 bar.
class ChartLayout {
 public:
  explicit ChartLayout(const ScreenChart& chart);
  double width() const;
  double height() const;
  // The x of a multiple of the reference (0 is the bars' left end).
  double x_of(double ratio) const;
  // The top of screen i's median bar (p95 false) or p95 bar (p95 true).
  double bar_top(int i, bool p95) const;
  double bar_height() const;
  // The plot area's top and bottom, which the aim lines span.
  double plot_top() const;
  double plot_bottom() const;
  // The largest multiple the x axis shows.
  double axis_end() const { return end; }

 private:
  int count;
  double end;
};

// The chart as a standalone SVG document.
std::string screen_chart_svg(const ScreenChart& chart);

// Reads the chart out of output and writes it to path; false, with the
// reason in why, when it cannot.
bool write_screen_chart(const std::string& output, const std::string& path, std::string& why);

}  // namespace bench
