#pragma once
#include <allegro5/allegro.h>

#include "gui/dots.h"
#include "gui/glow.h"
#include "util/digest.h"

class Interactive;

// One particle of the shared pool. Positions are relative to the origin of
// the panel whose widget pulls the particle.
struct Particle {
  double x;
  double y;
  double xsp;
  double ysp;
};

// The pool of 200 particles shared by every panel, and the soft disc picture
// the push buttons glow with. It draws nothing itself: the focused widget of
// the topmost panel pulls the particles onto its outline and draws them.
class IPartSystem {
 public:
  // Needs a display: the disc is drawn into a video bitmap.
  IPartSystem();
  // Destroys the disc picture; the dot stamp and the glow layer go with it.
  ~IPartSystem();
  IPartSystem(const IPartSystem&) = delete;
  IPartSystem& operator=(const IPartSystem&) = delete;

  // Once per tick: counts the tick and lets up to 15 new particles appear
  // anywhere in a 640x480 area until the pool is full.
  void update();
  // One damped spring step of particle i toward (tx, ty), with a jitter of
  // up to half a pixel per axis. The last two arguments are ignored.
  void set_part(int i, double tx, double ty, double, double);

  // A 32x32 white disc centred on pixel (16, 16), opaque at the centre and
  // fading to transparent at distance 16.
  ALLEGRO_BITMAP* get_bmp();
  // The capture fields' dot shape, kept with the pool (see gui/dots.h).
  DotStamp& get_dot_stamp() { return dot_stamp; }
  // The push buttons' glow, kept with the pool (see gui/glow.h).
  GlowLayer& get_glow_layer() { return glow_layer; }
  // The index is not checked: callers pass 0 to get_part_count() - 1.
  double get_part_x(int i);
  double get_part_y(int i);
  double get_part_xsp(int i);
  double get_part_ysp(int i);
  // Never decreases; at most 200.
  int get_part_count();
  // Ticks counted by update since construction.
  double get_part_time();
  // The pool's count, clock and every particle.
  void digest(Digest& d) const;

  // The newest living panel; panels keep it up to date.
  static Interactive* topInteract;

 private:
  void make_disc();

  ALLEGRO_BITMAP* bmp;
  DotStamp dot_stamp;
  GlowLayer glow_layer;
  int part_count;
  int part_max;
  Particle parts[200];
  int part_time;
};
