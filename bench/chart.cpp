/*
 * Turns the benchmark's printed Markdown table into an SVG bar chart. Writing a chart goes through
 * three stages: the text is scanned line by line into a ScreenChart, a ChartLayout computed from
 * it places the axis and the bars, and the drawing code strings the elements together. The output
 * file is opened only after that. Rows are recognised by fixed wording, so a change to the table's
 * header, row names or notes has to be made here too. A failure comes back as false with the
 * reason in why.
 */
#include "chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace bench {

namespace {

const char* const kTableHeader = "| measure | median | p95 | n | note |";
const char* const kRunPrefix = "wipgame_bench: ";
// A screen row must end in this suffix, while the reference row may carry its mark anywhere in its
// name.
const char* const kScreenSuffix = ": tick + frame";
const char* const kReferenceMark = "(the reference)";

// Left of the plot: the screens' names; right of it, in a column of their
// own so that no line crosses them: the bars' values.
constexpr double kNames = 250;
constexpr double kPlot = 400;
constexpr double kValues = 130;
// Holds the title at y 22, the run's line at 40 and the names of the two aims at 64 and 78.
constexpr double kTop = 84;
constexpr double kBar = 14;
constexpr double kBarGap = 2;
// One screen's share of the height: two bars of 14 and the gap of 2 take 30, which leaves 7 above
// and 7 below.
constexpr double kGroup = 44;
constexpr double kBelow = 64;

const char* const kMedianColour = "#2a62a8";
const char* const kP95Colour = "#e0892c";

// Strips spaces only; a tab counts as text. A string of nothing but spaces gives an empty one.
std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The cells of a Markdown table row "| a | b | c |".
std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  std::string rest = trimmed(line);
  // The size is checked first so that a lone "|" is not taken for both the opening and the closing
  // bar. An empty result means "not a table row" to the caller.
  if (rest.size() < 2 || rest.front() != '|' || rest.back() != '|') return cells;
  rest = rest.substr(1, rest.size() - 2);
  std::istringstream in(rest);
  std::string cell;
  while (std::getline(in, cell, '|')) cells.push_back(trimmed(cell));
  return cells;
}

// text as a whole number of milliseconds, nothing before or after it.
bool number(const std::string& text, double& out) {
  // strtod would stop at once on an empty text and leave end at the terminator, so the check below
  // would let it pass as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // Fractions are accepted: "1.04" passes, while "16.7 ms" fails because strtod stops at the
  // space. The finite check turns away "inf" and "nan", which strtod also reads.
  return *end == '\0' && std::isfinite(out);
}

// Works character by character, so the ampersands it inserts are not escaped a second time.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// Two decimals, as the table prints them.
std::string two(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

// Enough decimals for a coordinate, without trailing zeros.
std::string coord(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  // The decimal point ends the stripping of zeros: "250.00" becomes "250" and not "25", and
  // "91.50" becomes "91.5".
  std::string s = b;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// A multiple as the axis names it: "0.5x", "1x".
std::string multiple(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%gx", v);
  return b;
}

}  // namespace

// The caller passes an empty why, because success is judged at the end by why still being empty.
// On false the chart may be partly filled and should not be drawn.
bool read_screen_chart(const std::string& output, ScreenChart& chart, std::string& why) {
  chart = ScreenChart();
  // "1.04x the reference (aim <= 1.5x: met); p95 1.07x the reference's (aim <= 2x: met)"
  static const std::regex note(
      R"(([0-9.]+)x the reference \(aim <= ([0-9.]+)x[^)]*\); p95 ([0-9.]+)x the reference's \(aim <= ([0-9.]+)x)");
  // The four groups are the median's multiple, its aim, the p95's multiple and its aim. The
  // verdict after the first aim (": met") is skipped, so a missed aim is read the same way.
  std::istringstream in(output);
  std::string line;
  bool in_table = false, table_seen = false, reference_seen = false;
  while (std::getline(in, line)) {
    // Output saved with CRLF line ends would otherwise fail the test for a closing bar.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (chart.run.empty() && line.rfind(kRunPrefix, 0) == 0) chart.run = line;
    if (!in_table) {
      if (!table_seen && trimmed(line) == kTableHeader) in_table = table_seen = true;
      continue;
    }
    const std::vector<std::string> cells = cells_of(line);
    // The first line that is not a row ends the table, so text or further tables after it are not
    // read.
    if (cells.empty()) break;
    if (cells.size() != 5) continue;  // the header's ruler
    const std::string& what = cells[0];
    double median = 0, p95 = 0;
    if (what.find(kReferenceMark) != std::string::npos) {
      if (!number(cells[1], median) || !number(cells[2], p95)) {
        why = "the reference row has no median or p95: " + line;
        return false;
      }
      chart.reference_median_ms = median;
      chart.reference_p95_ms = p95;
      reference_seen = true;
      // The reference gets no bars of its own; its times only go into the legend.
      continue;
    }
    // Where the suffix would start, or npos when the name is too short to hold it. "play: tick +
    // frame" has 18 characters and the suffix 14, so it starts at 4 and the screen is "play".
    const size_t suffix = what.size() >= std::string(kScreenSuffix).size()
                              ? what.size() - std::string(kScreenSuffix).size()
                              : std::string::npos;
    if (suffix == std::string::npos || what.compare(suffix, std::string::npos, kScreenSuffix) != 0) continue;
    std::smatch m;
    // Once a row is known to be a screen's, unreadable cells are an error and not a reason to skip
    // it; otherwise the chart would quietly lack a screen.
    if (!number(cells[1], median) || !number(cells[2], p95) || !std::regex_search(cells[4], m, note)) {
      why = "a screen row without its times, multiples of the reference or aims: " + line;
      return false;
    }
    ScreenCost s;
    s.screen = what.substr(0, suffix);
    s.median_ms = median;
    s.p95_ms = p95;
    // The multiples are taken from the note and not divided out again from the rounded times,
    // which could give a different last digit.
    s.median_ratio = std::atof(m[1].str().c_str());
    s.p95_ratio = std::atof(m[3].str().c_str());
    const double median_aim = std::atof(m[2].str().c_str()), p95_aim = std::atof(m[4].str().c_str());
    // One pair of aim lines crosses the whole plot, so the first screen sets the aims and the
    // others must repeat them. Comparing doubles exactly works here because equal text parses to
    // equal values.
    if (chart.screens.empty()) {
      chart.median_aim = median_aim;
      chart.p95_aim = p95_aim;
    } else if (median_aim != chart.median_aim || p95_aim != chart.p95_aim) {
      why = "the screens' aims differ: " + line;
      return false;
    }
    chart.screens.push_back(s);
  }
  // The most basic lack is reported first, since without the header no rows could have been found
  // either.
  if (!table_seen) why = std::string("no table headed ") + kTableHeader;
  else if (chart.screens.empty()) why = std::string("no screen rows (\"...") + kScreenSuffix + "\") in the table";
  else if (!reference_seen) why = std::string("no reference row (\"... ") + kReferenceMark + "\") in the table";
  return why.empty();
}

ChartLayout::ChartLayout(const ScreenChart& chart) : count(static_cast<int>(chart.screens.size())) {
  // Starting from 1 keeps the reference's own line on the axis and end above zero, which x_of
  // divides by. If the largest value is 2, then 2 * 1.1 * 2 is 4.4, rounded up to 5, and the axis
  // ends at 2.5.
  double most = std::max({1.0, chart.median_aim, chart.p95_aim});
  for (const ScreenCost& s : chart.screens) most = std::max({most, s.median_ratio, s.p95_ratio});
  // A tenth to spare past the longest bar or aim, up to the next half.
  end = std::ceil(most * 1.1 * 2) / 2;
}

double ChartLayout::width() const { return kNames + kPlot + kValues; }

double ChartLayout::height() const { return plot_bottom() + kBelow; }

// With an axis that ends at 2.5, a multiple of 1 lies at 250 + 0.4 * 400 = 410.
double ChartLayout::x_of(double ratio) const { return kNames + ratio / end * kPlot; }

// Screen 0 has its median bar at 84 + 7 = 91 and its p95 bar at 107; screen 1 follows 44 lower, at
// 135 and 151.
double ChartLayout::bar_top(int i, bool p95) const {
  return kTop + (kGroup - 2 * kBar - kBarGap) / 2 + i * kGroup + (p95 ? kBar + kBarGap : 0);
}

double ChartLayout::bar_height() const { return kBar; }

double ChartLayout::plot_top() const { return kTop; }

double ChartLayout::plot_bottom() const { return kTop + count * kGroup; }

std::string screen_chart_svg(const ScreenChart& chart) {
  const ChartLayout at(chart);
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << coord(at.width()) << "\" height=\""
      << coord(at.height()) << "\" viewBox=\"0 0 " << coord(at.width()) << " " << coord(at.height())
      << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg << "<text x=\"10\" y=\"22\" font-size=\"14\" font-weight=\"bold\">Screens, tick + frame, against the "
         "reference frame (aims drawn dashed)</text>\n";
  if (!chart.run.empty()) svg << "<text x=\"10\" y=\"40\" fill=\"#555555\">" << escaped(chart.run) << "</text>\n";

  // The axis: a light line every half, named below.
  const double top = at.plot_top(), bottom = at.plot_bottom();
  // The steps and the axis end are both multiples of a half, so the last line falls on the plot's
  // right edge.
  for (double r = 0; r <= at.axis_end() + 1e-9; r += 0.5) {
    svg << "<line class=\"grid\" x1=\"" << coord(at.x_of(r)) << "\" y1=\"" << coord(top) << "\" x2=\""
        << coord(at.x_of(r)) << "\" y2=\"" << coord(bottom) << "\" stroke=\"" << (r == 1 ? "#777777" : "#dddddd")
        << "\"/>\n";
    svg << "<text x=\"" << coord(at.x_of(r)) << "\" y=\"" << coord(bottom + 16) << "\" text-anchor=\"middle\">"
        << multiple(r) << "</text>\n";
  }

  for (size_t i = 0; i < chart.screens.size(); i++) {
    const ScreenCost& s = chart.screens[i];
    const int n = static_cast<int>(i);
    // One less than the p95 bar's top is the middle of the gap of 2, so the name is centred on the
    // pair of bars.
    svg << "<text x=\"" << coord(at.x_of(0) - 8) << "\" y=\"" << coord(at.bar_top(n, true) - 1)
        << "\" text-anchor=\"end\" dominant-baseline=\"middle\">" << escaped(s.screen) << "</text>\n";
    const struct {
      bool p95;
      double ratio, ms;
      const char* name;
      const char* colour;
    } bars[] = {{false, s.median_ratio, s.median_ms, "median", kMedianColour},
                {true, s.p95_ratio, s.p95_ms, "p95", kP95Colour}};
    for (const auto& b : bars) {
      const double y = at.bar_top(n, b.p95);
      svg << "<rect class=\"" << b.name << "\" x=\"" << coord(at.x_of(0)) << "\" y=\"" << coord(y) << "\" width=\""
          << coord(at.x_of(b.ratio) - at.x_of(0)) << "\" height=\"" << coord(at.bar_height()) << "\" fill=\""
          << b.colour << "\"><title>" << escaped(s.screen) << ", " << b.name << ": " << two(b.ms) << " ms, "
          << two(b.ratio) << "x</title></rect>\n";
      // Placed from the axis end and not from the bar's end, so the values line up whatever the
      // bars' lengths.
      svg << "<text x=\"" << coord(at.x_of(at.axis_end()) + 10) << "\" y=\"" << coord(y + at.bar_height() / 2)
          << "\" dominant-baseline=\"middle\" fill=\"" << b.colour << "\">" << two(b.ratio) << "x (" << two(b.ms)
          << " ms)</text>\n";
    }
  }

  // The aims, over the bars, named above the plot.
  const struct {
    double aim;
    const char* name;
    const char* colour;
    double label_y;
  } aims[] = {{chart.median_aim, "median", kMedianColour, top - 20}, {chart.p95_aim, "p95", kP95Colour, top - 6}};
  // Drawn after the bars, since later SVG elements cover earlier ones. The two names sit 14 apart
  // in height, so they stay readable even when the aims are equal.
  for (const auto& a : aims) {
    svg << "<line class=\"aim " << a.name << "\" x1=\"" << coord(at.x_of(a.aim)) << "\" y1=\"" << coord(top)
        << "\" x2=\"" << coord(at.x_of(a.aim)) << "\" y2=\"" << coord(bottom) << "\" stroke=\"" << a.colour
        << "\" stroke-width=\"2\" stroke-dasharray=\"6 4\"/>\n";
    svg << "<text x=\"" << coord(at.x_of(a.aim)) << "\" y=\"" << coord(a.label_y) << "\" text-anchor=\"middle\" fill=\""
        << a.colour << "\">" << a.name << " aim " << multiple(a.aim) << "</text>\n";
  }

  // What the bars are measured against.
  const double legend = bottom + 40;
  svg << "<rect x=\"10\" y=\"" << coord(legend - 10) << "\" width=\"12\" height=\"12\" fill=\"" << kMedianColour
      << "\"/>\n<text x=\"28\" y=\"" << coord(legend) << "\">median, against the reference's median ("
      << two(chart.reference_median_ms) << " ms)</text>\n";
  svg << "<rect x=\"10\" y=\"" << coord(legend + 8) << "\" width=\"12\" height=\"12\" fill=\"" << kP95Colour
      << "\"/>\n<text x=\"28\" y=\"" << coord(legend + 18) << "\">p95, against the reference's p95 ("
      << two(chart.reference_p95_ms) << " ms); the reference, 1x: the bare frame on the game's display</text>\n";
  svg << "</svg>\n";
  return svg.str();
}

bool write_screen_chart(const std::string& output, const std::string& path, std::string& why) {
  ScreenChart chart;
  // Reading and drawing come before the file is opened, so output without a usable table leaves an
  // earlier chart untouched.
  if (!read_screen_chart(output, chart, why)) return false;
  const std::string svg = screen_chart_svg(chart);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << svg;
  // Pushes the buffered text out now, so that a full disk shows in the check below and not
  // unnoticed in the destructor.
  out.flush();
  if (!out) {
    why = "cannot write " + path;
    // Closed before it is removed, so that no half-written chart stays behind.
    out.close();
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace bench
