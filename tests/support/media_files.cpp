#include "support/media_files.h"

#include <cmath>
#include <cstdint>

namespace testsupport {

static void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

static void put32(std::string& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}

std::string bmp_file(int w, int h, const std::function<Rgb(int x, int y)>& colour) {
  const int row = (w * 3 + 3) / 4 * 4;
  const uint32_t pixels = static_cast<uint32_t>(row * h);
  std::string out = "BM";
  put32(out, 54 + pixels);
  put32(out, 0);
  put32(out, 54);
  put32(out, 40);
  put32(out, static_cast<uint32_t>(w));
  put32(out, static_cast<uint32_t>(h));  // positive height: rows stored bottom-up
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);  // BI_RGB
  put32(out, pixels);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  for (int y = h - 1; y >= 0; y--) {
    for (int x = 0; x < w; x++) {
      Rgb c = colour(x, y);
      out.push_back(static_cast<char>(c.b));
      out.push_back(static_cast<char>(c.g));
      out.push_back(static_cast<char>(c.r));
    }
    out.append(static_cast<size_t>(row - w * 3), '\0');
  }
  return out;
}

std::string wav_file(int sample_rate, int frames) {
  const uint32_t data = static_cast<uint32_t>(frames * 2);
  std::string out = "RIFF";
  put32(out, 36 + data);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, static_cast<uint32_t>(sample_rate));
  put32(out, static_cast<uint32_t>(sample_rate * 2));
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, data);
  for (int i = 0; i < frames; i++) {
    double v = std::sin(2.0 * M_PI * 440.0 * i / sample_rate);
    put16(out, static_cast<uint16_t>(static_cast<int16_t>(v * 8000)));
  }
  return out;
}

}  // namespace testsupport
