#include "support/pictures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace testsupport {

std::vector<uint32_t> all_pixels(ALLEGRO_BITMAP* bmp) {
  const int w = al_get_bitmap_width(bmp), h = al_get_bitmap_height(bmp);
  ALLEGRO_LOCKED_REGION* lr = al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
  if (!lr) return {};
  // Rows appended, not copied over zeros: the tests read back hundreds of
  // frames, and an unoptimised build fills a vector one element at a time.
  std::vector<uint32_t> out;
  out.reserve(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(lr->data) + y * lr->pitch);
    out.insert(out.end(), row, row + w);
  }
  al_unlock_bitmap(bmp);
  return out;
}

Bitmap bitmap_of(int width, int height, const std::vector<uint32_t>& pixels) {
  const int flags = al_get_new_bitmap_flags();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  Bitmap bmp(al_create_bitmap(width, height));
  al_set_new_bitmap_flags(flags);
  if (!bmp || pixels.size() != size_t(width) * height) return bmp;
  ALLEGRO_LOCKED_REGION* lr = al_lock_bitmap(bmp.get(), ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_WRITEONLY);
  if (!lr) return bmp;
  for (int y = 0; y < height; y++)
    std::memcpy(static_cast<char*>(lr->data) + y * lr->pitch, &pixels[size_t(y) * width], size_t(width) * 4);
  al_unlock_bitmap(bmp.get());
  return bmp;
}

PictureDiff compare_pictures(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
  PictureDiff d;
  if (a.empty() || b.empty()) {
    d.refused = true;
    d.pixels = d.largest = -1;
    return d;
  }
  // Pictures of different sizes differ everywhere.
  if (a.size() != b.size()) {
    d.pixels = static_cast<int>(a.size() > b.size() ? a.size() : b.size());
    d.largest = 255;
    return d;
  }
  // Most pictures compared are the same: one comparison of the whole.
  if (a == b) return d;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (width > 0) {
      const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
      if (d.pixels == 0) {
        d.x0 = d.x1 = x;
        d.y0 = d.y1 = y;
      }
      d.x0 = std::min(d.x0, x);
      d.x1 = std::max(d.x1, x + 1);
      d.y0 = std::min(d.y0, y);
      d.y1 = std::max(d.y1, y + 1);
    }
    ++d.pixels;
    for (int shift = 0; shift < 32; shift += 8) {
      const int ca = (a[i] >> shift) & 0xff, cb = (b[i] >> shift) & 0xff;
      if (std::abs(ca - cb) > d.largest) d.largest = std::abs(ca - cb);
    }
  }
  return d;
}

std::vector<uint32_t> difference_picture(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::vector<uint32_t> out(a.size());
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int largest = 0, sum = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int ca = (a[i] >> shift) & 0xff, cb = (b[i] >> shift) & 0xff;
      largest = std::max(largest, std::abs(ca - cb));
      if (shift < 24) sum += ca;
    }
    // Packed as all_pixels packs them: red in the lowest byte, alpha highest.
    if (largest == 0) {
      const uint32_t grey = static_cast<uint32_t>(sum / 3 / 4);
      out[i] = 0xff000000u | grey << 16 | grey << 8 | grey;
    } else {
      const uint32_t bright = static_cast<uint32_t>(128 + largest / 2);
      out[i] = 0xff000000u | bright << 16 | bright;
    }
  }
  return out;
}

Bitmap load_picture_file(const std::string& path) {
  const ALLEGRO_FILE_INTERFACE* files = al_get_new_file_interface();
  const int flags = al_get_new_bitmap_flags();
  al_set_standard_file_interface();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  // The colours as the file stores them: a saved frame of a wipe is not
  // opaque where rows blend, and the game copies it to the screen unblended,
  // so a player sees the stored colours, not ones multiplied by alpha.
  Bitmap b(al_load_bitmap_flags(path.c_str(), ALLEGRO_NO_PREMULTIPLIED_ALPHA));
  al_set_new_bitmap_flags(flags);
  al_set_new_file_interface(files);
  return b;
}

}  // namespace testsupport
