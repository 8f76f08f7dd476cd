// Entry point of every display test executable: Allegro is started only when
// tests actually run, so that listing the tests needs no display.
#include <gtest/gtest.h>

#include "support/allegro_env.h"
#include "support/memory_use.h"

namespace {
class AllegroEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { testsupport::start_allegro(); }
  void TearDown() override { testsupport::stop_allegro(); }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new AllegroEnvironment);
  const int result = RUN_ALL_TESTS();
  testsupport::final_leak_check();
  return result;
}
