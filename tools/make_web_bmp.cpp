// Draws the menu background tile: a quarter spider web whose centre sits in the
// bottom-right corner, so that the menus' 2x2 mirrored tiling shows whole webs.
// Pure magenta marks the see-through parts. Usage: make_web_bmp out.bmp
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 96;

struct Canvas {
  std::vector<uint8_t> rgb = std::vector<uint8_t>(kSize * kSize * 3);
  void fill(uint8_t r, uint8_t g, uint8_t b) {
    for (int i = 0; i < kSize * kSize; i++) {
      rgb[i * 3] = r;
      rgb[i * 3 + 1] = g;
      rgb[i * 3 + 2] = b;
    }
  }
  void plot(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    uint8_t* p = &rgb[(y * kSize + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
  }
  void line(double x0, double y0, double x1, double y1, uint8_t shade) {
    int steps = static_cast<int>(std::ceil(std::hypot(x1 - x0, y1 - y0))) + 1;
    for (int i = 0; i <= steps; i++) {
      double t = static_cast<double>(i) / steps;
      plot(static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
           static_cast<int>(std::lround(y0 + (y1 - y0) * t)), shade, shade, shade + 20);
    }
  }
};

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s out.bmp\n", argv[0]);
    return 2;
  }
  Canvas c;
  c.fill(255, 0, 255);

  const double cx = kSize - 1, cy = kSize - 1;
  const double pi = 3.141592653589793;
  const int spokes = 7;  // from straight left to straight up, inclusive
  for (int s = 0; s < spokes; s++) {
    double a = pi + (pi / 2) * s / (spokes - 1);
    c.line(cx, cy, cx + std::cos(a) * kSize * 1.5, cy + std::sin(a) * kSize * 1.5, 205);
  }
  // Threads between neighbouring spokes, sagging a little towards the centre.
  for (int ring = 1; ring <= 9; ring++) {
    double r = ring * 14.0;
    for (int s = 0; s + 1 < spokes; s++) {
      double a0 = pi + (pi / 2) * s / (spokes - 1);
      double a1 = pi + (pi / 2) * (s + 1) / (spokes - 1);
      double am = (a0 + a1) / 2, rm = r * 0.93;
      c.line(cx + std::cos(a0) * r, cy + std::sin(a0) * r, cx + std::cos(am) * rm, cy + std::sin(am) * rm, 170);
      c.line(cx + std::cos(am) * rm, cy + std::sin(am) * rm, cx + std::cos(a1) * r, cy + std::sin(a1) * r, 170);
    }
  }

  // 24-bit BMP, rows bottom-up, each row padded to four bytes.
  const uint32_t row = (kSize * 3 + 3) & ~3u;
  const uint32_t pixels = row * kSize;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  put32(out, 54 + pixels);
  put32(out, 0);
  put32(out, 54);
  put32(out, 40);
  put32(out, kSize);
  put32(out, kSize);
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);
  put32(out, pixels);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  for (int y = kSize - 1; y >= 0; y--) {
    for (int x = 0; x < kSize; x++) {
      const uint8_t* p = &c.rgb[(y * kSize + x) * 3];
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
    }
    for (uint32_t pad = kSize * 3; pad < row; pad++) out.push_back(0);
  }
  FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size()) {
    std::perror(argv[1]);
    return 1;
  }
  std::fclose(f);
  return 0;
}
