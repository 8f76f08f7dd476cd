#pragma once
// Whole-picture comparison, for drawing paths that must give the same pixels
// two ways, and picture files read back. Needs no test framework: the
// benchmark uses it too.
#include <allegro5/allegro.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Every pixel of bmp, row by row, as 8-bit RGBA packed into one word.
std::vector<uint32_t> all_pixels(ALLEGRO_BITMAP* bmp);

// How two pictures differ. Two pictures of which either is empty (a back
// buffer or file that could not be read) are never alike: their comparison
// is refused, with pixels and largest at -1, so that a check for "the same"
// fails and so does one for "different by so much".
struct PictureDiff {
  int pixels = 0;   // pixels that differ in any component
  int largest = 0;  // the largest difference of one component
  bool refused = false;  // one of the pictures was empty
  // With the pictures' width given: the smallest box holding every pixel
  // that differs, x0 <= x < x1, y0 <= y < y1 (empty when none does).
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// width 0: no box is worked out.
PictureDiff compare_pictures(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width = 0);

// A picture of where a and b (the same size) differ, for a person to look
// at: unchanged pixels a dim grey of a's, differing ones magenta, the
// brighter the larger the difference.
std::vector<uint32_t> difference_picture(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

struct BitmapDeleter {
  void operator()(ALLEGRO_BITMAP* b) const { al_destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<ALLEGRO_BITMAP, BitmapDeleter>;

// A memory bitmap of width x height holding pixels as all_pixels gives them.
Bitmap bitmap_of(int width, int height, const std::vector<uint32_t>& pixels);

// A picture file (a screenshot the game saved, a tile of its data) read from
// the real file system, not through PhysFS, as a memory bitmap for quick
// pixel reads; null when it is missing or unreadable.
Bitmap load_picture_file(const std::string& path);

}  // namespace testsupport
