#pragma once
#include <allegro5/allegro.h>
#include "util/digest.h"

enum TRANS_TYPE { TRANS_WIPE = 0 };

// The wipe's rows of src over the current target for one opacity step alpha
// (0..255): row y gets alpha - 255 * y / height, fully copied at 255 or more,
// left alone at 0 or less. One draw call per row, with the current blender,
// under whatever holding state the caller set.
void draw_wipe_rows(ALLEGRO_BITMAP* src, int alpha, int width, int height);
// The number of rows from the top that a step of opacity alpha draws into.
int wipe_rows_reached(int alpha, int height);
// How the wipe blends: colours with the game's blender, the picture's own
// alpha as "over", so that two opaque pictures give an opaque one.
void set_wipe_blender();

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
  // Composes the last step's picture now, if it was not yet. Only the rows
  // the wipe has reached change (the rows below still hold the old picture
  // from the first composition), and they are drawn in three whole draws
  // instead of one per row: each row's transparency goes into old's alpha,
  // the new picture is copied in, and old is blended over it. For opaque
  // pictures that is the same sum as blending each new row over the old one,
  // rounded the same way; rows one pixel high would leave most of every
  // block the renderer shades empty.
  void compose();
  bool isTransfering() const;
  // The picture of the last step while running (composed now if it was not
  // yet), null otherwise.
  ALLEGRO_BITMAP* get();
  // Stops at once and releases both pictures.
  void cleanup();
  // Whether it runs, and how far it has got.
  void digest(Digest& d) const;
  // On, every step composes the whole picture anew, one row at a time;
  // off, as compose() says. The same pixels either way.
  void set_full_compose(bool on) { full_compose = on; }

 private:
  // The fast composition of the reached rows; false (nothing drawn) when it
  // cannot be done.
  bool blend_reached_rows(ALLEGRO_BITMAP* src, int reached);
  void make_old_opaque();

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
  // The reached rows' transparency in this step, in a picture one pixel
  // wide; once written into old's alpha, old_faded is true and a full
  // composition makes old opaque again first.
  ALLEGRO_BITMAP* ramp;
  bool old_faded;
  ALLEGRO_BITMAP* pending;
};
