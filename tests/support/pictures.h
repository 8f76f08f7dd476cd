#pragma once
// Whole-picture comparison, for drawing paths that must give the same pixels
// two ways. Needs no test framework: the benchmark uses it too.
#include <allegro5/allegro.h>

#include <cstdint>
#include <vector>

namespace testsupport {

// Every pixel of bmp, row by row, as 8-bit RGBA packed into one word.
std::vector<uint32_t> all_pixels(ALLEGRO_BITMAP* bmp);

struct PictureDiff {
  int pixels = 0;   // pixels that differ in any component
  int largest = 0;  // the largest difference of one component
};
PictureDiff compare_pictures(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

}  // namespace testsupport
