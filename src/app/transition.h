#pragma once
#include <allegro5/allegro.h>
#include "util/digest.h"

enum TRANS_TYPE { TRANS_WIPE = 0 };

// The wipe's rows of src over the current target for one opacity step alpha
// (0..255): row y gets alpha - 255 * y / height, fully copied at 255 or more,
// left alone at 0 or less. One draw call per row, under whatever holding
// state the caller set.
void draw_wipe_rows(ALLEGRO_BITMAP* src, int alpha, int width, int height);
// The same pixels as draw_wipe_rows, with each run of rows of one opacity
// drawn as one strip.
void draw_wipe_strips(ALLEGRO_BITMAP* src, int alpha, int width, int height);
// The number of rows from the top that a step of opacity alpha draws into.
int wipe_rows_reached(int alpha, int height);

// Softens a change of screen: keeps a copy of the last picture and, tick by
// tick, wipes the new picture in over it from the top, row by row, with a soft
// lower edge moving down the screen.
class Transition {
 public:
  Transition(int w, int h);
  ~Transition();
  Transition(const Transition&) = delete;
  Transition& operator=(const Transition&) = delete;

  // Starts from a copy of src, lasting duration ticks; a running transition is
  // replaced. A duration of 0 or less stops a running transition instead.
  void setup(ALLEGRO_BITMAP* src, int duration, TRANS_TYPE type);
  // One tick: the next step, whose picture is the old one with src wiped in
  // over it, src read anew each step. The picture is composed only when it
  // is wanted (compose, get): until then src must not change, nor go. The
  // last tick ends the transition without composing.
  void transfer(ALLEGRO_BITMAP* src);
  // Composes the last step's picture now, if it was not yet.
  void compose();
  bool isTransfering() const;
  // The picture of the last step while running (composed now if it was not
  // yet), null otherwise.
  ALLEGRO_BITMAP* get();
  // Stops at once and releases both pictures.
  void cleanup();
  // Whether it runs, and how far it has got.
  void digest(Digest& d) const;
  // On, every step composes the whole picture anew; off, a step after the
  // first draws only the rows the wipe has reached, since the rows below
  // still hold the old picture. The same pixels either way.
  void set_full_compose(bool on) { full_compose = on; }

 private:
  int width;
  int height;
  TRANS_TYPE type;
  int step;
  int duration;
  int alpha;
  bool active;
  bool full_compose;
  // out holds a composed step's picture (false before the first one).
  bool composed;
  // A step taken but not composed yet, and the src it reads.
  bool pending_step;
  ALLEGRO_BITMAP* old;
  ALLEGRO_BITMAP* out;
  ALLEGRO_BITMAP* pending;
};
