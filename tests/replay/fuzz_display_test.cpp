// Mutants of a real recording replayed in this process through the reader
// and player that --replay uses: every one must end with 0 (matched), 2
// (malformed or cut) or 3 (diverged) and one line saying so, never with a
// crash, a sanitizer report or a hang. Built with the sanitizers by the test
// commands. WIPGAME_FUZZ_SEED and WIPGAME_FUZZ_MUTANTS change the seed
// (printed first) and the number of mutants.
#include <chrono>
#include <cstdio>
#include <random>

#include "replay/session.h"

#include "support/allegro_env.h"
#include "support/traits.h"

using namespace testsupport;

namespace {

class Mutator {
 public:
  explicit Mutator(unsigned long seed) : rng(seed) {}

  std::string mutate(std::string text) {
    // Mostly one change: most changes already make the file malformed, and
    // those that do not are the ones that reach the game.
    const int r = pick(10);
    const int n = r < 7 ? 1 : r < 9 ? 2 : 3;
    for (int i = 0; i < n && !text.empty(); i++) text = once(text);
    return text;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  std::size_t at(const std::string& t) { return std::uniform_int_distribution<std::size_t>(0, t.size() - 1)(rng); }

  // The start of the line holding position p, and the end (past its line end).
  static std::size_t line_start(const std::string& t, std::size_t p) {
    const std::size_t s = t.rfind('\n', p == 0 ? 0 : p - 1);
    return p == 0 || s == std::string::npos ? 0 : s + 1;
  }
  static std::size_t line_end(const std::string& t, std::size_t p) {
    const std::size_t e = t.find('\n', p);
    return e == std::string::npos ? t.size() : e + 1;
  }

  std::string once(std::string t) {
    static const char* const numbers[] = {"0", "-1", "1", "59", "60", "61", "120", "255", "256", "2147483647",
                                          "-2147483648", "2147483648", "99999999999999999999", "1e9", "0x10",
                                          "3.5", "-0", "00000000000000000000000000000001", "", "2", "3",
                                          "10", "100", "200", "300", "640", "1000", "1920"};
    static const char* const words[] = {"kd", "ku", "kc", "ma", "md", "mu", "ja", "jd", "ju", "plug", "unplug",
                                        "jc", "so", "si", "close", "size", "tick", "digest", "end", "device",
                                        "stick", "button", "done", "stopped"};
    const std::size_t p = at(t);
    switch (pick(9)) {
      case 0:  // one byte anything
        t[p] = static_cast<char>(pick(256));
        return t;
      case 1: {  // a line gone
        const std::size_t s = line_start(t, p);
        return t.erase(s, line_end(t, p) - s);
      }
      case 2: {  // a line twice
        const std::size_t s = line_start(t, p);
        return t.insert(s, t.substr(s, line_end(t, p) - s));
      }
      case 3: {  // a line one later
        const std::size_t s = line_start(t, p), e = line_end(t, p);
        if (e >= t.size()) return t;
        const std::string a = t.substr(s, e - s), b = t.substr(e, line_end(t, e) - e);
        return t.replace(s, a.size() + b.size(), b + a);
      }
      case 4: {  // a number changed
        std::size_t s = p;
        while (s < t.size() && !(t[s] >= '0' && t[s] <= '9')) s++;
        std::size_t e = s;
        while (e < t.size() && ((t[e] >= '0' && t[e] <= '9') || t[e] == '.')) e++;
        if (s >= t.size()) return t;
        return t.replace(s, e - s, numbers[pick(sizeof numbers / sizeof *numbers)]);
      }
      case 5:  // cut short
        return t.substr(0, p);
      case 6: {  // bytes put in
        static const char junk[] = {'\0', '\n', '%', ' ', '\t', '\r', '-', '=', '9', 'a', 'z', '\xff', '\x80'};
        std::string bytes;
        for (int k = 1 + pick(8); k > 0; k--) bytes += junk[pick(sizeof junk)];
        return t.insert(p, bytes);
      }
      case 7: {  // a word swapped for another
        std::size_t s = p;
        while (s > 0 && t[s - 1] != ' ' && t[s - 1] != '\n') s--;
        std::size_t e = s;
        while (e < t.size() && t[e] != ' ' && t[e] != '\n') e++;
        return t.replace(s, e - s, words[pick(sizeof words / sizeof *words)]);
      }
      default:  // a very long line, now and then
        if (pick(8) != 0) return t;
        return t.insert(line_start(t, p), "tick 1" + std::string(70000 + pick(3) * 40000, ' ') + "jc\n");
    }
  }

  std::mt19937_64 rng;
};

}  // namespace

TEST_WITH(testsupport::kLong, ReplayFuzz, EveryMutantOfARealRecordingEndsMatchedMalformedOrDiverged) {
  const unsigned long seed = static_cast<unsigned long>(env_number("WIPGAME_FUZZ_SEED", 20261215));
  const unsigned long count = static_cast<unsigned long>(env_number("WIPGAME_FUZZ_MUTANTS", 10000));
  std::printf("replay fuzz: seed %lu, %lu mutants\n", seed, count);
  std::fflush(stdout);

  TempDir dir;
  ReplaySession session;
  const std::string original = dir.path() + "/original.rec";
  // The first 300 ticks of the varied run: play, the pad's life, the
  // editor, the main menu opening; short, so that ten thousand replays take
  // minutes.
  ASSERT_EQ(session.record(original, 300, varied_session(), false).code, 0);
  const std::string text = read_file(original);
  const Outcome plain = session.replay(original);
  ASSERT_EQ(plain.code, 0) << plain.err;

  Mutator mutator(seed);
  unsigned long ended[4] = {0, 0, 0, 0};
  const auto start = std::chrono::steady_clock::now();
  const std::string path = dir.path() + "/mutant.rec";
  for (unsigned long i = 0; i < count; i++) {
    const std::string mutant = mutator.mutate(text);
    dir.write_file("mutant.rec", mutant);
    const Outcome o = session.replay(path);
    const bool known = o.code == 0 || o.code == 2 || o.code == 3;
    ASSERT_TRUE(known) << "mutant " << i << " ended with " << o.code << "\n" << o.err;
    ended[o.code]++;
    if (o.code != 0) {
      // The last line on standard error says what happened (a warning
      // about another game version may come before it).
      std::string err = o.err;
      while (!err.empty() && err.back() == '\n') err.pop_back();
      const std::string last = err.substr(err.rfind('\n') == std::string::npos ? 0 : err.rfind('\n') + 1);
      ASSERT_EQ(last.rfind("replay: ", 0), 0u) << "mutant " << i << ": " << o.err;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("replay fuzz: seed %lu: %lu mutants in %.1f s: %lu matched, %lu malformed or cut, %lu diverged\n", seed,
              count, seconds, ended[0], ended[2], ended[3]);
  // A fuzz whose mutants all stop at the reader would test only the reader.
  EXPECT_GT(ended[0] + ended[3], count / 20);
  EXPECT_GT(ended[3], 0u);
  EXPECT_GT(ended[2], count / 20);
}
