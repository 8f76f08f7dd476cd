#include "gui/glow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gui/particles.h"
#include "media/resources.h"
#include "util/misc.h"

namespace {

const int disc_side = 32;
const ALLEGRO_COLOR& tint() {
  static const ALLEGRO_COLOR c = al_map_rgba(255, 255, 255, 20);
  return c;
}

// Calls stamp(x, y, size) for every glow stamp, in drawing order: the one
// walk that the drawing, its reference and its box share.
template <class F>
void for_each_glow_stamp(IPartSystem* ps, int ox, int oy, F stamp) {
  const int n = ps->get_part_count();
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const double ax = ox + ps->get_part_x(i), ay = oy + ps->get_part_y(i);
    const double bx = ox + ps->get_part_x(j), by = oy + ps->get_part_y(j);
    // Whole degrees, turning four times around the ring.
    const int phi = (1440 * i) / n;
    const double lx = lengthdir_x(20, phi), ly = lengthdir_y(20, phi);
    for (int k = 0; k < 8; ++k) {
      const double t = k / 5.0;
      const int s = std::abs(2 * k - 6);
      if (s == 0) continue;  // a stamp of size 0 covers no pixel
      stamp(ax * (1 - t) + bx * t + lx, ay * (1 - t) + by * t + ly, s);
    }
  }
}

// The pixels from lo to hi - 1 whose centres a stamp's side from a to b
// covers, in target pixels. As the rasterizer does: the ends are snapped to
// 1/256 pixel, and a centre on the near end is in, on the far end out.
void covered(float a, float b, int& lo, int& hi) {
  // Halves away from zero, as lround, without its call: a float times 256
  // is exact in a double, and so is adding a half to it.
  auto round256 = [](float v) {
    const double d = double(v) * 256;
    return d >= 0 ? long(d + 0.5) : -long(0.5 - d);
  };
  const long fa = round256(a) - 128, fb = round256(b) - 128;
  // Ceiling of a division by 256 that also holds for negative numbers.
  auto ceil256 = [](long v) { return int(v >= 0 ? (v + 255) / 256 : -((-v) / 256)); };
  lo = ceil256(fa);
  hi = ceil256(fb);
}

// The disc's texel for the pixel at p of a stamp side from a of length len:
// the nearest texel to where the pixel's centre falls.
int texel(int p, float a, float len) {
  const float u = (float(p) + 0.5f - a) * float(disc_side) / len;
  // Rounded down and kept on the disc; above zero, rounding down is cutting
  // off, which costs no call.
  return u <= 0 ? 0 : std::min(int(u), disc_side - 1);
}

// A pixel's four sums, each stopped at 255, as one RGBA word: red in the
// lowest byte. No sum reaches 32,768 (see adds): each 16-bit lane's high
// byte is at most 127, and adding 127 to it sets its top bit exactly when
// it is not zero, without carrying into the next lane.
std::uint32_t saturated_rgba(std::uint64_t sums) {
  const std::uint64_t low_bytes = 0x00FF00FF00FF00FFull;
  const std::uint64_t over = (((sums >> 8) & low_bytes) + 0x007F007F007F007Full) & 0x0080008000800080ull;
  std::uint64_t v = (sums & low_bytes) | (over >> 7) * 0xFF;
  // The four bytes, one per 16-bit lane, brought together.
  v = (v | v >> 8) & 0x0000FFFF0000FFFFull;
  return std::uint32_t(v | v >> 16);
}

// x * y / 255 rounded, as 8-bit colour channels multiply.
int mul255(int x, int y) { return (x * y + 127) / 255; }

}  // namespace

GlowLayer::~GlowLayer() { al_destroy_bitmap(layer); }

void GlowLayer::read_disc(ALLEGRO_BITMAP* disc) {
  ALLEGRO_LOCKED_REGION* r = al_lock_bitmap(disc, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
  if (!r) return;
  unsigned char tr, tg, tb, ta;
  al_unmap_rgba(tint(), &tr, &tg, &tb, &ta);
  for (int y = 0; y < disc_side; y++) {
    const unsigned char* row = static_cast<const unsigned char*>(r->data) + y * r->pitch;
    for (int x = 0; x < disc_side; x++) {
      const unsigned char* t = row + 4 * x;
      // The texel tinted, then blended (ADD, ALPHA, ONE): every channel
      // adds itself times the tinted alpha.
      const int src[4] = {mul255(t[0], tr), mul255(t[1], tg), mul255(t[2], tb), mul255(t[3], ta)};
      std::uint64_t packed = 0;
      for (int c = 0; c < 4; c++) packed |= std::uint64_t(mul255(src[c], src[3])) << (16 * c);
      adds[y * disc_side + x] = packed;
    }
  }
  al_unlock_bitmap(disc);
  disc_read = disc;
}

void GlowLayer::draw(IPartSystem* ps, int ox, int oy) {
  ALLEGRO_BITMAP* disc = ps->get_bmp();
  if (!disc) return;
  if (disc != disc_read) read_disc(disc);
  ALLEGRO_STATE state;
  al_store_state(&state, ALLEGRO_STATE_BLENDER | ALLEGRO_STATE_TRANSFORM);
  if (disc != disc_read || !add_up(ps, ox, oy)) {
    // Without a layer the stamps are still drawn, only slower.
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_ONE);
    draw_glow_one_by_one(ps, ox, oy);
  }
  al_restore_state(&state);
}

bool GlowLayer::add_up(IPartSystem* ps, int ox, int oy) {
  const ALLEGRO_TRANSFORM* t = al_get_current_transform();
  const float k = t->m[0][0], tx = t->m[3][0], ty = t->m[3][1];

  // The region: every stamp's pixels, within the clipping rectangle.
  int cx, cy, cw, ch;
  al_get_clipping_rectangle(&cx, &cy, &cw, &ch);
  stamps.clear();
  int rx0 = cx + cw, ry0 = cy + ch, rx1 = cx, ry1 = cy;
  for_each_glow_stamp(ps, ox, oy, [&](double x, double y, int s) {
    // Where a draw would put the stamp's corners: its coordinates as floats,
    // transformed.
    const float fx = float(x), fy = float(y), fs = float(s);
    Stamp st{0, 0, 0, 0, k * fx + tx, k * fy + ty, k * fs};
    covered(st.x, k * (fx + fs) + tx, st.x0, st.x1);
    covered(st.y, k * (fy + fs) + ty, st.y0, st.y1);
    st.x0 = std::max(st.x0, cx), st.y0 = std::max(st.y0, cy);
    st.x1 = std::min(st.x1, cx + cw), st.y1 = std::min(st.y1, cy + ch);
    if (st.x0 >= st.x1 || st.y0 >= st.y1) return;
    rx0 = std::min(rx0, st.x0), ry0 = std::min(ry0, st.y0);
    rx1 = std::max(rx1, st.x1), ry1 = std::max(ry1, st.y1);
    stamps.push_back(st);
  });
  if (stamps.empty()) return true;
  const int rw = rx1 - rx0, rh = ry1 - ry0;

  sums.assign(size_t(rw) * rh, 0);
  for (const Stamp& st : stamps) {
    const int n = st.x1 - st.x0;
    columns.resize(size_t(n));
    for (int i = 0; i < n; i++) columns[i] = texel(st.x0 + i, st.x, st.side);
    for (int py = st.y0; py < st.y1; py++) {
      const std::uint64_t* row = &adds[texel(py, st.y, st.side) * disc_side];
      std::uint64_t* out = &sums[size_t(py - ry0) * rw + (st.x0 - rx0)];
      for (int i = 0; i < n; i++) out[i] += row[columns[i]];
    }
  }

  if (!layer || al_get_bitmap_width(layer) < rw || al_get_bitmap_height(layer) < rh) {
    const int w = std::max(rw, layer ? al_get_bitmap_width(layer) : 0);
    const int h = std::max(rh, layer ? al_get_bitmap_height(layer) : 0);
    al_destroy_bitmap(layer);
    layer = create_nearest_bitmap(w, h);
    if (!layer) return false;
  }
  // A word per pixel with red in its lowest byte, whatever the byte order.
  ALLEGRO_LOCKED_REGION* r =
      al_lock_bitmap_region(layer, 0, 0, rw, rh, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_WRITEONLY);
  if (!r) return false;
  // Each sum stops at full, as an 8-bit channel does.
  for (int y = 0; y < rh; y++) {
    unsigned char* row = static_cast<unsigned char*>(r->data) + y * r->pitch;
    const std::uint64_t* in = &sums[size_t(y) * rw];
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time: the processor's saturating pack stops sixteen
    // sums at 255 in one step. Its lanes are signed, which no sum reaches.
    for (; x + 4 <= rw; x += 4) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + 2));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), _mm_packus_epi16(a, b));
    }
#endif
    for (; x < rw; x++) {
      const std::uint32_t rgba = saturated_rgba(in[x]);
      std::memcpy(row + 4 * x, &rgba, 4);
    }
  }
  al_unlock_bitmap(layer);

  // Sums of additions add as the additions would, each channel stopping at
  // full: the layer is added with the identity transform, pixel on pixel.
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ONE);
  ALLEGRO_TRANSFORM identity;
  al_identity_transform(&identity);
  al_use_transform(&identity);
  al_draw_bitmap_region(layer, 0, 0, rw, rh, rx0, ry0, 0);
  return true;
}

void draw_glow(IPartSystem* ps, int ox, int oy) { ps->get_glow_layer().draw(ps, ox, oy); }

void draw_glow_one_by_one(IPartSystem* ps, int ox, int oy) {
  ALLEGRO_BITMAP* disc = ps->get_bmp();
  for_each_glow_stamp(ps, ox, oy, [&](double x, double y, int s) {
    al_draw_tinted_scaled_bitmap(disc, tint(), 0, 0, disc_side, disc_side, x, y, s, s, 0);
  });
}

void add_glow_stamps_box(IPartSystem* ps, int ox, int oy, DrawBox& box) {
  // The stamps' extremes first, then whole pixels once: rounding the
  // smallest down gives the smallest of the rounded, and it saves four
  // roundings a stamp.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  for_each_glow_stamp(ps, ox, oy, [&](double x, double y, int s) {
    x0 = any ? std::min(x0, x) : x, y0 = any ? std::min(y0, y) : y;
    x1 = any ? std::max(x1, x + s) : x + s, y1 = any ? std::max(y1, y + s) : y + s;
    any = true;
  });
  if (any) box.add(x0, y0, x1, y1);
}
