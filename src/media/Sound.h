#pragma once
#include <allegro5/allegro_audio.h>

// One sample file, played once on demand. The path is registered with the
// resource manager for the object's lifetime; the text is not copied and
// must outlive the object. One live object per path: destroying it gives the
// registration back, which destroys the sample stored for the path.
class Sound {
 public:
  explicit Sound(const char* path);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Starts another playing copy (1, 0, 1: full volume, centred, recorded
  // speed). False when nothing is heard: no audio, no sample, or every
  // reserved instance busy.
  virtual bool play(float gain, float pan, float speed);
  ALLEGRO_SAMPLE* get();

 private:
  int mode;
  const char* path;
  ALLEGRO_SAMPLE* snd;
};
