/*
 * Registers a sample file with the resource manager and starts playing copies of it on request.
 */
#include "media/Sound.h"

#include "media/resources.h"

Sound::Sound(const char* path) : mode(ALLEGRO_PLAYMODE_ONCE), path(path), snd(nullptr) {
  ResourceManager::resMan->add_resource(path, FILE_SND, true, 0);
  snd = ResourceManager::resMan->get_snd(path);
}

Sound::~Sound() { ResourceManager::resMan->remove_resource(path, FILE_SND); }

bool Sound::play(float gain, float pan, float speed) {
  // Allegro's sample calls are unsafe once audio failed to start.
  if (!snd || !al_is_audio_installed()) return false;
  // No sample id is asked for, so a started copy cannot be stopped singly through this class.
  return al_play_sample(snd, gain, pan, speed, static_cast<ALLEGRO_PLAYMODE>(mode), nullptr);
}

ALLEGRO_SAMPLE* Sound::get() { return snd; }
