/*
 * Tests how a benchmark run's printed tables become a chart: the text is read into a ScreenChart,
 * bars and aim lines are placed on an axis of multiples of the reference, and the result is
 * written as SVG. kRunOutput is the input for the reading and file tests, while known_chart()
 * supplies hand-picked numbers for the geometry. The SVG is examined as text: attribute_of() pulls
 * coordinates out of it, and they are compared with what ChartLayout computes for the same chart.
 */
#include "chart.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/allegro_env.h"

namespace {

// The head of a real run's output and the rows around its screens, as
// wipgame_bench prints them.
const char* const kRunOutput =
    "wipgame_bench: 640x360, llvmpipe (LLVM 15.0.6, 256 bits), 4 samples per pixel; 2 processors (nproc), AMD "
    "EPYC\n"
    "sound output of this process: ALSOFT_DRIVERS=null\n"
    "\n"
    "| measure | median | p95 | n | note |\n"
    "|---|---:|---:|---:|---|\n"
    "| **Screens (ms): tick = Application::update with a timer event, frame = Application::draw + "
    "al_flip_display** |  |  |  |  |\n"
    "| play, 256 obstacles: tick | 0.00 | 0.01 | 304 |  |\n"
    "| play, 256 obstacles: frame | 3.01 | 4.99 | 304 |  |\n"
    "| play, 256 obstacles: tick + frame | 3.01 | 5.01 | 304 | 1.04x the reference (aim <= 1.5x: met); p95 1.07x "
    "the reference's (aim <= 2x: met); 3.28x the bare frame without multisampling |\n"
    "| 16-tick wipe running: tick + frame | 4.17 | 5.64 | 304 | 1.44x the reference (aim <= 1.5x: met); p95 1.21x "
    "the reference's (aim <= 2x: met); 4.54x the bare frame without multisampling |\n"
    "| bare frame: clear, flip | 1.22 | 2.30 | 304 |  |\n"
    "| bare frame: clear, copy picture, flip; the game's display, 4 samples per pixel (the reference) | 2.90 | 4.67 "
    "| 304 |  |\n"
    "| **Record and replay (s, once): 36,000 ticks, ten minutes of play** |  |  |  |  |\n"
    "| replayed with --fast | 0.03 |  | 1 | matched; aim < 30 s: met |\n"
    "\n"
    "| measure | median | p95 | n | note |\n"
    "| a second table: tick + frame | 9.00 | 9.00 | 1 | 9.00x the reference (aim <= 9x: met); p95 9.00x the "
    "reference's (aim <= 9x: met) |\n";

// The numbers of every element of the given kind and class in the SVG, one
// attribute each, in document order.
std::vector<double> attribute_of(const std::string& svg, const std::string& element_start,
                                 const std::string& attribute) {
  // An element without the attribute adds no entry, so index i means the same bar in two results
  // only while each bar carries both attributes.
  std::vector<double> found;
  // The space before the attribute name keeps a short name such as x from matching the tail of a
  // longer one, and [^>]*? keeps the match inside one tag. The closing quote must follow the
  // digits, so a value with a unit or an exponent is not found.
  const std::regex element(element_start + "[^>]*? " + attribute + "=\"([-0-9.]+)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it)
    found.push_back(std::stod((*it)[1].str()));
  return found;
}

// The multiples agree with the times: 2.4 / 2.0 = 1.2 and 3.2 / 4.0 = 0.8 for the first screen,
// 3.2 / 2.0 = 1.6 and 6.0 / 4.0 = 1.5 for the second. Change a time or a reference and its
// multiple has to change too.
bench::ScreenChart known_chart() {
  bench::ScreenChart chart;
  chart.run = "wipgame_bench: a test & its <run>";
  chart.reference_median_ms = 2.0;
  chart.reference_p95_ms = 4.0;
  chart.median_aim = 1.5;
  chart.p95_aim = 2.0;
  chart.screens = {{"calm", 2.4, 3.2, 1.2, 0.8}, {"busy & slow", 3.2, 6.0, 1.6, 1.5}};
  return chart;
}

}  // namespace

TEST(BenchChart, ReadsTheScreenRowsTheirAimsAndTheReferenceFromTheFirstTable) {
  bench::ScreenChart chart;
  std::string why;
  ASSERT_TRUE(bench::read_screen_chart(kRunOutput, chart, why)) << why;
  EXPECT_EQ(chart.run,
            "wipgame_bench: 640x360, llvmpipe (LLVM 15.0.6, 256 bits), 4 samples per pixel; 2 processors (nproc), "
            "AMD EPYC");
  // The second table also has a "tick + frame" row, so reading on past the first table would give
  // three screens.
  ASSERT_EQ(chart.screens.size(), 2u) << "the tick and frame rows and the second table are not screens";
  EXPECT_EQ(chart.screens[0].screen, "play, 256 obstacles");
  EXPECT_DOUBLE_EQ(chart.screens[0].median_ms, 3.01);
  EXPECT_DOUBLE_EQ(chart.screens[0].p95_ms, 5.01);
  // The multiple is the one printed in the note, not a fresh division: 3.01 / 2.90 is about 1.038,
  // which would fail this exact comparison.
  EXPECT_DOUBLE_EQ(chart.screens[0].median_ratio, 1.04);
  EXPECT_DOUBLE_EQ(chart.screens[0].p95_ratio, 1.07);
  EXPECT_EQ(chart.screens[1].screen, "16-tick wipe running");
  EXPECT_DOUBLE_EQ(chart.screens[1].median_ratio, 1.44);
  EXPECT_DOUBLE_EQ(chart.screens[1].p95_ratio, 1.21);
  EXPECT_DOUBLE_EQ(chart.median_aim, 1.5);
  EXPECT_DOUBLE_EQ(chart.p95_aim, 2.0);
  // Two rows begin with "bare frame"; 2.90 and 4.67 belong to the one that copies the picture, not
  // to the 1.22 and 2.30 of the plain clear and flip.
  EXPECT_DOUBLE_EQ(chart.reference_median_ms, 2.90);
  EXPECT_DOUBLE_EQ(chart.reference_p95_ms, 4.67);
}

TEST(BenchChart, RefusesATableWithoutScreensReferenceOrAims) {
  const std::string full = kRunOutput;
  // Passes only if reading fails and the message contains the given words, so an input refused for
  // some other reason still fails the test.
  auto refused = [](const std::string& output, const std::string& reason) {
    bench::ScreenChart chart;
    std::string why;
    EXPECT_FALSE(bench::read_screen_chart(output, chart, why)) << reason;
    EXPECT_NE(why.find(reason), std::string::npos) << why;
  };
  refused("wipgame_bench: nothing\n", "no table");
  // Cutting here keeps both screens and the plain "bare frame: clear, flip" row, which must not be
  // taken for the reference.
  const size_t reference = full.find("| bare frame: clear, copy picture");
  refused(full.substr(0, reference), "no reference row");
  refused(std::regex_replace(full, std::regex("aim <= 2x"), "aim 2x"), "without its times, multiples");
  // The pattern needs both times side by side, so it hits the first screen's combined row and
  // leaves the frame row (3.01, 4.99) alone.
  refused(std::regex_replace(full, std::regex(R"(\| 3\.01 \| 5\.01 \|)"), "| 3.01 | - |"),
          "without its times, multiples");
  // Only the wipe row changes, which leaves one screen with a median aim of 1.5 and the other with
  // 1.4; a chart has room for a single median aim.
  refused(std::regex_replace(full, std::regex("1.44x the reference \\(aim <= 1.5x"),
                             "1.44x the reference (aim <= 1.4x"),
          "aims differ");
}

TEST(BenchChart, PlacesTheBarsAndTheAimLinesByTheirMultiples) {
  const bench::ScreenChart chart = known_chart();
  const bench::ChartLayout at(chart);
  // The longest of 1.6 and the aims (2) with a tenth to spare, up to a half.
  EXPECT_DOUBLE_EQ(at.axis_end(), 2.5);
  // The scale is linear and starts at zero, so a bar's length can be checked as its multiple times
  // one unit.
  EXPECT_DOUBLE_EQ(at.x_of(2.5) - at.x_of(0), 2.5 * (at.x_of(1) - at.x_of(0)));
  const std::string svg = bench::screen_chart_svg(chart);

  // The class is part of the search text, because the two aims are both line elements and differ
  // only by it.
  const std::vector<double> aim_x = attribute_of(svg, "<line class=\"aim median\"", "x1");
  ASSERT_EQ(aim_x.size(), 1u) << svg;
  EXPECT_NEAR(aim_x[0], at.x_of(1.5), 0.01);
  const std::vector<double> p95_aim_x = attribute_of(svg, "<line class=\"aim p95\"", "x1");
  ASSERT_EQ(p95_aim_x.size(), 1u) << svg;
  EXPECT_NEAR(p95_aim_x[0], at.x_of(2.0), 0.01);
  EXPECT_NEAR(attribute_of(svg, "<line class=\"aim median\"", "y1")[0], at.plot_top(), 0.01);
  EXPECT_NEAR(attribute_of(svg, "<line class=\"aim median\"", "y2")[0], at.plot_bottom(), 0.01);

  const std::vector<double> median_x = attribute_of(svg, "<rect class=\"median\"", "x");
  const std::vector<double> median_w = attribute_of(svg, "<rect class=\"median\"", "width");
  const std::vector<double> median_y = attribute_of(svg, "<rect class=\"median\"", "y");
  const std::vector<double> p95_w = attribute_of(svg, "<rect class=\"p95\"", "width");
  const std::vector<double> p95_y = attribute_of(svg, "<rect class=\"p95\"", "y");
  ASSERT_EQ(median_w.size(), 2u);
  ASSERT_EQ(p95_w.size(), 2u);
  for (double x : median_x) EXPECT_NEAR(x, at.x_of(0), 0.01);
  // The width of one multiple in SVG units; the first median bar must then be 1.2 of these long.
  const double unit = at.x_of(1) - at.x_of(0);
  EXPECT_NEAR(median_w[0], 1.2 * unit, 0.01);
  EXPECT_NEAR(p95_w[0], 0.8 * unit, 0.01);
  EXPECT_NEAR(median_w[1], 1.6 * unit, 0.01);
  EXPECT_NEAR(p95_w[1], 1.5 * unit, 0.01);
  // The busy screen's median ends past its aim, the calm one's before it.
  EXPECT_GT(at.x_of(0) + median_w[1], aim_x[0]);
  EXPECT_LT(at.x_of(0) + median_w[0], aim_x[0]);
  // Top to bottom in the table's order, each median bar over its p95 bar.
  EXPECT_NEAR(median_y[0], at.bar_top(0, false), 0.01);
  EXPECT_NEAR(p95_y[0], at.bar_top(0, true), 0.01);
  EXPECT_NEAR(median_y[1], at.bar_top(1, false), 0.01);
  // With y growing downwards, a bar's lower edge is its top plus bar_height(), so these
  // comparisons show that neighbouring bars do not overlap.
  EXPECT_GE(p95_y[0], median_y[0] + at.bar_height());
  EXPECT_GE(median_y[1], p95_y[0] + at.bar_height());
  EXPECT_LE(p95_y[1] + at.bar_height(), at.plot_bottom());
}

TEST(BenchChart, WritesTheTablesNumbersIntoTheSvgFile) {
  testsupport::TempDir dir;
  const std::string path = dir.path() + "/screens.svg";
  std::string why;
  ASSERT_TRUE(bench::write_screen_chart(kRunOutput, path, why)) << why;
  const std::string svg = testsupport::read_file(path);
  // rfind with start position 0 can match only at the very beginning, which makes this a test of
  // the file's first characters.
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u) << svg.substr(0, 80);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  // The > and < around a label tie it to a whole text element. Times keep two decimals (2.90),
  // while an aim drops needless ones (2x).
  for (const char* label : {">1.04x (3.01 ms)<", ">1.07x (5.01 ms)<", ">1.44x (4.17 ms)<", ">1.21x (5.64 ms)<",
                            "reference's median (2.90 ms)", "reference's p95 (4.67 ms)", ">median aim 1.5x<",
                            ">p95 aim 2x<", ">play, 256 obstacles<"})
    EXPECT_NE(svg.find(label), std::string::npos) << label;

  // Text from the table is escaped, never taken for markup.
  const std::string known = bench::screen_chart_svg(known_chart());
  EXPECT_NE(known.find(">busy &amp; slow<"), std::string::npos);
  EXPECT_NE(known.find("a test &amp; its &lt;run&gt;"), std::string::npos);
  EXPECT_EQ(known.find("<run>"), std::string::npos);

  // The folders in the path do not exist: the write has to report failure through why instead of
  // creating them.
  EXPECT_FALSE(bench::write_screen_chart(kRunOutput, dir.path() + "/no/such/folder/screens.svg", why));
  EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
}
