/*
 * Builds small BMP and WAV files in memory as byte strings, and makes broken copies of good files.
 * The writers lay down header fields in file order through two little-endian helpers, then the
 * pixels or samples. The damage functions cut a good file at a place worked out from its format,
 * or replace it altogether.
 */
#include "support/media_files.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>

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
  // BMP rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes, so row is 12 and 3 zero
  // bytes follow them.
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
  // The RIFF size leaves out its own 8 bytes: 44 bytes of header less 8 is 36, plus the samples.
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
    // Negative samples pass through int16_t first, so that put16 writes their two's complement
    // bytes.
    put16(out, static_cast<uint16_t>(static_cast<int16_t>(v * 8000)));
  }
  return out;
}

const char* damage_name(Damage d) {
  switch (d) {
    case Damage::Empty: return "Empty";
    case Damage::RandomBytes: return "RandomBytes";
    case Damage::HeaderOnly: return "HeaderOnly";
    case Damage::CutBody: return "CutBody";
  }
  return "?";
}

static std::string noise() {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 gen(20240611);
  std::string out(4096, '\0');
  for (char& c : out) c = static_cast<char>(gen() & 0xff);
  return out;
}

std::string damaged_bmp(const std::string& good, Damage d) {
  const size_t header = 54;
  switch (d) {
    case Damage::Empty: return "";
    case Damage::RandomBytes: return noise();
    case Damage::HeaderOnly: return good.substr(0, header);
    // The cut counts bytes and may fall inside a row: 16 bytes of pixels keep 5. The header still
    // promises them all.
    case Damage::CutBody: return good.substr(0, header + (good.size() - header) / 3);
  }
  return good;
}

// Font files store numbers high byte first, unlike put16 and put32. Reading past the end throws
// std::out_of_range.
static uint32_t big_endian(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; i++) v = (v << 8) | static_cast<unsigned char>(s.at(at + i));
  return v;
}

std::string damaged_ttf(const std::string& good, Damage d) {
  // An offset table of 12 bytes, then one 16-byte record per table: tag,
  // checksum, offset, length.
  const uint32_t tables = big_endian(good, 4, 2);
  switch (d) {
    case Damage::Empty: return "";
    case Damage::RandomBytes: return noise();
    case Damage::HeaderOnly: return good.substr(0, 12 + 16 * tables);
    case Damage::CutBody:
      for (uint32_t i = 0; i < tables; i++) {
        const size_t rec = 12 + 16 * i;
        if (good.compare(rec, 4, "maxp") == 0) return good.substr(0, big_endian(good, rec + 8, 4));
      }
      throw std::invalid_argument("damaged_ttf: the font has no maxp table");
  }
  return good;
}

}  // namespace testsupport
