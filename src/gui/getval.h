#pragma once
#include "gui/button.h"

// A bar for choosing a whole number between min and max: "-" box, value,
// "+" box. Up and down move the focus; left, right and the shoulder and
// face actions step the value; start and select report submit and cancel.
class IGetVal : public IButton {
 public:
  // value is clamped into [min, max]; with min > max it becomes max.
  IGetVal(Interactive* panel, IPartSystem* ps, int x, int y, int w, int h, int value, int min, int max,
          int id);

  int use(ActionManager& am, Keyboard& kb) override;
  void update() override;
  void draw(int ox, int oy, ALLEGRO_FONT* font, int) override;
  void digest(Digest& d) const override;
  void add_particle_box(int ox, int oy, DrawBox& box) override;

  int get_value();
  // Stored as given, without clamping; the next step clamps.
  void set_value(int v);
  void set_submitCancel(int submit, int cancel);

 private:
  int submit;
  int cancel;
  int min;
  int max;
  int value;
};
