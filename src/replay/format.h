#pragma once
#include <string>
#include <vector>

#include "replay/events.h"
#include "util/digest.h"

// The recording of a run as text, one line per record, written as the run
// goes and read back whole before a replay starts:
//
//   wipgame-replay 1                 format and its version
//   game VERSION                     the game that made it
//   display W H windowed|fullscreen  the display at the start
//   device ID NAME                   a joystick device, then its
//   stick ID S AXES NAME             sticks in order (axes per stick)
//   button ID B NAME                 and buttons in order
//   tick N EVENT...                  the input that arrived before tick N
//   digest N PART=HEX...             the state after tick N, part by part
//   end N done|stopped               the last tick; whether the game ended
//
// Devices described before the first tick line are plugged in at the start;
// the others arrive with a "plug" event. The events a tick line holds, with
// their words and numbers, are the rows of replay/events.h. Ticks rise; a
// digest line follows every 60th tick and the last one. Texts are written
// with %XX for spaces, '%' and bytes outside printable ASCII; "-" is the
// empty text.
namespace replay {

constexpr int kFormatVersion = 1;
constexpr int kDigestEvery = 60;

struct Stick {
  std::string name;
  int axes;
};

struct Device {
  std::string name;
  std::vector<Stick> sticks;
  std::vector<std::string> buttons;
  bool plugged_at_start;
};

struct TickInput {
  int tick;
  std::vector<Event> events;
};

struct DigestLine {
  int tick;
  int line;
  DigestParts parts;
};

struct Recording {
  std::string game_version;
  int display_w = 0;
  int display_h = 0;
  bool start_fullscreen = false;
  // Indexed by device id.
  std::vector<Device> devices;
  // Rising ticks.
  std::vector<TickInput> inputs;
  // Rising ticks; at every 60th tick and at the last.
  std::vector<DigestLine> digests;
  bool has_end = false;
  int end_tick = 0;
  // The game ended at end_tick (rather than the recording being stopped).
  bool end_done = false;
  // Without an end line: the last tick the complete lines cover, and the
  // line where the end line was missing.
  int cut_tick = 0;
  int cut_line = 0;
};

// Reads a whole recording. On failure returns false and sets error to
// "FILE:LINE: reason". A recording without its end line is read up to its
// last complete line and returned with has_end false.
bool read_recording(const std::string& path, Recording& out, std::string& error);
// The same, from text already in memory; name stands for the file in errors.
bool parse_recording(const std::string& text, const std::string& name, Recording& out, std::string& error);

// "%XX" for bytes a line cannot carry as they are; "-" for the empty text.
std::string encode_text(const std::string& text);

// Writes a recording line by line, each written out at once, so that a run
// that crashes leaves everything up to its last tick. The first line that
// cannot be written whole (a full disk, a file-size limit) ends the writing:
// the file keeps the complete lines before it, a recording that reads as cut,
// and nothing after it is written.
class Writer {
 public:
  Writer() = default;
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Creates (or empties) the file; false with a reason in error when it cannot.
  bool open(const std::string& path, std::string& error);
  bool is_open() const { return fd >= 0; }
  // The file given to open().
  const std::string& path() const { return name; }
  // True until a write or the close fails.
  bool ok() const { return failure.empty(); }
  // Why the recording is incomplete ("cannot write: No space left on
  // device"); empty while ok().
  const std::string& why() const { return failure; }
  void header(const std::string& game_version, int display_w, int display_h, bool fullscreen);
  void device(int id, const Device& d);
  void tick(int tick, const std::vector<Event>& events);
  void digest(int tick, const DigestParts& parts);
  void end(int tick, bool done);
  // Closes the file; a recording closed without end() reads as cut.
  void close();

 private:
  void line(const std::string& text);
  void fail(int error);
  int fd = -1;
  std::string name;
  // Bytes in the complete lines written so far.
  long long whole = 0;
  std::string failure;
};

}  // namespace replay
