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

struct PictureDiff {
  int pixels = 0;   // pixels that differ in any component
  int largest = 0;  // the largest difference of one component
};
PictureDiff compare_pictures(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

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
