#include "app/options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/datadir.h"
#include "util/configure.h"

#ifndef WIPGAME_VERSION
#error "the build passes the project's version as WIPGAME_VERSION"
#endif

namespace {

const char* const kProgram = "wipgame";

// text read as a whole number from lo to hi, in decimal digits only: no sign,
// no spaces, nothing after it.
bool whole_number(const char* text, int lo, int hi, int& out) {
  if (!text || !*text || std::strlen(text) > 3) return false;
  int n = 0;
  for (const char* c = text; *c; c++) {
    if (*c < '0' || *c > '9') return false;
    n = n * 10 + (*c - '0');
  }
  if (n < lo || n > hi) return false;
  out = n;
  return true;
}

// text read as a number of ticks from 1 to most into out; what is wrong with
// it otherwise.
std::string tick_count(const char* text, long most, int& out) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  if (!*text || *end || errno || n < 1 || n > most)
    return "'" + std::string(text) + "' is not a number of ticks from 1 to " + std::to_string(most);
  out = static_cast<int>(n);
  return std::string();
}

// One option: its names, the name of its argument in --help (null when it
// takes none), its line of help, and what it does to the outcome. apply
// returns what is wrong with the argument, or an empty string. An option
// that only shapes what another one does names that one in needs: given
// alone it would do nothing, and is refused rather than ignored.
struct OptionRow {
  const char* long_name;
  char short_name;  // 0: long form only
  const char* argument;
  const char* help;
  std::string (*apply)(CommandLine& line, const char* argument);
  const char* needs = nullptr;
};

// Every option, in --help order. A new option is one row here (and a field in
// Options when it carries a value); getopt_long's tables and --help follow.
const OptionRow kOptions[] = {
    {"help", 'h', nullptr, "show this help and exit",
     [](CommandLine& line, const char*) {
       line.finished = true;
       line.out = usage_text();
       return std::string();
     }},
    {"version", 'v', nullptr, "show the version and exit",
     [](CommandLine& line, const char*) {
       line.finished = true;
       line.out = version_text();
       return std::string();
     }},
    {"fullscreen", 'f', nullptr, "start in a full-screen window (as F4 does)",
     [](CommandLine& line, const char*) {
       line.options.fullscreen = true;
       return std::string();
     }},
    {"window", 'w', nullptr, "start in a window (the default; as F3 does)",
     [](CommandLine& line, const char*) {
       line.options.fullscreen = false;
       return std::string();
     }},
    {"datadir", 0, "DIR", "take the game's data from DIR/data and DIR/lvl",
     [](CommandLine& line, const char* dir) {
       std::string problem = data_folder_problem(dir);
       if (problem.empty()) line.options.datadir = absolute_folder(dir);
       return problem;
     }},
    {"samples", 0, "N",
     "display samples per pixel, 0 to 16 (default 4; 0: none)",
     [](CommandLine& line, const char* text) {
       int n = 0;
       if (!whole_number(text, 0, kMostSamples, n))
         return "'" + std::string(text) + "' is not a whole number from 0 to " + std::to_string(kMostSamples);
       line.options.samples = n;
       return std::string();
     }},
    {"print-datadir", 0, nullptr, "print the data folder the game would use and exit",
     [](CommandLine& line, const char*) {
       line.options.print_datadir = true;
       return std::string();
     }},
    {"record", 0, "FILE", "play, writing every input and state digests to FILE",
     [](CommandLine& line, const char* file) {
       line.options.record = file;
       return std::string(*file ? "" : "no file named");
     }},
    {"replay", 0, "FILE", "replay the input recorded in FILE; exit 3 if it differs",
     [](CommandLine& line, const char* file) {
       line.options.replay = file;
       return std::string(*file ? "" : "no file named");
     }},
    {"start-at", 0, "TICK", "with --replay: open the viewer paused at TICK",
     [](CommandLine& line, const char* number) {
       return tick_count(number, kMostTick, line.options.start_at);
     },
     "replay"},
    {"fast", 0, nullptr, "with --replay: no waiting, draw only the frames saved",
     [](CommandLine& line, const char*) {
       line.options.fast = true;
       return std::string();
     }},
    {"frames", 0, "DIR", "with --replay: save the picture as PNG files in DIR",
     [](CommandLine& line, const char* dir) {
       line.options.frames = dir;
       return std::string(*dir ? "" : "no folder named");
     }},
    {"every", 0, "N", "with --frames: every N ticks (default 60)",
     [](CommandLine& line, const char* number) {
       return tick_count(number, kMostEvery, line.options.every);
     },
     "frames"},
    {"from", 0, "TICK", "with --frames: the first picture at TICK (default N)",
     [](CommandLine& line, const char* number) {
       return tick_count(number, kMostTick, line.options.from);
     },
     "frames"},
    {"to", 0, "TICK", "with --frames: no picture after TICK (default: the end)",
     [](CommandLine& line, const char* number) {
       return tick_count(number, kMostTick, line.options.to);
     },
     "frames"},
    {"whole-window", 0, nullptr, "with --frames: the whole window, margins and scale too",
     [](CommandLine& line, const char*) {
       line.options.whole_window = true;
       return std::string();
     },
     "frames"},
};
const int kOptionCount = sizeof(kOptions) / sizeof(kOptions[0]);

// The value getopt_long returns for option i: its short name, or a number
// past every character for options with a long name only.
int value_of(int i) { return kOptions[i].short_name ? kOptions[i].short_name : 256 + i; }

const OptionRow* option_with_value(int value) {
  for (int i = 0; i < kOptionCount; i++)
    if (value_of(i) == value) return &kOptions[i];
  return nullptr;
}

// How an option was written on the command line, for messages: "--name" when
// the word began with "--", otherwise "-c".
std::string as_written(const OptionRow& o, const char* word) {
  if ((word && std::strncmp(word, "--", 2) == 0) || !o.short_name) return std::string("--") + o.long_name;
  return std::string("-") + o.short_name;
}

// "--name" of a "--name=value" word.
std::string long_word_name(const char* word) {
  std::string w = word ? word : "";
  return w.substr(0, w.find('='));
}

// The long options that "--prefix" abbreviates; an exact name stands alone.
std::vector<const OptionRow*> abbreviated(const std::string& word) {
  const std::string prefix = word.substr(2);
  std::vector<const OptionRow*> found;
  for (const OptionRow& o : kOptions) {
    if (prefix == o.long_name) return {&o};
    if (!prefix.empty() && std::strncmp(o.long_name, prefix.c_str(), prefix.size()) == 0) found.push_back(&o);
  }
  return found;
}

CommandLine failed(CommandLine line, const std::string& what) {
  line.finished = true;
  line.status = EXIT_CODE_BAD_COMMAND_LINE;
  line.out.clear();
  line.err = std::string(kProgram) + ": " + what + " (try '" + kProgram + " --help')\n";
  return line;
}

}  // namespace

std::string version_text() { return std::string(kProgram) + " " + version_number() + "\n"; }

std::string version_number() { return WIPGAME_VERSION; }

std::string usage_text() {
  std::string text = std::string("Usage: ") + kProgram + " [OPTION]...\n" + kWindowTitle +
                     ": an endless side-scrolling platformer.\n\n";
  for (const OptionRow& o : kOptions) {
    std::string names = o.short_name ? std::string("  -") + o.short_name + ", " : std::string("      ");
    names += std::string("--") + o.long_name;
    if (o.argument) names += std::string(" ") + o.argument;
    if (names.size() < 24) names.resize(24, ' ');
    else names += "  ";
    text += names + o.help + "\n";
  }
  // A package's game is built without the source tree to fall back on.
  const bool source_tree = !this_process_places().source_tree.empty();
  text +=
      "\n"
      "Without --datadir the data is taken from the first of: the working directory\n"
      "(when its data folder holds the game's own data), the folder installed with\n";
  text += source_tree ? "the game, the source tree the game was built from.\n" : "the game.\n";
  text +=
      "\n"
      "A replay prints 'replay: N ticks matched', or where it diverged.\n"
      "\n"
      "A replay in the window (without --fast and --frames) is a viewer; its keys:\n"
      "  Space  pause or play on       Right, Left  one tick on, one back (paused)\n"
      "  Page Down, Page Up  ten seconds on, back      Home, End  first, last tick\n"
      "  +, -   speed 1/4x to 8x       H  hide the line   I  show the input\n"
      "  T      take over: play on live from this tick (recorded with --record)\n"
      "\n"
      "Exit status: 0 success, 1 start-up failed, 2 bad command line or bad file,\n"
      "3 replay diverged, 4 the recording could not be written in full,\n"
      "130 ended by SIGINT, 143 ended by SIGTERM (the recording whole all the same).\n";
  return text;
}

std::vector<std::string> long_option_names() {
  std::vector<std::string> names;
  for (const OptionRow& o : kOptions) names.push_back(o.long_name);
  return names;
}

CommandLine parse_command_line(int argc, char* const argv[]) {
  CommandLine line;
  // getopt_long reorders the words it is given: it gets a copy.
  std::vector<char*> words(argv, argv + argc);
  words.push_back(nullptr);

  std::string shorts = ":";  // ':' first: a missing argument is told apart
  std::vector<option> longs;
  for (int i = 0; i < kOptionCount; i++) {
    const OptionRow& o = kOptions[i];
    longs.push_back(option{o.long_name, o.argument ? required_argument : no_argument, nullptr, value_of(i)});
    if (o.short_name) {
      shorts += o.short_name;
      if (o.argument) shorts += ':';
    }
  }
  longs.push_back(option{nullptr, 0, nullptr, 0});
  std::vector<const OptionRow*> given;

  // 0 rather than 1 makes glibc start afresh, forgetting an earlier call.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int value = getopt_long(argc, words.data(), shorts.c_str(), longs.data(), nullptr);
    if (value == -1) break;
    // The word the option came in; getopt_long has moved past it, and past
    // its argument when that was the next word.
    const char* word = optind > 0 && optind <= argc ? words[optind - 1] : nullptr;
    if (optarg && optarg == word && optind > 1) word = words[optind - 2];
    if (value == ':') {
      const OptionRow* o = option_with_value(optopt);
      return failed(line, "option '" + (o ? as_written(*o, word) : long_word_name(word)) + "' needs an argument");
    }
    if (value == '?') {
      const OptionRow* o = optopt ? option_with_value(optopt) : nullptr;
      // A known option can only be refused for the "=value" it does not take.
      if (o) return failed(line, "option '--" + std::string(o->long_name) + "' takes no argument");
      if (optopt) return failed(line, std::string("unknown option '-") + static_cast<char>(optopt) + "'");
      const std::string name = long_word_name(word);
      std::vector<const OptionRow*> matches = abbreviated(name);
      if (matches.size() > 1) {
        std::string list;
        for (const OptionRow* m : matches) list += std::string(list.empty() ? "" : ", ") + "--" + m->long_name;
        return failed(line, "option '" + name + "' is ambiguous: " + list);
      }
      return failed(line, "unknown option '" + name + "'");
    }
    const OptionRow* o = option_with_value(value);
    const std::string problem = o->apply(line, optarg);
    if (!problem.empty()) return failed(line, "option '" + as_written(*o, word) + "': " + problem);
    if (line.finished) return line;
    given.push_back(o);
  }
  if (optind < argc) return failed(line, std::string("unexpected argument '") + words[optind] + "'");
  for (const OptionRow* o : given) {
    if (!o->needs) continue;
    const bool there = std::any_of(given.begin(), given.end(),
                                   [o](const OptionRow* g) { return std::strcmp(g->long_name, o->needs) == 0; });
    if (!there) return failed(line, "option '--" + std::string(o->long_name) + "' needs --" + o->needs);
  }
  return line;
}
