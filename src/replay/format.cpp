/*
 * Reads a recording's text into a Recording and writes one out line by line, in the same line
 * format. Reading goes from read_recording, which loads the file within a size limit, to
 * parse_recording, which cuts it into lines and hands them in order to one Parser. The Parser
 * carries state from line to line (header stage, known devices, last tick, next digest due) and
 * stops at the first line that breaks a rule. Writer does no such checking: its caller must call
 * header, device, tick, digest and end in an order the Parser accepts. A recording without an end
 * line still reads, as one cut short.
 */
#include "replay/format.h"

#include <allegro5/keycodes.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace replay {

namespace {

// First word of the file: Writer::header writes it and header_line refuses a file that starts with
// another.
const char* const kMagic = "wipgame-replay";
// Every size is bounded before anything is kept, so no file can make the
// reader or the replay take unbounded memory or time. A real line is a few
// hundred bytes; a real run a few megabytes.
constexpr std::size_t kMaxFileBytes = 256u << 20;
// Counted without the line end, and checked before the line is copied out of the text.
constexpr std::size_t kMaxLineBytes = 65536;
constexpr int kMaxParts = 32;

// Where and why reading stopped. parse_recording puts the file's name in front, giving text such
// as "NAME:12: unknown line 'foo'".
struct Failure {
  int line;
  std::string reason;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A whole decimal integer in [lo, hi]; nothing else in the token.
bool parse_int(const std::string& t, long long lo, long long hi, long long& out) {
  // An optional minus, then digits alone: a plus sign, a lone "-" and an empty token are refused.
  // At most 12 digits get through, which a long long holds, so strtoll cannot overflow. out is
  // written only on success.
  std::size_t i = 0;
  if (i < t.size() && t[i] == '-') i++;
  if (i == t.size() || t.size() - i > 12) return false;
  for (std::size_t k = i; k < t.size(); k++)
    if (!is_digit(t[k])) return false;
  errno = 0;
  long long v = std::strtoll(t.c_str(), nullptr, 10);
  if (errno != 0 || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Token text for an error message: bytes outside printable ASCII become '?', so a broken file
// cannot send control codes to a terminal.
std::string quote(const std::string& t) {
  // Only a little of a token goes into a message: it could be a megabyte.
  std::string shown;
  for (char c : t.substr(0, 24)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (t.size() > 24) shown += "...";
  return "'" + shown + "'";
}

// Undoes encode_text. A bare "-" is the empty text; "%2D" is a real dash, since the test for "-"
// is made on the token before decoding.
bool decode_text(const std::string& t, std::string& out) {
  out.clear();
  if (t == "-") return true;
  for (std::size_t i = 0; i < t.size(); i++) {
    char c = t[i];
    if (c != '%') {
      out += c;
    } else {
      // Both hex digits must be there: in "a%4" the '%' is at 1 and the size is 3, so 1 + 2 >= 3
      // refuses it.
      if (i + 2 >= t.size()) return false;
      auto hex = [](char h) {
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'a' && h <= 'f') return h - 'a' + 10;
        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
        return -1;
      };
      int hi = hex(t[i + 1]), lo = hex(t[i + 2]);
      if (hi < 0 || lo < 0) return false;
      // For "%2D", hi is 2 and lo is 13, giving 45, the dash.
      char d = static_cast<char>(hi * 16 + lo);
      // A decoded NUL would end the text early wherever it is used as a C string.
      if (d == '\0') return false;
      out += d;
      i += 2;
    }
    // Tested as the text grows and on decoded bytes, so "%20" counts as one, not three.
    if (out.size() > kMaxText) return false;
  }
  return true;
}

// Runs of spaces and tabs count as one separator, so no token is empty and a blank line gives an
// empty list. This is why an empty name has to be written as "-".
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') i++;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// Checks each line against what the lines before it allow and adds it to rec at once. After a
// false return rec holds a partial recording and the parser must not be fed further. plugged,
// touched and ever_plugged have one entry per entry of rec.devices; device_line grows them
// together.
class Parser {
 public:
  Parser(Recording& out) : rec(out) {}

  // Returns false with fail set.
  bool line(int number, const std::string& text);
  bool finish(int lines);
  Failure fail;

 private:
  // Returns false whatever the reason, so a check can fail with a single return statement.
  bool error(const std::string& reason) {
    fail = {number, reason};
    return false;
  }
  // Reads token i as a number, with separate messages for a missing and a bad one; what names the
  // number in both.
  bool number_at(const std::vector<std::string>& t, std::size_t i, long long lo, long long hi, const char* what,
                 long long& out) {
    if (i >= t.size()) return error(std::string("missing ") + what);
    if (!parse_int(t[i], lo, hi, out))
      return error(std::string("bad ") + what + " " + quote(t[i]) + " (a whole number from " +
                   std::to_string(lo) + " to " + std::to_string(hi) + ")");
    return true;
  }
  bool header_line(const std::vector<std::string>& t);
  bool device_line(const std::vector<std::string>& t);
  bool tick_line(const std::vector<std::string>& t);
  bool event(const std::vector<std::string>& t, std::size_t& i, Event& e);
  bool device_event(long long dev, bool must_be_plugged);
  // An axis or button of a pad plugged in at some time: one pulled out since
  // may still have reported, and the game saw it when it was recorded.
  bool pad_event(long long dev);
  // Checks and keeps what an event does to the device its first number names.
  bool device_use(DeviceUse use, long long dev);
  bool digest_line(const std::vector<std::string>& t);
  bool end_line(const std::vector<std::string>& t);
  // The body starts with the first tick, digest or end line.
  bool body_check(long long tick);

  Recording& rec;
  // The line being read, for error() and for the digest lines, which keep theirs.
  int number = 0;
  int stage = 0;  // 0 magic, 1 game, 2 display, 3 devices and body
  // Set by the first tick or digest line. Devices described before it count as plugged in at the
  // start, until an event shows otherwise.
  bool in_body = false;
  bool ended = false;
  bool final_digest = false;  // a digest off the 60-tick grid: only end may follow
  long long last_tick = 0;    // the last tick a tick or digest line named
  // The next tick that must have a digest line; body_check lets no tick line or digest line go
  // past it.
  long long next_digest = kDigestEvery;
  // Starts below 0 so that a digest for tick 0 is accepted, as a game that ends before its first
  // tick needs.
  int last_digest = -1;
  // Sticks and buttons must follow their device line in order.
  int open_device = -1;
  // Whether the device is plugged in at this point of the recording, changed by the plug and
  // unplug events as they are read.
  std::vector<bool> plugged;
  // Whether any event has named the device yet, and whether it has been
  // plugged in at some time.
  std::vector<bool> touched;
  std::vector<bool> ever_plugged;
};

bool Parser::line(int n, const std::string& raw) {
  number = n;
  std::string text = raw;
  // Lines ending in CR LF, as some editors save them, read like plain ones.
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text.find('\0') != std::string::npos) return error("NUL byte in the line");
  std::vector<std::string> t = split(text);
  // Blank lines may trail the end line; anything else there is an error.
  if (ended) {
    if (t.empty()) return true;
    return error("line after the end line");
  }
  if (t.empty()) {
    if (stage < 3) return error("empty line in the header");
    return true;
  }
  if (stage < 3) return header_line(t);
  const std::string& w = t[0];
  if (w == "device" || w == "stick" || w == "button") return device_line(t);
  if (w == "tick") return tick_line(t);
  if (w == "digest") return digest_line(t);
  if (w == "end") return end_line(t);
  return error("unknown line " + quote(w));
}

// Takes the three header lines in fixed order, one stage per line. line() calls it only while
// stage is below 3, so the default case is the display line.
bool Parser::header_line(const std::vector<std::string>& t) {
  long long v, w;
  switch (stage) {
    case 0:
      if (t[0] != kMagic) return error("not a wipgame recording (no 'wipgame-replay' first line)");
      if (t.size() != 2) return error("the first line is 'wipgame-replay VERSION'");
      if (!parse_int(t[1], 0, 1000000, v)) return error("bad format version " + quote(t[1]));
      // The version must match exactly; older and newer formats are both refused.
      if (v != kFormatVersion)
        return error("recording format version " + std::to_string(v) + ", this game reads version " +
                     std::to_string(kFormatVersion));
      stage = 1;
      return true;
    case 1:
      if (t[0] != "game" || t.size() != 2) return error("expected 'game VERSION' on the second line");
      if (!decode_text(t[1], rec.game_version)) return error("bad game version " + quote(t[1]));
      stage = 2;
      return true;
    default:
      if (t[0] != "display" || t.size() != 4)
        return error("expected 'display WIDTH HEIGHT windowed|fullscreen' on the third line");
      if (!number_at(t, 1, 1, kMaxDisplay, "display width", v)) return false;
      if (!number_at(t, 2, 1, kMaxDisplay, "display height", w)) return false;
      if (t[3] != "windowed" && t[3] != "fullscreen")
        return error("the display starts 'windowed' or 'fullscreen', not " + quote(t[3]));
      rec.display_w = static_cast<int>(v);
      rec.display_h = static_cast<int>(w);
      rec.start_fullscreen = t[3] == "fullscreen";
      stage = 3;
      return true;
  }
}

bool Parser::device_line(const std::vector<std::string>& t) {
  const std::string& w = t[0];
  long long id, index, axes;
  if (w == "device") {
    if (t.size() != 3) return error("expected 'device ID NAME'");
    if (!number_at(t, 1, 0, kMaxDevices - 1, "device id", id)) return false;
    // Ids count up from 0 without gaps, so an id is also the index into rec.devices and the
    // per-device flags.
    if (id != static_cast<long long>(rec.devices.size()))
      return error("device " + std::to_string(id) + " out of order (next is " +
                   std::to_string(rec.devices.size()) + ")");
    Device d;
    if (!decode_text(t[2], d.name)) return error("bad device name " + quote(t[2]));
    // Provisional for a device described before the body: device_use takes it back if the device's
    // first event is a plug. One described in the body starts unplugged and needs a plug event
    // before any input.
    d.plugged_at_start = !in_body;
    rec.devices.push_back(d);
    plugged.push_back(d.plugged_at_start);
    touched.push_back(false);
    ever_plugged.push_back(d.plugged_at_start);
    open_device = static_cast<int>(id);
    return true;
  }
  const bool stick = w == "stick";
  if (t.size() != (stick ? 5u : 4u))
    return error(stick ? "expected 'stick DEVICE STICK AXES NAME'" : "expected 'button DEVICE BUTTON NAME'");
  if (!number_at(t, 1, 0, kMaxDevices - 1, "device id", id)) return false;
  // open_device is -1 until a device line comes and again after a tick or digest line, and no id
  // equals that. Passing this test therefore also proves that rec.devices has an entry for id.
  if (id != open_device) return error(w + " of device " + std::to_string(id) + " away from its device line");
  Device& d = rec.devices[static_cast<std::size_t>(id)];
  if (stick) {
    // Sticks come before buttons, the order in which Writer::device writes them.
    if (!d.buttons.empty()) return error("stick after the buttons of device " + std::to_string(id));
    if (!number_at(t, 2, 0, kMaxSticks - 1, "stick number", index)) return false;
    if (index != static_cast<long long>(d.sticks.size())) return error("stick " + std::to_string(index) + " out of order");
    if (!number_at(t, 3, 1, kMaxAxes, "number of axes", axes)) return false;
    Stick s{"", static_cast<int>(axes)};
    if (!decode_text(t[4], s.name)) return error("bad stick name " + quote(t[4]));
    d.sticks.push_back(s);
    return true;
  }
  if (!number_at(t, 2, 0, kMaxButtons - 1, "button number", index)) return false;
  if (index != static_cast<long long>(d.buttons.size())) return error("button " + std::to_string(index) + " out of order");
  std::string name;
  if (!decode_text(t[3], name)) return error("bad button name " + quote(t[3]));
  d.buttons.push_back(name);
  return true;
}

// Shared by tick and digest lines. Clearing open_device ends the current device, so a stick or
// button needs a new device line first. With digests due every 60 ticks, a line for tick 60 passes
// while digest 60 is outstanding, but one for tick 61 is refused.
bool Parser::body_check(long long tick) {
  in_body = true;
  open_device = -1;
  if (final_digest) return error("only the end line may follow the last digest line");
  if (tick > next_digest) return error("digest line for tick " + std::to_string(next_digest) + " missing");
  return true;
}

bool Parser::tick_line(const std::vector<std::string>& t) {
  long long tick;
  if (!number_at(t, 1, 1, 0x7fffffff, "tick", tick)) return false;
  // Ticks rise strictly, and a digest line moves last_tick too: after "digest 60" the next tick
  // line must be for 61 or later, while "tick 60" may stand just before that digest.
  if (tick <= last_tick)
    return error("tick " + std::to_string(tick) + " does not come after tick " + std::to_string(last_tick));
  if (!body_check(tick)) return false;
  TickInput input{static_cast<int>(tick), {}};
  std::size_t i = 2;
  if (i >= t.size()) return error("tick line without events");
  while (i < t.size()) {
    // event() moves i past the word and its numbers, so the loop ends exactly at the end of the
    // line.
    Event e;
    if (!event(t, i, e)) return false;
    input.events.push_back(e);
  }
  rec.inputs.push_back(std::move(input));
  last_tick = tick;
  return true;
}

// Checks that the device has been described, and plugged in if asked, then marks it as touched.
// device_use relies on that mark to recognise a device's first event.
bool Parser::device_event(long long dev, bool must_be_plugged) {
  if (dev >= static_cast<long long>(rec.devices.size()))
    return error("no joystick device " + std::to_string(dev) + " described before this line");
  if (must_be_plugged && !plugged[static_cast<std::size_t>(dev)])
    return error("joystick device " + std::to_string(dev) + " is not plugged in");
  touched[static_cast<std::size_t>(dev)] = true;
  return true;
}

bool Parser::pad_event(long long dev) {
  if (!device_event(dev, false)) return false;
  if (!ever_plugged[static_cast<std::size_t>(dev)])
    return error("joystick device " + std::to_string(dev) + " was never plugged in");
  return true;
}

// Reads one event from token i on: its word picks the row, and the row says how many numbers
// follow and the bounds of each.
bool Parser::event(const std::vector<std::string>& t, std::size_t& i, Event& e) {
  const std::string& w = t[i];
  const EventForm* form = form_named(w);
  if (!form) return error("unknown event " + quote(w));
  // The last number sits at i + args. A word at 2 with two numbers uses tokens 3 and 4, so the
  // line needs at least 5 tokens.
  if (i + form->args >= t.size())
    return error("event '" + std::string(form->word) + "' needs " + std::to_string(form->args) + " numbers");
  e = make_event(form->kind, {});
  const std::size_t a = i + 1;
  for (int k = 0; k < form->args; k++) {
    const Field& f = form->fields[k];
    if (f.position) {
      const std::string& p = t[a + k];
      // strtof alone would also take "inf", "nan" and hex floats; the permitted characters keep
      // them out, and the stop test below refuses leftovers such as "1-2".
      bool plain = !p.empty() && p.size() <= 32;
      for (char c : p) plain = plain && (is_digit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E');
      char* stop = nullptr;
      const float pos = plain ? std::strtof(p.c_str(), &stop) : 0.0f;
      if (!plain || stop != p.c_str() + p.size() || !std::isfinite(pos) || pos < f.lo || pos > f.hi)
        return error("bad " + std::string(f.what) + " " + quote(p) + " (a number from " + std::to_string(f.lo) +
                     " to " + std::to_string(f.hi) + ")");
      e.pos = pos;
      continue;
    }
    long long v;
    if (!number_at(t, a + k, f.lo, f.hi, f.what, v)) return false;
    e.v[k] = static_cast<int>(v);
    // Field 0 is the device id for kinds that use a device; for the others, DeviceUse::None makes
    // this a no-op.
    if (k == 0 && !device_use(form->device, v)) return false;
  }
  i = a + form->args;
  return true;
}

// Follows the plugging through the file, so that by the time ReplayFeed applies an unplug or an
// input event, its device has been plugged in at some earlier point.
bool Parser::device_use(DeviceUse use, long long dev) {
  switch (use) {
    case DeviceUse::None:
      return true;
    case DeviceUse::Input:
      return pad_event(dev);
    case DeviceUse::Unplug:
      if (!device_event(dev, true)) return false;
      plugged[static_cast<std::size_t>(dev)] = false;
      return true;
    case DeviceUse::Plug:
      break;
  }
  const std::size_t id = static_cast<std::size_t>(dev);
  // Must be read before device_event marks the device as touched. The id has not been checked yet,
  // hence the size test; device_event reports an unknown one.
  const bool first_event = id < touched.size() && !touched[id];
  if (!device_event(dev, false)) return false;
  // A pad plugged in before the first tick with input is described before
  // any tick line, as the pads found at the start are; that its first event
  // is a plug shows it was not there at the start.
  if (plugged[id] && first_event && rec.devices[id].plugged_at_start) {
    // With this cleared, ReplayFeed::start leaves the device out and the plug event brings it in.
    // Without it, the test below would refuse the plug as a second one.
    rec.devices[id].plugged_at_start = false;
    plugged[id] = false;
  }
  if (plugged[id]) return error("joystick device " + std::to_string(dev) + " is plugged in already");
  plugged[id] = true;
  ever_plugged[id] = true;
  return true;
}

bool Parser::digest_line(const std::vector<std::string>& t) {
  long long tick;
  if (!number_at(t, 1, 0, 0x7fffffff, "tick", tick)) return false;
  // A digest may share its tick with the tick line before it, but not with another digest.
  if (tick < last_tick || tick <= last_digest)
    return error("digest for tick " + std::to_string(tick) + " comes too late");
  if (!body_check(tick)) return false;
  // Digests due every 60 ticks: after 120 the next due is 180. One for 180 moves that to 240; one
  // for 130 is off the grid and must be the last.
  if (tick == next_digest) {
    next_digest += kDigestEvery;
  } else {
    final_digest = true;
  }
  DigestLine d{static_cast<int>(tick), number, {}};
  if (t.size() < 3) return error("digest line without parts");
  if (t.size() - 2 > static_cast<std::size_t>(kMaxParts)) return error("too many digest parts");
  for (std::size_t i = 2; i < t.size(); i++) {
    const std::string& p = t[i];
    // The name has 1 to 16 characters and the value exactly 16, so "input=" must be followed by 16
    // digits, no fewer.
    std::size_t eq = p.find('=');
    if (eq == std::string::npos || eq == 0 || eq > 16 || p.size() - eq - 1 != 16)
      return error("bad digest part " + quote(p) + " (NAME=16 hex digits)");
    DigestPart part{p.substr(0, eq), 0};
    for (char c : part.name)
      if (c < 'a' || c > 'z') return error("bad digest part name " + quote(part.name));
    for (std::size_t k = eq + 1; k < p.size(); k++) {
      char c = p[k];
      // Lower-case digits only, as hex16 writes them.
      int h = is_digit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
      if (h < 0) return error("bad digest value " + quote(p.substr(eq + 1)));
      // Each digit shifts the value by 4 bits; 16 of them fill 64 bits without overflow.
      part.value = part.value * 16 + static_cast<unsigned>(h);
    }
    // ReplayFeed matches parts by name and takes the first it finds, so a second value under one
    // name would go unnoticed.
    for (const DigestPart& q : d.parts)
      if (q.name == part.name) return error("digest part " + quote(part.name) + " twice");
    d.parts.push_back(part);
  }
  rec.digests.push_back(std::move(d));
  last_digest = static_cast<int>(tick);
  last_tick = tick;
  return true;
}

bool Parser::end_line(const std::vector<std::string>& t) {
  long long tick;
  if (t.size() != 3) return error("expected 'end TICK done|stopped'");
  if (!number_at(t, 1, 0, 0x7fffffff, "tick", tick)) return false;
  if (t[2] != "done" && t[2] != "stopped") return error("the end line says 'done' or 'stopped', not " + quote(t[2]));
  if (tick < last_tick)
    return error("end at tick " + std::to_string(tick) + " before tick " + std::to_string(last_tick));
  // The final state must be covered by a digest: "end 130 done" needs "digest 130" before it, and
  // a digest for 120 is not enough.
  if (last_digest != tick) return error("no digest line for the last tick " + std::to_string(tick));
  rec.has_end = true;
  rec.end_tick = static_cast<int>(tick);
  rec.end_done = t[2] == "done";
  ended = true;
  return true;
}

// Called once after the last line that counts. A file that stops inside the header is an error;
// one that stops later is accepted as cut.
bool Parser::finish(int lines) {
  number = lines;
  if (stage < 3) return error(stage == 0 ? "empty file" : "the header is incomplete");
  if (!ended) {
    // ReplayFeed replays up to this tick when there is no end line.
    rec.cut_tick = static_cast<int>(last_tick);
    // The line where the recording breaks off: with 10 whole lines, and perhaps half of another,
    // this is 11.
    rec.cut_line = lines + 1;
  }
  return true;
}

// The words of an end line cut short while it was written: "end", "end 12",
// "end 120 sto".
bool part_of_end_line(const std::vector<std::string>& t) {
  // Even "end 12" counts as cut, since the number may have lost digits.
  if (t.size() < 3) return true;
  if (t.size() > 3 || t[2].empty()) return false;
  auto begins = [&](const std::string& word) {
    // Strictly shorter than the word: "sto" is a cut "stopped", but the full "stopped" is not and
    // lets the line count.
    return t[2].size() < word.size() && word.compare(0, t[2].size(), t[2]) == 0;
  };
  return begins("done") || begins("stopped");
}

std::string hex16(std::uint64_t v) {
  // 16 digits and the closing NUL. Zero padding keeps the length at 16, which digest_line insists
  // on.
  char b[17];
  std::snprintf(b, sizeof b, "%016" PRIx64, v);
  return b;
}

}  // namespace

bool parse_recording(const std::string& text, const std::string& name, Recording& out, std::string& error) {
  // Nothing of an earlier recording in out survives. On failure out keeps what was read up to the
  // bad line.
  out = Recording();
  Parser p(out);
  int number = 0;
  std::size_t at = 0;
  auto fail = [&](const Failure& f) {
    error = name + ":" + std::to_string(f.line) + ": " + f.reason;
    return false;
  };
  while (at < text.size()) {
    number++;
    std::size_t nl = text.find('\n', at);
    const bool terminated = nl != std::string::npos;
    const std::size_t stop = terminated ? nl : text.size();
    if (stop - at > kMaxLineBytes)
      return fail({number, "line longer than " + std::to_string(kMaxLineBytes) + " bytes"});
    std::string l = text.substr(at, stop - at);
    // Moves past the line end. A text that ends in a newline leaves at equal to its size, so no
    // extra empty line is counted.
    at = terminated ? nl + 1 : text.size();
    if (!terminated) {
      // A run that stopped mid-write leaves half a line, which does not
      // count, even half an end line; an end line that lost only its line
      // end (edited by hand) does.
      const std::vector<std::string> t = split(l);
      // "end 120 done" without its newline goes to the parser, and so does a malformed one such as
      // "end 120 dx", which is then reported rather than dropped.
      if (!t.empty() && t[0] == "end" && !part_of_end_line(t)) {
        if (!p.line(number, l)) return fail(p.fail);
      } else {
        // The half line is not counted, so finish() sees the number of the last whole line.
        number--;
      }
      break;
    }
    if (!p.line(number, l)) return fail(p.fail);
  }
  if (!p.finish(number)) return fail(p.fail);
  return true;
}

bool read_recording(const std::string& path, Recording& out, std::string& error) {
  // The file is closed on every way out of the function.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) {
    error = path + ":0: cannot open: " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    // Tested before the append, so text stays within the limit.
    if (text.size() + n > kMaxFileBytes) {
      // Shifting back by 20 bits turns 268435456 bytes into 256 MB.
      error = path + ":0: larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
      return false;
    }
    text.append(buf, n);
  }
  if (std::ferror(f.get())) {
    error = path + ":0: cannot read: " + std::strerror(errno);
    return false;
  }
  return parse_recording(text, path, out, error);
}

// Makes one token without spaces out of any text: "Pad 1" becomes "Pad%201". Empty text becomes
// "-", because split() would lose an empty token, and so a real "-" has to be escaped.
std::string encode_text(const std::string& text) {
  if (text.empty()) return "-";
  if (text == "-") return "%2D";
  std::string out;
  // Unsigned, so that a byte such as 0xC3 gives "%C3"; a negative char would print more digits
  // than b holds.
  for (unsigned char c : text) {
    if (c <= 0x20 || c >= 0x7f || c == '%') {
      char b[4];
      std::snprintf(b, sizeof b, "%%%02X", c);
      out += b;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// An error found by this close can no longer be asked for; a caller who wants to know calls
// close() first.
Writer::~Writer() { close(); }

// Ends any file still open and forgets its failure, so one Writer can write several recordings in
// turn. An existing file at path is emptied.
bool Writer::open(const std::string& path, std::string& error) {
  close();
  name = path;
  whole = 0;
  failure.clear();
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Straight to the file, without a stream's buffer: after a failure nothing
// written later may land behind the cut, and the file's length is known.
void Writer::line(const std::string& text) {
  // After a failure further lines are dropped without a word; the caller learns of it by asking
  // ok().
  if (fd < 0 || !ok()) return;
  const std::string bytes = text + "\n";
  std::size_t done = 0;
  // write may take part of the bytes, so the rest is offered again from done; an interrupted call
  // is simply repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing and gives no error is treated as an I/O error, or the loop
      // would not end.
      fail(n < 0 ? errno : EIO);
      return;
    }
    done += static_cast<std::size_t>(n);
  }
  // Counts only lines written in full; fail() cuts the file back to this length. If 20 bytes of a
  // 50-byte line get in after 1000 bytes, the file goes back to 1000.
  whole += static_cast<long long>(bytes.size());
}

// error comes by value because the calls below may change errno.
void Writer::fail(int error) {
  failure = std::string("cannot write: ") + std::strerror(error);
  // A full disk or a size limit takes part of a line before refusing the
  // rest: the part goes, so the file ends with a whole line. A device such
  // as /dev/full cannot be cut back but has kept nothing; a file that could
  // not be cut back still reads, as the reader drops a half last line.
  const bool cut_back = ::ftruncate(fd, static_cast<off_t>(whole)) == 0;
  (void)cut_back;
  ::close(fd);
  fd = -1;
}

// Must come first: these are the three lines header_line expects, in its order.
void Writer::header(const std::string& game_version, int display_w, int display_h, bool fullscreen) {
  line(std::string(kMagic) + " " + std::to_string(kFormatVersion));
  line("game " + encode_text(game_version));
  line("display " + std::to_string(display_w) + " " + std::to_string(display_h) +
       (fullscreen ? " fullscreen" : " windowed"));
}

// The lines of one device stay together, with sticks before buttons, as device_line requires. The
// caller numbers devices from 0 in the order it writes them.
void Writer::device(int id, const Device& d) {
  const std::string n = std::to_string(id);
  line("device " + n + " " + encode_text(d.name));
  for (std::size_t s = 0; s < d.sticks.size(); s++)
    line("stick " + n + " " + std::to_string(s) + " " + std::to_string(d.sticks[s].axes) + " " +
         encode_text(d.sticks[s].name));
  for (std::size_t b = 0; b < d.buttons.size(); b++)
    line("button " + n + " " + std::to_string(b) + " " + encode_text(d.buttons[b]));
}

void Writer::tick(int tick, const std::vector<Event>& events) {
  // The reader refuses a tick line without events, so a tick without input leaves no line.
  if (events.empty()) return;
  std::string s = "tick " + std::to_string(tick);
  for (const Event& e : events) s += " " + event_text(e);
  line(s);
}

// Due at every multiple of kDigestEvery and for the last tick; the reader refuses a recording that
// skips one. parts must not be empty.
void Writer::digest(int tick, const DigestParts& parts) {
  std::string s = "digest " + std::to_string(tick);
  for (const DigestPart& p : parts) s += " " + p.name + "=" + hex16(p.value);
  line(s);
}

// Goes after the digest of the same tick, which end_line looks for.
void Writer::end(int tick, bool done) { line("end " + std::to_string(tick) + (done ? " done" : " stopped")); }

// Does nothing when no file is open, so calling it twice, or letting the destructor repeat it, is
// harmless.
void Writer::close() {
  if (fd < 0) return;
  // A file system may report a failed write only at the close.
  const int closed = ::close(fd);
  fd = -1;
  // An interrupted close is not counted as a lost write, and a failure noted earlier keeps its
  // message.
  if (closed != 0 && errno != EINTR && ok()) failure = std::string("cannot write: ") + std::strerror(errno);
}

}  // namespace replay
