/*
 * Checks that a Sound loads its sample through the shared ResourceManager, plays overlapping
 * copies up to a limit and gives its registration back when destroyed. The fixture must set
 * ResourceManager::resMan before a test makes a Sound, and the sounds, being locals of the test
 * body, are gone before it is cleared.
 */
#include "media/Sound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "media/resources.h"
#include "support/allegro_env.h"
#include "support/media_files.h"

namespace {

const char* const kBeep = "snd/beep.wav";
// One second: long enough that every copy started by a test is still playing.
constexpr int kBeepFrames = 22050;

// Sounds from a data folder of the test's own, played on the null audio device.
class SoundTest : public ::testing::Test {
 protected:
  SoundTest() {
    dir.write_file(kBeep, testsupport::wav_file(22050, kBeepFrames));
    mount = std::make_unique<testsupport::Mount>(dir.path());
    res = std::make_unique<ResourceManager>();
    // Sound takes only a path, so it has to find the manager through this static pointer.
    ResourceManager::resMan = res.get();
  }
  ~SoundTest() override {
    // Cleared before the manager is destroyed, so that the static pointer never dangles between
    // tests.
    ResourceManager::resMan = nullptr;
    res.reset();
    mount.reset();
  }

  testsupport::TempDir dir;
  std::unique_ptr<testsupport::Mount> mount;
  std::unique_ptr<ResourceManager> res;
};

TEST_F(SoundTest, PlaysTheSampleAndOverlapsCopies) {
  ASSERT_TRUE(al_is_audio_installed());
  Sound beep(kBeep);
  ASSERT_NE(beep.get(), nullptr);
  EXPECT_EQ(al_get_sample_length(beep.get()), static_cast<unsigned>(kBeepFrames));
  EXPECT_EQ(al_get_sample_frequency(beep.get()), 22050u);
  EXPECT_TRUE(beep.play(1, 0, 1));
  EXPECT_TRUE(beep.play(1, 0, 1));
  EXPECT_TRUE(beep.play(0.5f, -1, 2));
}

TEST_F(SoundTest, AllReservedInstancesBusyMeansNotHeard) {
  Sound beep(kBeep);
  int started = 0;
  for (int i = 0; i < 20; i++)
    if (beep.play(1, 0, 1)) started++;
  // The one-second sample outlasts the loop, so no instance frees up: of 20 tries 16 start and 4
  // return false.
  EXPECT_EQ(started, 16);
}

TEST_F(SoundTest, DestroyingGivesTheRegistrationBackAndANewSoundLoadsAgain) {
  {
    Sound beep(kBeep);
    ASSERT_NE(beep.get(), nullptr);
    EXPECT_EQ(res->get_snd(kBeep), beep.get());
  }
  // The block's end destroyed the Sound, which removed the entry; a path still registered would
  // have been loaded again here.
  EXPECT_EQ(res->get_snd(kBeep), nullptr);
  testing::internal::CaptureStdout();
  Sound again(kBeep);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(again.get(), nullptr);
  EXPECT_TRUE(again.play(1, 0, 1));
}

TEST_F(SoundTest, MissingFileReportsAndPlaysNothing) {
  testing::internal::CaptureStdout();
  Sound missing("snd/absent.wav");
  // Both lines come from the constructor, as get() is not called until after the capture.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed loading sound\nfailed loading sound\n");
  EXPECT_EQ(missing.get(), nullptr);
  EXPECT_FALSE(missing.play(1, 0, 1));
}

}  // namespace
