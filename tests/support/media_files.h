#pragma once
// Real media files written byte by byte, so tests do not depend on the
// library's own writers.
#include <functional>
#include <string>

namespace testsupport {

struct Rgb {
  int r, g, b;
};

// An uncompressed 24-bit BMP of w x h pixels coloured by colour(x, y).
std::string bmp_file(int w, int h, const std::function<Rgb(int x, int y)>& colour);

// A 16-bit mono PCM WAV of the given length: a 440 Hz tone.
std::string wav_file(int sample_rate, int frames);

}  // namespace testsupport
