/*
 * Stores obstacles in a row-major grid of owning pointers, where null marks a free cell. Adding
 * turns a pixel position into a cell and allocates there; removal goes back through the obstacle's
 * own column and row, so those two numbers must agree with its slot.
 */
#include "game/level.h"

Level::Level(int cols, int rows)
    : cols(cols),
      rows(rows),
      cell_w(32.0),
      cell_h(32.0),
      grid(rows, std::vector<Obstacle*>(cols, nullptr)) {}

Level::~Level() {
  for (std::vector<Obstacle*>& row : grid)
    for (Obstacle* o : row) delete o;
}

int Level::get_cols() { return cols; }

int Level::get_rows() { return rows; }

double Level::get_width() { return cell_w; }

double Level::get_height() { return cell_h; }

double Level::get_total_width() { return cols * cell_w; }

double Level::get_total_height() { return rows * cell_h; }

Obstacle* Level::add_obst(double x, double y) {
  // Checked as quotients, before any conversion, so that far-off positions
  // never overflow an int. Truncation toward zero puts -31.9..-0.1 into
  // column (row) 0 as well.
  double qc = x / cell_w, qr = y / cell_h;
  // Written as a negated conjunction so that NaN, which fails every comparison, is rejected too.
  if (!(qc > -1.0 && qc < cols && qr > -1.0 && qr < rows)) return nullptr;
  int c = static_cast<int>(qc), r = static_cast<int>(qr);
  if (grid[r][c]) return nullptr;
  grid[r][c] = new Obstacle(c, r);
  return grid[r][c];
}

void Level::rem_obst(Obstacle* o) {
  if (!o) return;
  // Cleared before the delete, since the indices are read from o itself.
  grid[o->get_r()][o->get_c()] = nullptr;
  delete o;
}

Obstacle* Level::get_obst(int c, int r) {
  if (c < 0 || r < 0 || c >= cols || r >= rows) return nullptr;
  return grid[r][c];
}

void Level::digest(Digest& d) const {
  d.add(cols);
  d.add(rows);
  for (const auto& column : grid)
    for (const Obstacle* o : column)
      if (o) o->digest(d);
}
