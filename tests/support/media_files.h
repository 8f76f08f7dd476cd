#pragma once
// Real media files written byte by byte, so tests do not depend on the
// library's own writers.
#include <functional>
#include <ostream>
#include <string>

namespace testsupport {

struct Rgb {
  int r, g, b;
};

// An uncompressed 24-bit BMP of w x h pixels coloured by colour(x, y).
std::string bmp_file(int w, int h, const std::function<Rgb(int x, int y)>& colour);

// A 16-bit mono PCM WAV of the given length: a 440 Hz tone.
std::string wav_file(int sample_rate, int frames);

// Ways a data file arrives broken.
enum class Damage {
  Empty,        // zero bytes
  RandomBytes,  // 4 KiB of noise, the same every time
  HeaderOnly,   // the file's header and nothing after it
  CutBody,      // a valid header and the body cut off part-way
};
const char* damage_name(Damage d);
inline void PrintTo(Damage d, std::ostream* os) { *os << damage_name(d); }
// A good BMP file damaged: CutBody keeps the first third of the pixel rows.
std::string damaged_bmp(const std::string& good, Damage d);
// A good TrueType file damaged: HeaderOnly keeps the table directory,
// CutBody cuts where the glyph count (table "maxp") starts, so that the rest
// of the font is intact and it still opens.
std::string damaged_ttf(const std::string& good, Damage d);

}  // namespace testsupport
