#pragma once
#include <vector>

#include "game/obstacle.h"
#include "util/digest.h"

// A grid of 32x32 cells, each empty or holding one Obstacle, which the level
// owns. Positions are level pixels; a position names the cell it falls in,
// each coordinate divided by the cell size and truncated toward zero.
class Level {
 public:
  Level(int cols, int rows);
  ~Level();
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  int get_cols();
  int get_rows();
  // Cell width and height.
  double get_width();
  double get_height();
  double get_total_width();
  double get_total_height();

  // A new obstacle in the cell of (x, y); null, and nothing made, when that
  // cell is occupied or outside the grid.
  Obstacle* add_obst(double x, double y);
  // Takes the obstacle out of its cell and deletes it; null is ignored.
  void rem_obst(Obstacle* o);
  // Null for an empty cell or one outside the grid.
  Obstacle* get_obst(int c, int r);
  // Every occupied cell, column by column.
  void digest(Digest& d) const;

 private:
  int cols;
  int rows;
  double cell_w;
  double cell_h;
  std::vector<std::vector<Obstacle*>> grid;
};
