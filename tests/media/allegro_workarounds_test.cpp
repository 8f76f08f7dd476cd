// Taking the audio down must return, also when Allegro's sound output loses
// the wake-up that its voice stop waits for.
#include "media/allegro_workarounds.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// The repair only works if the audio library's calls reach the program's own
// condition wait: a link that stops exporting it (static linking, symbol
// binding inside the library) would bring the hang back unnoticed.
TEST(AudioShutdown, TheAudioLibraryWaitsThroughTheProgramsConditionWait) {
  ASSERT_NE(dlopen("liballegro_audio.so.5.2", RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "al_wait_cond"), reinterpret_cast<void*>(&al_wait_cond));
}

// Started with its default mixer and voice, and taken down again, many times
// in one process: each time the voice's feeding thread is stopped and waited for.
TEST(AudioShutdown, UninstallingReturnsEveryTimeAndLeavesNoAudioBehind) {
  ASSERT_TRUE(al_init());
  for (int round = 0; round < 50; round++) {
    ASSERT_TRUE(al_install_audio()) << "round " << round << " (is ALSA_CONFIG_PATH set?)";
    ASSERT_TRUE(al_reserve_samples(16));
    ASSERT_NE(al_get_default_mixer(), nullptr);
    uninstall_audio();
    ASSERT_FALSE(al_is_audio_installed()) << "round " << round;
  }
}

}  // namespace
