// What a test program checks after its tests ran (support/run_checks.h),
// seen from outside as CTest sees it: this program run again with a few
// small cases of its own, its exit code, its error lines and the skipped
// cases' list it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/allegro_env.h"
#include "support/run_checks.h"

namespace {

// The cases the program run again is given: present only in that run, where
// WIPGAME_RUN_CHECK_CASES=1, so that they are never listed for CTest.
class RunCheckCase : public ::testing::Test {
 public:
  enum Kind { Passes, SkipsPlainly, SkipsForTheProcessor };
  explicit RunCheckCase(Kind kind) : kind(kind) {}
  void TestBody() override {
    switch (kind) {
      case Passes:
        break;
      case SkipsPlainly:
        GTEST_SKIP() << "no pad plugged in";
      case SkipsForTheProcessor:
        SKIP_FOR_MISSING_PROCESSOR_FEATURE() << "this processor lacks avx2";
    }
  }

 private:
  Kind kind;
};

[[maybe_unused]] const bool run_check_cases_registered = [] {
  const char* on = std::getenv("WIPGAME_RUN_CHECK_CASES");
  if (!on || std::string(on) != "1") return false;
  const struct {
    const char* name;
    RunCheckCase::Kind kind;
  } cases[] = {
      {"Passes", RunCheckCase::Passes},
      // A name no filter carries (listing refuses it); here only to show
      // what a filter would have made of it.
      {"Odd-Name", RunCheckCase::Passes},
      {"SkipsPlainly", RunCheckCase::SkipsPlainly},
      {"SkipsForTheProcessor", RunCheckCase::SkipsForTheProcessor},
  };
  for (const auto& c : cases) {
    const RunCheckCase::Kind kind = c.kind;
    ::testing::RegisterTest("RunCheckCase", c.name, nullptr, nullptr, __FILE__, __LINE__,
                            [kind]() -> ::testing::Test* { return new RunCheckCase(kind); });
  }
  return true;
}();

struct Ran {
  int rc;
  std::string err, skipped;
};

// This program, run with the filter and, when expect is not null, the list
// it is to run; with CI=true or without CI.
Ran run_again(const std::string& filter, const char* expect, bool ci) {
  using testsupport::shell_quoted;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  EXPECT_GT(n, 0);
  self[n > 0 ? n : 0] = '\0';
  testsupport::TempDir dir;
  const std::string list = dir.path() + "/skipped", err = dir.path() + "/err";
  const std::string cmd = "env -u CI WIPGAME_RUN_CHECK_CASES=1 WIPGAME_SKIPPED_CASES=" + shell_quoted(list) +
                          (ci ? " CI=true " : " ") + shell_quoted(self) + " --gtest_filter=" + shell_quoted(filter) +
                          (expect ? " --wipgame-expect=" + shell_quoted(expect) : "") + " >/dev/null 2>" +
                          shell_quoted(err);
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status)) << cmd;
  return Ran{WEXITSTATUS(status), testsupport::read_file(err), testsupport::read_file(list)};
}

TEST(RunChecks, AProcessFailsUnlessItRanExactlyTheTestsListed) {
  const struct {
    const char* what;
    const char* filter;
    const char* expect;
    int rc;
    const char* line;  // a line of its standard error, "" for none
  } cases[] = {
      {"as listed", "RunCheckCase.Passes", "RunCheckCase.Passes", 0, ""},
      {"one listed test gone", "RunCheckCase.Passes", "RunCheckCase.Passes:RunCheckCase.Renamed", 1,
       "error: this process ran 1 tests where it was to run the 2 listed: missing RunCheckCase.Renamed"},
      // GoogleTest reads what follows '-' as tests left out: "Odd" runs, and
      // "Name" is left out.
      {"a '-' in a name", "RunCheckCase.Passes:RunCheckCase.Odd-Name", "RunCheckCase.Passes:RunCheckCase.Odd-Name", 1,
       "error: this process ran 1 tests where it was to run the 2 listed: missing RunCheckCase.Odd-Name"},
      {"a test not listed", "RunCheckCase.Pass*:RunCheckCase.Odd*", "RunCheckCase.Passes", 1,
       "error: this process ran 2 tests where it was to run the 1 listed: not listed RunCheckCase.Odd-Name"},
      {"nothing run", "RunCheckCase.Renamed", "RunCheckCase.Renamed", 1,
       "error: this process ran 0 tests where it was to run the 1 listed: missing RunCheckCase.Renamed"},
  };
  for (const auto& c : cases) {
    const Ran r = run_again(c.filter, c.expect, false);
    EXPECT_EQ(r.rc, c.rc) << c.what << "\n" << r.err;
    if (*c.line) {
      EXPECT_NE(r.err.find(std::string(c.line) + "\n"), std::string::npos) << c.what << "\n" << r.err;
    }
  }
}

TEST(RunChecks, EverySkipIsListedAndWithCiOnlyAProcessorFeatureMaySkip) {
  const std::string plain = "RunCheckCase.SkipsPlainly: no pad plugged in\n";
  const std::string processor =
      "RunCheckCase.SkipsForTheProcessor: this processor lacks avx2 (a missing processor feature: allowed with "
      "CI=true)\n";
  const char* const plain_in_ci =
      "error: RunCheckCase.SkipsPlainly was skipped (no pad plugged in); with CI=true only a missing processor "
      "feature may skip a test\n";
  const struct {
    const char* what;
    const char* tests;
    bool ci;
    int rc;
    std::string skipped;
    const char* line;
  } cases[] = {
      {"part skipped", "RunCheckCase.Passes:RunCheckCase.SkipsPlainly", false, 0, plain, ""},
      {"all skipped", "RunCheckCase.SkipsPlainly", false, 77, plain, ""},
      {"part skipped, CI", "RunCheckCase.Passes:RunCheckCase.SkipsPlainly", true, 1, plain, plain_in_ci},
      {"all skipped, CI", "RunCheckCase.SkipsPlainly", true, 1, plain, plain_in_ci},
      {"the processor, CI", "RunCheckCase.SkipsForTheProcessor", true, 77, processor, ""},
      {"the processor and a pass, CI", "RunCheckCase.Passes:RunCheckCase.SkipsForTheProcessor", true, 0, processor,
       ""},
      {"nothing skipped, CI", "RunCheckCase.Passes", true, 0, "", ""},
  };
  for (const auto& c : cases) {
    const Ran r = run_again(c.tests, c.tests, c.ci);
    EXPECT_EQ(r.rc, c.rc) << c.what << "\n" << r.err;
    EXPECT_EQ(r.skipped, c.skipped) << c.what;
    if (*c.line) {
      EXPECT_NE(r.err.find(c.line), std::string::npos) << c.what << "\n" << r.err;
    }
  }
}

}  // namespace
