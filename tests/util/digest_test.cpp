/*
 * Checks that the digest separates inputs that are easily mixed up yet ignores integer width, and
 * that the random draws can be counted and restarted to the same sequence. Digest comparisons fill
 * a fresh Digest for each side through of().
 */
#include "util/digest.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "util/random.h"

namespace {

std::uint64_t of(void (*fill)(Digest&)) {
  Digest d;
  fill(d);
  return d.value();
}

}  // namespace

// The published FNV-1a 64-bit offset basis.
TEST(Digest, StartsAtTheFnvOffsetBasis) { EXPECT_EQ(Digest().value(), 14695981039346656037ull); }

TEST(Digest, TellsApartWhatAStateCouldConfuse) {
  struct Case {
    const char* what;
    void (*a)(Digest&);
    void (*b)(Digest&);
  };
  // 0.1 + 0.2 is 0.30000000000000004, and -0.0 == 0.0 holds, so only the sign bit separates that
  // pair. "ab", "c" and "a", "bc" join to the same letters, so the boundary between texts must
  // count as well.
  const Case cases[] = {
      {"0.1 + 0.2 against 0.3", [](Digest& d) { d.add(0.1 + 0.2); }, [](Digest& d) { d.add(0.3); }},
      {"-0.0 against 0.0", [](Digest& d) { d.add(-0.0); }, [](Digest& d) { d.add(0.0); }},
      {"order of two fields", [](Digest& d) { d.add(1); d.add(2); }, [](Digest& d) { d.add(2); d.add(1); }},
      {"true against false", [](Digest& d) { d.add(true); }, [](Digest& d) { d.add(false); }},
      {"texts split differently", [](Digest& d) { d.add("ab"); d.add("c"); },
       [](Digest& d) { d.add("a"); d.add("bc"); }},
      {"null text against empty", [](Digest& d) { d.add(static_cast<const char*>(nullptr)); },
       [](Digest& d) { d.add(""); }},
      {"one more zero", [](Digest& d) { d.add(0); }, [](Digest& d) { d.add(0); d.add(0); }},
  };
  for (const Case& c : cases) EXPECT_NE(of(c.a), of(c.b)) << c.what;
}

TEST(Digest, SameValuesGiveTheSameHashWhateverTheIntegerWidth) {
  EXPECT_EQ(of([](Digest& d) { d.add(7); d.add(2.5); }), of([](Digest& d) { d.add(7L); d.add(2.5); }));
  // A negative value must be widened with its sign: zero-extending a 32-bit -1 would give
  // 4294967295 instead.
  EXPECT_EQ(of([](Digest& d) { d.add(-1); }), of([](Digest& d) { d.add(-1LL); }));
}

TEST(GameRand, CountsDrawsAndRestartsWhereAFreshProcessStarts) {
  restart_rand();
  const int first = game_rand();
  const int second = game_rand();
  EXPECT_EQ(rand_draws(), 2);
  // Moves the C generator elsewhere, so that the repeated values below can come only from
  // restart_rand().
  std::srand(12345);
  std::rand();
  restart_rand();
  EXPECT_EQ(rand_draws(), 0);
  EXPECT_EQ(game_rand(), first);
  EXPECT_EQ(game_rand(), second);
  // The standard's unseeded sequence is the one srand(1) gives.
  std::srand(1);
  EXPECT_EQ(std::rand(), first);
}
