/*
 * Turns lists of words into an argv, passes them to parse_command_line and compares the
 * CommandLine that comes back: whether the run is finished, its exit status, the text for standard
 * output and standard error, and the chosen options. Valid and refused command lines go through
 * two parameterized suites; options with values have plain tests that loop over small tables. The
 * last tests take the names from long_option_names() and the exit code constants and look for them
 * in the help text, the manual page and the README, so an option or code changed in the program
 * alone makes them fail. The tests share no state and can run in any order.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "support/allegro_env.h"

namespace {

// A command line as the process gets it: the program's name, then the words.
class Words {
 public:
  // The word list must be complete before any pointer is taken: growing the vector moves the
  // strings, and a short string's characters move with it. For {"-f"} the array becomes "wipgame",
  // "-f", null.
  explicit Words(const std::vector<std::string>& args) : words{"wipgame"} {
    words.insert(words.end(), args.begin(), args.end());
    for (std::string& w : words) pointers.push_back(w.data());
    // An argv ends in a null pointer that argc does not count, which is why parse() passes
    // words.size() and not pointers.size().
    pointers.push_back(nullptr);
  }
  CommandLine parse() { return parse_command_line(static_cast<int>(words.size()), pointers.data()); }
  // True while every argv entry is still the word it was made from.
  bool unchanged() const {
    // Compares addresses, not text, so two equal words that changed places would still be noticed.
    for (size_t i = 0; i < words.size(); i++)
      if (pointers[i] != words[i].data()) return false;
    return true;
  }

 private:
  // Owns the characters that pointers refers to; changing this vector after construction would
  // leave those pointers dangling.
  std::vector<std::string> words;
  std::vector<char*> pointers;
};

// For tests that need only the result. The temporary Words is gone when this returns, so whatever
// the tests read from the CommandLine must not point into argv.
CommandLine parse(const std::vector<std::string>& args) { return Words(args).parse(); }

// Builds the label shown when a case fails. Words are separated by single spaces without quoting,
// so an argument that itself contains a space looks like two.
std::string joined(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
  return s;
}

// A command line the game starts with, and what it asks for.
struct Good {
  std::vector<std::string> args;
  bool fullscreen;
  bool print_datadir;
};

// GoogleTest finds this by argument-dependent lookup and prints the command line instead of the
// raw bytes of the struct. A case without arguments shows as ''.
void PrintTo(const Good& g, std::ostream* os) { *os << "'" << joined(g.args) << "'"; }

class GoodCommandLine : public ::testing::TestWithParam<Good> {};

TEST_P(GoodCommandLine, StartsTheGameWithTheChoicesMade) {
  const Good& g = GetParam();
  // Kept in a variable, unlike in the parse() helper, because its argv is inspected again after
  // parsing.
  Words words(g.args);
  CommandLine line = words.parse();
  EXPECT_FALSE(line.finished);
  EXPECT_EQ(line.status, EXIT_CODE_OK);
  EXPECT_EQ(line.out, "");
  EXPECT_EQ(line.err, "");
  EXPECT_EQ(line.options.fullscreen, g.fullscreen);
  EXPECT_EQ(line.options.print_datadir, g.print_datadir);
  // No case in this suite gives --datadir, so the folder has to stay empty, even when
  // --print-datadir is set.
  EXPECT_EQ(line.options.datadir, "");
  // getopt_long reorders what it reads; the caller's words stay in order.
  EXPECT_TRUE(words.unchanged());
}

// "--full" works because getopt_long accepts a long name cut short as long as it fits one option
// only. "-wf" is read letter by letter, w and then f, so it ends in fullscreen.
INSTANTIATE_TEST_SUITE_P(Options, GoodCommandLine,
                         ::testing::Values(Good{{}, false, false}, Good{{"-f"}, true, false},
                                           Good{{"--fullscreen"}, true, false}, Good{{"--full"}, true, false},
                                           Good{{"-w"}, false, false}, Good{{"--window"}, false, false},
                                           // The last of the two counts.
                                           Good{{"-f", "-w"}, false, false}, Good{{"-wf"}, true, false},
                                           Good{{"--window", "--fullscreen"}, true, false},
                                           Good{{"--print-datadir"}, false, true},
                                           Good{{"-f", "--print-datadir", "-f"}, true, true},
                                           // "--" ends the options; nothing follows it here.
                                           Good{{"-f", "--"}, true, false}));

// A command line the game refuses: exit code 2, nothing on standard output,
// and one line on standard error that names the option.
struct Bad {
  std::vector<std::string> args;
  // Only the part that differs between cases; the test adds the "wipgame: " in front and the hint
  // about --help behind.
  std::string message;
};

void PrintTo(const Bad& b, std::ostream* os) { *os << "'" << joined(b.args) << "'"; }

class BadCommandLine : public ::testing::TestWithParam<Bad> {};

TEST_P(BadCommandLine, IsRefusedWithOneLineNamingTheOptionAndExitCodeTwo) {
  const Bad& b = GetParam();
  CommandLine line = parse(b.args);
  EXPECT_TRUE(line.finished);
  EXPECT_EQ(line.status, EXIT_CODE_BAD_COMMAND_LINE);
  EXPECT_EQ(line.out, "");
  EXPECT_EQ(line.err, "wipgame: " + b.message + " (try 'wipgame --help')\n");
}

// The message names the option at fault, not the word as typed: "-fx" is reported as '-x',
// "--frobnicate=3" loses its value, and the shortened "--full=maybe" is reported under its whole
// name. After "--" even "-w" is a plain argument, hence "unexpected argument".
INSTANTIATE_TEST_SUITE_P(
    Options, BadCommandLine,
    ::testing::Values(Bad{{"-x"}, "unknown option '-x'"}, Bad{{"-fx"}, "unknown option '-x'"},
                      Bad{{"--frobnicate"}, "unknown option '--frobnicate'"},
                      Bad{{"--frobnicate=3"}, "unknown option '--frobnicate'"},
                      Bad{{"--fullscreen=maybe"}, "option '--fullscreen' takes no argument"},
                      Bad{{"--full=maybe"}, "option '--fullscreen' takes no argument"},
                      Bad{{"--print-datadir=yes"}, "option '--print-datadir' takes no argument"},
                      Bad{{"--datadir"}, "option '--datadir' needs an argument"},
                      Bad{{"-f", "--datadir"}, "option '--datadir' needs an argument"},
                      Bad{{"--datadir", "/no/such/folder"}, "option '--datadir': no folder '/no/such/folder'"},
                      Bad{{"--datadir=/no/such/folder"}, "option '--datadir': no folder '/no/such/folder'"},
                      Bad{{"--datadir="}, "option '--datadir': no folder ''"},
                      Bad{{"play"}, "unexpected argument 'play'"},
                      Bad{{"-f", "--", "-w"}, "unexpected argument '-w'"},
                      // The first fault is the one reported.
                      Bad{{"--bogus", "--help"}, "unknown option '--bogus'"},
                      Bad{{"-x", "--frobnicate"}, "unknown option '-x'"}));

// --samples takes a whole number from 0 to 16 in any of the forms an
// argument may come in; the last one given counts.
TEST(Options, SamplesAreTakenFromZeroToSixteenAndDefaultToFour) {
  // "008" must give 8, which rules out reading a leading zero as octal, where 8 is not a digit.
  // "--sam" is long enough to tell --samples from --start-at.
  struct Case {
    std::vector<std::string> args;
    int samples;
  } cases[] = {{{}, 4},
               {{"--samples", "0"}, 0},
               {{"--samples=0"}, 0},
               {{"--samples=1"}, 1},
               {{"--sam", "16"}, 16},
               {{"--samples=008"}, 8},
               {{"--samples=2", "-f", "--samples", "4"}, 4}};
  for (const Case& c : cases) {
    CommandLine line = parse(c.args);
    EXPECT_FALSE(line.finished) << joined(c.args) << ": " << line.err;
    EXPECT_EQ(line.options.samples, c.samples) << joined(c.args);
  }
}

TEST(Options, SamplesThatAreNotAWholeNumberFromZeroToSixteenAreRefused) {
  // Values a lenient number parser would let through: leading or trailing blanks, a plus sign,
  // digits followed by letters, hexadecimal, an exponent, and a number too large for 32 bits. 17
  // and -1 lie just outside the range.
  for (const char* value : {"17", "-1", "", "4x", " 4", "4 ", "+4", "four", "1e1", "99999999999", "0x4"}) {
    // Joined with "=" so that "-1" and the empty string reach the option as its value.
    CommandLine line = parse({std::string("--samples=") + value});
    EXPECT_EQ(line.status, EXIT_CODE_BAD_COMMAND_LINE) << value;
    EXPECT_EQ(line.out, "");
    // The value is quoted exactly as given, so the empty one appears as ''.
    EXPECT_EQ(line.err, "wipgame: option '--samples': '" + std::string(value) +
                            "' is not a whole number from 0 to 16 (try 'wipgame --help')\n");
  }
  // No value at all is a different fault from an empty value and has its own message.
  EXPECT_EQ(parse({"--samples"}).err, "wipgame: option '--samples' needs an argument (try 'wipgame --help')\n");
}

TEST(Options, RecordingAndReplayOptionsCarryTheirArguments) {
  // Mixes the two ways of giving a value, "--every 30" and "--from=15". --frames has to be among
  // them, since --every, --from, --to and --whole-window are refused without it. 2147483647 is the
  // largest 32-bit int and the upper limit for --to.
  CommandLine line =
      parse({"--replay", "run.rec", "--fast", "--frames=out", "--every", "30", "--from=15", "--to", "2147483647",
             "--whole-window"});
  EXPECT_FALSE(line.finished) << line.err;
  EXPECT_EQ(line.options.replay, "run.rec");
  EXPECT_TRUE(line.options.fast);
  EXPECT_EQ(line.options.frames, "out");
  EXPECT_EQ(line.options.every, 30);
  EXPECT_EQ(line.options.from, 15);
  EXPECT_EQ(line.options.to, 2147483647);
  EXPECT_TRUE(line.options.whole_window);
  EXPECT_EQ(line.options.record, "");
  // A fresh parse replaces the earlier result, so the values below are the defaults and not
  // leftovers. The 0 of from and to lies below the range from 1 that their error messages state,
  // so it cannot be mistaken for a tick somebody gave.
  line = parse({"--record=bug.rec"});
  EXPECT_EQ(line.options.record, "bug.rec");
  EXPECT_EQ(line.options.every, 60);
  EXPECT_EQ(line.options.from, 0);
  EXPECT_EQ(line.options.to, 0);
  EXPECT_FALSE(line.options.fast);
  EXPECT_FALSE(line.options.whole_window);
  struct Refused {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{"--every", "0"}, "option '--every': '0' is not a number of ticks from 1 to 1000000"},
      {{"--every=12x"}, "option '--every': '12x' is not a number of ticks from 1 to 1000000"},
      {{"--every", "99999999999999999999"}, "option '--every': '99999999999999999999' is not a number of ticks from 1 to 1000000"},
      {{"--from", "-3"}, "option '--from': '-3' is not a number of ticks from 1 to 2147483647"},
      {{"--to", "2147483648"}, "option '--to': '2147483648' is not a number of ticks from 1 to 2147483647"},
      {{"--replay="}, "option '--replay': no file named"},
      {{"--record"}, "option '--record' needs an argument"},
      {{"--fast=yes"}, "option '--fast' takes no argument"},
      // What only shapes the saved pictures would do nothing without them.
      {{"--replay", "run.rec", "--every", "30"}, "option '--every' needs --frames"},
      {{"--from=15", "--replay", "run.rec"}, "option '--from' needs --frames"},
      {{"--to", "90"}, "option '--to' needs --frames"},
      {{"--replay", "run.rec", "--whole-window"}, "option '--whole-window' needs --frames"},
  };
  // In the --frames cases the order of the words makes no difference: --from is refused whether it
  // stands before or after --replay.
  for (const Refused& r : refused) {
    line = parse(r.args);
    EXPECT_EQ(line.status, EXIT_CODE_BAD_COMMAND_LINE) << joined(r.args);
    EXPECT_EQ(line.err, "wipgame: " + r.message + " (try 'wipgame --help')\n");
  }
}

TEST(Options, DatadirIsTakenAsAnAbsoluteFolderWhenItHoldsADataFolder) {
  testsupport::TempDir dir;
  // Writing the file is what brings the data folder into being; its name and content do not
  // matter.
  dir.write_file("game/data/whatever", "");
  // A roundabout spelling of the game folder: into data, back out with "..", then a doubled slash.
  // It must come back as plain ".../game".
  const std::string given = dir.path() + "/game/data/..//";
  for (const std::string& arg : {"--datadir=" + given, std::string("--datadir")}) {
    // The bare "--datadir" stands for the form with the folder as a separate word; the other entry
    // already carries it after "=".
    CommandLine line = arg == "--datadir" ? parse({arg, given}) : parse({arg});
    EXPECT_FALSE(line.finished) << arg << ": " << line.err;
    // canonical() also resolves symbolic links, so the comparison holds when the temporary folder
    // is reached through one.
    EXPECT_EQ(line.options.datadir, std::filesystem::canonical(dir.path() + "/game").string()) << arg;
  }
}

TEST(Options, DatadirWithoutADataFolderInsideIsRefused) {
  testsupport::TempDir dir;
  dir.write_file("game/lvl/a", "");
  dir.write_file("other/data", "a file, not a folder");
  // Both folders exist, so the complaint is about what they hold, not "no folder". The first has
  // only lvl, the second has a regular file called data, which does not count.
  for (const std::string& folder : {dir.path() + "/game", dir.path() + "/other"}) {
    CommandLine line = parse({"--datadir", folder});
    EXPECT_EQ(line.status, EXIT_CODE_BAD_COMMAND_LINE);
    EXPECT_EQ(line.err, "wipgame: option '--datadir': '" + folder + "' has no data folder (try 'wipgame --help')\n");
  }
}

TEST(Options, HelpAndVersionGoToStandardOutputAndEndWithZero) {
  for (const char* word : {"-h", "--help", "--he"}) {
    CommandLine line = parse({word});
    // finished means that the game must not start, not that something went wrong; the status tells
    // the two apart.
    EXPECT_TRUE(line.finished) << word;
    EXPECT_EQ(line.status, EXIT_CODE_OK);
    EXPECT_EQ(line.out, usage_text()) << word;
    EXPECT_EQ(line.err, "");
  }
  for (const char* word : {"-v", "--version"}) {
    CommandLine line = parse({word});
    EXPECT_TRUE(line.finished) << word;
    EXPECT_EQ(line.status, EXIT_CODE_OK);
    EXPECT_EQ(line.out, version_text());
    EXPECT_EQ(line.err, "");
  }
  // What comes after them is not looked at.
  EXPECT_EQ(parse({"--help", "--bogus"}).status, EXIT_CODE_OK);
  // A --datadir without its argument would be refused on its own, but --version has already
  // settled the outcome. The -f in front does no harm.
  EXPECT_EQ(parse({"-f", "--version", "--datadir"}).out, version_text());
}

TEST(Options, VersionIsTheProgramNameAndThreeNumbers) {
  const std::string v = version_text();
  // rfind from position 0 matches only at the start. The assertion has to stop the test here,
  // because substr(8) below throws on a text shorter than 8 characters.
  ASSERT_EQ(v.rfind("wipgame ", 0), 0u) << v;
  int dots = 0;
  // Skips the 8 characters of "wipgame " and leaves out the final newline: "wipgame 1.2.3\n" has
  // 14 characters, so 14 - 9 = 5 are taken, "1.2.3".
  for (char c : v.substr(8, v.size() - 9)) {
    if (c == '.')
      dots++;
    else
      EXPECT_TRUE(c >= '0' && c <= '9') << v;
  }
  EXPECT_EQ(dots, 2) << v;
  EXPECT_EQ(v.back(), '\n');
}

TEST(Options, HelpHasOneLineForEveryOptionWithBothItsNames) {
  const std::string help = usage_text();
  struct Names {
    const char* shown;
  } expected[] = {{"  -h, --help "},        {"  -v, --version "},       {"  -f, --fullscreen "},
                  {"  -w, --window "},      {"      --datadir DIR "},   {"      --samples N "},
                  {"      --print-datadir "},
                  {"      --record FILE "}, {"      --replay FILE "},   {"      --start-at TICK "},
                  {"      --fast "},
                  {"      --frames DIR "},  {"      --every N "},       {"      --from TICK "},
                  {"      --to TICK "},     {"      --whole-window "}};
  // The newline in front pins each entry to the start of a line, and the space at its end keeps a
  // longer name from matching.
  for (const Names& n : expected) EXPECT_NE(help.find(std::string("\n") + n.shown), std::string::npos) << n.shown;
  // Catches an option that the parser knows but that neither the help nor the list above mentions.
  for (const std::string& name : long_option_names())
    EXPECT_NE(help.find("--" + name + " "), std::string::npos) << name;
  // Measures each line without its newline, so the help fits a terminal 80 columns wide.
  for (size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
}

TEST(Options, TheManualPageDescribesEveryOption) {
  std::ifstream in(std::string(WIPGAME_SOURCE_DIR) + "/doc/wipgame.6");
  ASSERT_TRUE(in) << "doc/wipgame.6";
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // In roff the dashes of an option are written "\-".
  for (const std::string& name : long_option_names()) {
    std::string escaped;
    // "print-datadir" becomes "print\-datadir", which is then searched for with "\-\-" in front.
    for (char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find("\\-\\-" + escaped), std::string::npos) << "--" << name;
  }
}

// The README's table of options has a row for every option, led by its name.
TEST(Options, TheReadmeTableHasARowForEveryOption) {
  std::ifstream in(std::string(WIPGAME_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in) << "README.md";
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t table = readme.find("\n| Option | What it does |\n");
  ASSERT_NE(table, std::string::npos);
  // The table ends at the first blank line, so a mention of an option elsewhere in the README does
  // not count.
  const std::string rows = readme.substr(table, readme.find("\n\n", table) - table);
  for (const std::string& name : long_option_names()) {
    // Two shapes of row without a short name: the name alone, as in "| `--fast`", or followed by
    // its argument, as in "| `--samples N`". The character after the name stops a longer name from
    // matching.
    const bool alone = rows.find("\n| `--" + name + "`") != std::string::npos ||
                       rows.find("\n| `--" + name + " ") != std::string::npos;
    // The shape with a short name in front, as in "| `-f`, `--fullscreen` |".
    const bool after_short = rows.find("`, `--" + name + "` |") != std::string::npos;
    EXPECT_TRUE(alone || after_short) << "--" << name << " in the README's table:" << rows;
  }
}

// Every exit code the game can end with is explained wherever a player
// looks: --help, the manual page's EXIT STATUS, the README's table.
TEST(Options, EveryExitCodeIsListedInTheHelpTheManualPageAndTheReadme) {
  auto text_of = [](const char* file) {
    std::ifstream in(std::string(WIPGAME_SOURCE_DIR) + "/" + file);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and would not
    // compile in a lambda that returns a string.
    EXPECT_TRUE(in) << file;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string help = usage_text();
  // Searching starts at the heading, so numbers earlier in the help cannot match. If the heading
  // is absent, find gives npos and substr throws, which GoogleTest reports as a failure.
  const std::string help_codes = help.substr(help.find("Exit status:"));
  const std::string page = text_of("doc/wipgame.6");
  const std::string page_codes = page.substr(page.find(".SH \"EXIT STATUS\""));
  const std::string readme = text_of("README.md");
  const std::size_t list = readme.find("| Exit code | Meaning |");
  ASSERT_NE(list, std::string::npos);
  const std::string readme_codes = readme.substr(list, readme.find("\n\n", list) - list);
  // This list is kept by hand: a new exit code is checked only once it has a row here. The last
  // two follow the shell's convention of 128 plus the signal number, 2 for SIGINT and 15 for
  // SIGTERM.
  struct Code {
    int code;
    const char* in_help;
  } codes[] = {
      {EXIT_CODE_OK, "0 success"},
      {EXIT_CODE_STARTUP_FAILED, "1 start-up failed"},
      {EXIT_CODE_BAD_COMMAND_LINE, "2 bad command line"},
      {EXIT_CODE_REPLAY_DIVERGED, "3 replay diverged"},
      {EXIT_CODE_RECORDING_INCOMPLETE, "4 the recording could not be written in full"},
      {EXIT_CODE_INTERRUPTED, "130 ended by SIGINT"},
      {EXIT_CODE_TERMINATED, "143 ended by SIGTERM"},
  };
  for (const Code& c : codes) {
    const std::string n = std::to_string(c.code);
    EXPECT_NE(help_codes.find(c.in_help), std::string::npos) << n << " in --help";
    // In the manual page a code is the bold tag of its own paragraph. The newline after the number
    // keeps 1 from matching 130 or 143, as " | " does in the README's table.
    EXPECT_NE(page_codes.find(".TP\n.B " + n + "\n"), std::string::npos) << n << " in the manual page";
    EXPECT_NE(readme_codes.find("\n| " + n + " | "), std::string::npos) << n << " in the README: " << readme_codes;
  }
}

}  // namespace
