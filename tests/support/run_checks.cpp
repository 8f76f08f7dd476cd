#include "support/run_checks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

namespace {

// How one test of the run ended.
struct CaseRun {
  std::string name;  // "Suite.Case", as a filter names it
  bool skipped = false;
  std::string reason;  // the skip's message
  bool processor_feature = false;
};

struct RunVerdict {
  // One line each, "error: ..."; the process fails when there is any.
  std::vector<std::string> errors;
  // "Suite.Case: reason" for every skipped test, for the skipped cases' list.
  std::vector<std::string> skipped;
};

std::set<std::string>& processor_feature_skips() {
  static std::set<std::string> names;
  return names;
}

std::string full_name(const ::testing::TestInfo& t) {
  return std::string(t.test_suite_name()) + "." + t.name();
}

// A skip's message on one line of the list: GoogleTest keeps what was
// streamed, line breaks included.
std::string one_line(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() != ' ') line += "; ";
    } else {
      line += c;
    }
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
  return line.empty() ? "no reason given" : line;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

// The names after --wipgame-expect=, split at ':'; false without the option.
bool expected_names(int argc, char** argv, std::vector<std::string>& names) {
  const char kOption[] = "--wipgame-expect=";
  for (int i = 1; i < argc; i++) {
    if (std::strncmp(argv[i], kOption, sizeof kOption - 1) != 0) continue;
    const std::string list = argv[i] + sizeof kOption - 1;
    for (std::size_t from = 0; from < list.size();) {
      const std::size_t to = std::min(list.find(':', from), list.size());
      if (to > from) names.push_back(list.substr(from, to - from));
      from = to + 1;
    }
    return true;
  }
  return false;
}

// Adds the lines to the file at path in one write: several test processes
// add to the same list at once, and a write in append mode lands whole.
bool append_lines(const char* path, const std::vector<std::string>& lines, std::string& why) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  const ssize_t written = write(fd, text.data(), text.size());
  if (written != static_cast<ssize_t>(text.size())) why = written < 0 ? std::strerror(errno) : "written part way";
  close(fd);
  return written == static_cast<ssize_t>(text.size());
}

// Judges the tests a process ran against the names it was to run (listed:
// null when the process was given no list) and, with ci, its skips.
RunVerdict judge_run(const std::vector<CaseRun>& ran, const std::vector<std::string>* listed, bool ci) {
  RunVerdict verdict;
  if (listed) {
    const std::set<std::string> was_listed(listed->begin(), listed->end());
    std::set<std::string> did_run;
    std::vector<std::string> missing, extra;
    for (const CaseRun& c : ran) {
      did_run.insert(c.name);
      if (!was_listed.count(c.name)) extra.push_back(c.name);
    }
    for (const std::string& name : *listed) {
      if (!did_run.count(name)) missing.push_back(name);
    }
    if (!missing.empty() || !extra.empty()) {
      std::string line = "error: this process ran " + std::to_string(ran.size()) + " tests where it was to run the " +
                         std::to_string(was_listed.size()) + " listed:";
      if (!missing.empty()) line += " missing " + joined(missing) + (extra.empty() ? "" : ";");
      if (!extra.empty()) line += " not listed " + joined(extra);
      verdict.errors.push_back(line);
    }
  }
  for (const CaseRun& c : ran) {
    if (!c.skipped) continue;
    const std::string reason = one_line(c.reason);
    verdict.skipped.push_back(c.name + ": " + reason +
                              (c.processor_feature ? " (a missing processor feature: allowed with CI=true)" : ""));
    if (ci && !c.processor_feature) {
      verdict.errors.push_back("error: " + c.name + " was skipped (" + reason +
                               "); with CI=true only a missing processor feature may skip a test");
    }
  }
  return verdict;
}

}  // namespace

bool note_processor_feature_skip() {
  const ::testing::TestInfo* running = ::testing::UnitTest::GetInstance()->current_test_info();
  if (running) processor_feature_skips().insert(full_name(*running));
  return true;
}

int finish_run(int result, int argc, char** argv) {
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  std::vector<CaseRun> ran;
  for (int i = 0; i < unit.total_test_suite_count(); i++) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); j++) {
      const ::testing::TestInfo& t = *suite.GetTestInfo(j);
      if (!t.should_run()) continue;
      CaseRun c;
      c.name = full_name(t);
      c.skipped = t.result()->Skipped();
      for (int k = 0; c.skipped && k < t.result()->total_part_count(); k++) {
        const ::testing::TestPartResult& part = t.result()->GetTestPartResult(k);
        if (part.skipped()) c.reason += (c.reason.empty() ? "" : "\n") + std::string(part.message());
      }
      c.processor_feature = processor_feature_skips().count(c.name) > 0;
      ran.push_back(c);
    }
  }
  std::vector<std::string> listed;
  const bool given = expected_names(argc, argv, listed);
  const char* ci = std::getenv("CI");
  RunVerdict verdict = judge_run(ran, given ? &listed : nullptr, ci && std::string(ci) == "true");

  const char* list = std::getenv("WIPGAME_SKIPPED_CASES");
  std::string why;
  if (list && *list && !verdict.skipped.empty() && !append_lines(list, verdict.skipped, why)) {
    verdict.errors.push_back("error: the skipped tests could not be added to " + std::string(list) + ": " + why);
  }
  for (const std::string& e : verdict.errors) std::cerr << e << "\n";
  if (!verdict.errors.empty()) return 1;
  const bool all_skipped = unit.test_to_run_count() > 0 && unit.skipped_test_count() == unit.test_to_run_count();
  return result == 0 && all_skipped ? 77 : result;
}

}  // namespace testsupport
