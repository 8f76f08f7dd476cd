/*
 * Checks recordings as text from both ends: parse_recording and read_recording turn text or a file
 * into a Recording, Writer puts one on disk, and prepare_run decides from the command line's
 * options whether a run can start. good_recording is the shared base text; many tests change or
 * cut one piece of it and then look at the error's line number and reason, or at what was still
 * read. The last tests make the Writer fail part way, through a file-size limit, a tiny disk or a
 * full device, and check what it reports and what it leaves behind.
 */
#include "replay/format.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>

#include "app/main.h"
#include "support/allegro_env.h"
#include "support/small_disk.h"

using namespace replay;
using testsupport::read_file;
using testsupport::SmallDisk;
using testsupport::TempDir;

namespace {

// A small well-formed recording: one pad at the start, a second plugged
// later, input of every kind, digests at 60 and at the end.
std::string good_recording() {
  return "wipgame-replay 1\n"
         "game 1.2.3\n"
         "display 640 360 windowed\n"
         "device 0 Pad%20One\n"
         "stick 0 0 2 Left\n"
         "button 0 0 A\n"
         "button 0 1 B\n"
         "tick 3 kd 84 kc 84 0 0 0 ku 84 ma 10 20 0 0 1 2 0 0 md 1 10 20 mu 1 10 20\n"
         "tick 5 ja 0 0 1 -0.600000024 jd 0 1 ju 0 1 so si size 1920 1080\n"
         "device 1 -\n"
         "tick 59 plug 1 jc unplug 0 jc\n"
         "digest 60 app=0123456789abcdef rand=00000000000000ff\n"
         "tick 61 plug 0 jc close\n"
         "digest 61 app=0000000000000001 rand=0000000000000002\n"
         "end 61 done\n";
}

// The text with the first occurrence of from replaced.
std::string with(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// A pad plugged in before the first tick with input is described before any
// tick line, as a pad found at the start is; its plug tells them apart.
TEST(ReplayFormat, APadPluggedBeforeAnyInputIsNotThereAtTheStart) {
  const std::string head = "wipgame-replay 1\ngame 1\ndisplay 640 360 windowed\ndevice 0 Pad\nbutton 0 0 A\n";
  Recording r;
  std::string error;
  ASSERT_TRUE(parse_recording(head + "tick 4 plug 0 jc\ntick 9 jd 0 0\ndigest 9 app=0000000000000001\nend 9 stopped\n",
                              "early.rec", r, error))
      << error;
  ASSERT_EQ(r.devices.size(), 1u);
  EXPECT_FALSE(r.devices[0].plugged_at_start);

  // Once the pad has been used, a plug is a second one.
  EXPECT_FALSE(parse_recording(head + "tick 4 jd 0 0 plug 0 jc\nend 9 stopped\n", "twice.rec", r, error));
  EXPECT_NE(error.find("twice.rec:6: joystick device 0 is plugged in already"), std::string::npos) << error;
}

TEST(ReplayFormat, ReadsEveryKindOfLine) {
  Recording r;
  std::string error;
  ASSERT_TRUE(parse_recording(good_recording(), "run.rec", r, error)) << error;
  EXPECT_EQ(r.game_version, "1.2.3");
  EXPECT_EQ(r.display_w, 640);
  ASSERT_EQ(r.devices.size(), 2u);
  EXPECT_EQ(r.devices[0].name, "Pad One");
  EXPECT_TRUE(r.devices[0].plugged_at_start);
  // Device 1 is described after ticks 3 and 5 and comes in with its plug at tick 59; the lone - on
  // its line stands for an empty name.
  EXPECT_FALSE(r.devices[1].plugged_at_start);
  EXPECT_EQ(r.devices[1].name, "");
  ASSERT_EQ(r.devices[0].sticks.size(), 1u);
  EXPECT_EQ(r.devices[0].sticks[0].axes, 2);
  EXPECT_EQ(r.devices[0].buttons.size(), 2u);
  ASSERT_EQ(r.inputs.size(), 4u);
  EXPECT_EQ(r.inputs[0].tick, 3);
  ASSERT_EQ(r.inputs[0].events.size(), 6u);
  EXPECT_EQ(r.inputs[0].events[3].kind, EventKind::MouseAxes);
  // The numbers after ma are 10 20 0 0 1 2 0 0, so index 5 holds the 2.
  EXPECT_EQ(r.inputs[0].events[3].v[5], 2);
  EXPECT_EQ(r.inputs[1].events[0].pos, -0.6f);
  EXPECT_EQ(r.inputs[1].events[5].kind, EventKind::Size);
  ASSERT_EQ(r.digests.size(), 2u);
  EXPECT_EQ(r.digests[0].parts[1].name, "rand");
  // Digest values are hexadecimal: 00000000000000ff reads as 255.
  EXPECT_EQ(r.digests[0].parts[1].value, 255u);
  EXPECT_TRUE(r.has_end);
  EXPECT_TRUE(r.end_done);
  EXPECT_EQ(r.end_tick, 61);
}

TEST(ReplayFormat, WhatTheWriterWritesReadsBackTheSame) {
  TempDir dir;
  const std::string path = dir.path() + "/w.rec";
  // The names hold what a format split at spaces could lose: spaces, a percent sign, which also
  // starts an escape, quotes and a tab. The stick called "-" and the button with no name must stay
  // apart, although a bare - in the file means an empty name.
  Device pad{"Pad 100% \"odd\"\tname", {{"Stick", 3}, {"-", 1}}, {"", "Button 1"}, true};
  // The pad is present from the start, so its events need no plug before them, and Unplug comes
  // after the last of them.
  const std::vector<Event> events = {
      {EventKind::KeyDown, {30}, 0},
      {EventKind::KeyUp, {30}, 0},
      {EventKind::KeyChar, {30, 0x263a, 3, 1}, 0},
      {EventKind::MouseAxes, {-5, 6, 7, 8, 1, 2, 3, 4}, 0},
      {EventKind::MouseDown, {2, 10, 20}, 0},
      {EventKind::JoyAxis, {0, 1, 0}, 0.1f},
      {EventKind::JoyDown, {0, 1}, 0},
      {EventKind::JoyUp, {0, 1}, 0},
      {EventKind::Unplug, {0}, 0},
      {EventKind::JoyConfig, {}, 0},
      {EventKind::SwitchOut, {}, 0},
      {EventKind::Close, {}, 0},
      {EventKind::Size, {1920, 1080}, 0},
  };
  {
    // The block ends the writer's life before the file is read. close is not called, so the lines
    // must be in the file once the writer is gone.
    Writer w;
    std::string error;
    ASSERT_TRUE(w.open(path, error)) << error;
    w.header("9.9 beta", 1920, 1080, true);
    w.device(0, pad);
    w.tick(7, events);
    // The app value has its top bit set, so it survives only if it is written and read as an
    // unsigned 64-bit number. The digest belongs to tick 7 because the end line needs one for its
    // own tick.
    w.digest(7, {{"app", 0xfedcba9876543210ull}, {"player", 1}});
    w.end(7, false);
  }
  Recording r;
  std::string error;
  ASSERT_TRUE(read_recording(path, r, error)) << error << "\n" << read_file(path);
  EXPECT_EQ(r.game_version, "9.9 beta");
  EXPECT_TRUE(r.start_fullscreen);
  EXPECT_EQ(r.devices[0].name, pad.name);
  EXPECT_EQ(r.devices[0].sticks[1].name, "-");
  EXPECT_EQ(r.devices[0].buttons[0], "");
  ASSERT_EQ(r.inputs.size(), 1u);
  ASSERT_EQ(r.inputs[0].events.size(), events.size());
  for (std::size_t i = 0; i < events.size(); i++) {
    EXPECT_EQ(r.inputs[0].events[i].kind, events[i].kind) << i;
    // Equal texts cover the numbers and the axis position together, whatever the kind.
    EXPECT_EQ(event_text(r.inputs[0].events[i]), event_text(events[i])) << i;
  }
  EXPECT_EQ(r.inputs[0].events[5].pos, 0.1f);
  EXPECT_EQ(r.digests[0].parts[0].value, 0xfedcba9876543210ull);
  EXPECT_FALSE(r.end_done);
}

// A run that stops (a crash) leaves its lines up to the last one written,
// maybe half a line: the complete lines are a recording that is cut.
TEST(ReplayFormat, ACutRecordingKeepsItsCompleteLines) {
  const std::string text = good_recording();
  const std::string cut = text.substr(0, text.find("tick 61") + 9);
  Recording r;
  std::string error;
  ASSERT_TRUE(parse_recording(cut, "cut.rec", r, error)) << error;
  EXPECT_FALSE(r.has_end);
  // The last complete line is the digest of tick 60, so the cut is at 60, although the last input
  // before it is at tick 59.
  EXPECT_EQ(r.cut_tick, 60);
  EXPECT_EQ(r.inputs.size(), 3u);
  EXPECT_EQ(r.cut_line, 13);
}

TEST(ReplayFormat, AnEndLineWithoutItsLineEndStillCounts) {
  std::string text = good_recording();
  // Only the final line end goes; the words "end 61 done" are whole.
  text.pop_back();
  Recording r;
  std::string error;
  ASSERT_TRUE(parse_recording(text, "hand.rec", r, error)) << error;
  EXPECT_TRUE(r.has_end);
}

// An end line cut short as it was written is half a line, like any other:
// the recording is cut, not malformed. One with all its words counts, and a
// wrong one is still refused.
TEST(ReplayFormat, HalfAnEndLineIsACutRecording) {
  const std::string text = good_recording();
  const std::string before = text.substr(0, text.find("end 61 done"));
  // Each of these could still grow into a valid end line, "end 61 sto" into the one that says
  // stopped. "end 6" must not be taken for an end at tick 6, which would lie before tick 61. The
  // digest at 61 is complete, so the cut is at 61.
  for (const char* half : {"end", "end ", "end 6", "end 61", "end 61 ", "end 61 d", "end 61 don", "end 61 sto"}) {
    Recording r;
    std::string error;
    ASSERT_TRUE(parse_recording(before + half, "cut.rec", r, error)) << half << ": " << error;
    EXPECT_FALSE(r.has_end) << half;
    EXPECT_EQ(r.cut_tick, 61) << half;
  }
  Recording r;
  std::string error;
  // "gone" is the beginning of neither word, so no further writing could have made this line
  // valid.
  EXPECT_FALSE(parse_recording(before + "end 61 gone", "hand.rec", r, error));
  EXPECT_NE(error.find("hand.rec:15: the end line says 'done' or 'stopped'"), std::string::npos) << error;
}

TEST(ReplayFormat, BadFilesAreRefusedWithTheLineAndTheReason) {
  const std::string good = good_recording();
  const std::string header = "wipgame-replay 1\ngame 1\ndisplay 640 360 windowed\n";
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* reason;
  };
  // Most cases break one rule in an otherwise good text, so that rule alone can refuse it. With
  // tick 2000000000 the digest at 60 is present, so the first one found missing is 120.
  const Case cases[] = {
      {"empty", "", 0, "empty file"},
      {"garbage", "\x7f" "ELF\x02\x01 binary\n", 1, "not a wipgame recording"},
      {"other format version", with(good, "wipgame-replay 1", "wipgame-replay 2"), 1,
       "recording format version 2, this game reads version 1"},
      {"header only half", "wipgame-replay 1\ngame 1\n", 2, "the header is incomplete"},
      {"display in no mode", with(good, "640 360 windowed", "640 360 maximised"), 3, "'windowed' or 'fullscreen'"},
      {"a cut line in the middle", with(good, "size 1920 1080", "size 1920"), 9, "'size' needs 2 numbers"},
      {"tick going backwards", with(good, "tick 5 ", "tick 2 "), 9, "tick 2 does not come after tick 3"},
      {"tick repeated", with(good, "tick 5 ", "tick 3 "), 9, "does not come after"},
      {"tick beyond the end line", with(good, "end 61 done", "end 60 done"), 15, "end at tick 60 before tick 61"},
      {"huge tick", with(good, "tick 61 ", "tick 99999999999999999999 "), 13, "bad tick"},
      {"huge tick in range", with(good, "tick 61 ", "tick 2000000000 "), 13, "digest line for tick 120 missing"},
      {"huge number in an event", with(good, "md 1 10 20", "md 1 10 2000000000"), 8, "bad mouse y"},
      {"negative key", with(good, "kd 84", "kd -84"), 8, "bad key code"},
      {"unknown event", with(good, " so ", " teleport "), 9, "unknown event 'teleport'"},
      {"unknown line", with(good, "device 1 -\n", "warp 1\n"), 10, "unknown line 'warp'"},
      {"key code out of range", with(good, "kd 84", "kd 4000"), 8, "bad key code '4000'"},
      {"key code zero", with(good, "kd 84", "kd 0"), 8, "bad key code"},
      {"device index that does not exist", with(good, "jd 0 1", "jd 7 1"), 9,
       "no joystick device 7 described before this line"},
      {"device never plugged in", with(good, "tick 59 plug 1", "tick 59 jd 1 0 plug 1"), 11,
       "joystick device 1 was never plugged in"},
      {"device pulled out twice", with(good, "tick 61 plug 0 jc close", "tick 61 unplug 0 jc"), 13,
       "joystick device 0 is not plugged in"},
      {"plugged twice", with(good, "plug 1 jc unplug 0", "plug 1 jc plug 1"), 11, "plugged in already"},
      {"button beyond any pad", with(good, "jd 0 1", "jd 0 32"), 9, "joystick button"},
      {"axis beyond any stick", with(good, "ja 0 0 1", "ja 0 0 3"), 9, "axis"},
      {"axis position not a number", with(good, "-0.600000024", "nan"), 9, "bad axis position"},
      {"axis position too big", with(good, "-0.600000024", "1e39"), 9, "bad axis position"},
      {"device out of order", with(good, "device 1 -", "device 3 -"), 10, "device 3 out of order"},
      {"a digest missing", with(good, "digest 60 app=0123456789abcdef rand=00000000000000ff\n", ""), 12,
       "digest line for tick 60 missing"},
      {"digest value short", with(good, "rand=00000000000000ff", "rand=ff"), 12, "bad digest part"},
      {"no digest at the end", with(good, "digest 61 app=0000000000000001 rand=0000000000000002\n", ""), 14,
       "no digest line for the last tick 61"},
      {"line after the end", good + "tick 70 kd 1\n", 16, "line after the end line"},
      {"end says neither", with(good, "end 61 done", "end 61 maybe"), 15, "'done' or 'stopped'"},
      {"a line of a megabyte", header + "tick 1 " + std::string(1 << 20, 'k') + "\n", 4, "line longer than 65536"},
      {"a megabyte of events", [&] {
         std::string t = header + "tick 1";
         while (t.size() < (1u << 20)) t += " jc";
         return t + "\n";
       }(), 4, "line longer than 65536"},
      {"NUL bytes", with(good, "kd 84", std::string("kd 8\0" "4", 5)), 8, "NUL byte"},
      {"NUL in a name", with(good, "Pad%20One", "Pad%00One"), 4, "bad device name"},
      {"bad escape", with(good, "Pad%20One", "Pad%2"), 4, "bad device name"},
      {"stick away from its device", with(good, "device 1 -\n", "device 1 -\nstick 0 1 2 x\n"), 11,
       "away from its device line"},
      {"too many axes", with(good, "stick 0 0 2 Left", "stick 0 0 9 Left"), 5, "bad number of axes"},
      {"tick line without events", with(good, "tick 3 kd 84 kc 84 0 0 0 ku 84 ma 10 20 0 0 1 2 0 0 md 1 10 20 mu 1 10 20", "tick 3"), 8,
       "tick line without events"},
  };
  for (const Case& c : cases) {
    Recording r;
    std::string error;
    EXPECT_FALSE(parse_recording(c.text, "bad.rec", r, error)) << c.what;
    const std::string where = "bad.rec:" + std::to_string(c.line) + ": ";
    // rfind with position 0 can match only at the start, so the error has to begin with the file
    // name and line.
    EXPECT_EQ(error.rfind(where, 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
  }
}

// The command line's way in: a file that cannot be read, or is malformed,
// ends the start with exit code 2 and one line, before any display opens.
TEST(ReplayFormat, PrepareRunRefusesWhatItCannotUseWithExitCodeTwo) {
  TempDir dir;
  dir.write_file("bad.rec", "wipgame-replay 1\ngame 1\ndisplay 0 360 windowed\n");
  struct Case {
    const char* what;
    RunOptions options;
    const char* says;
  };
  // Several of these options name bad.rec and yet expect a complaint about the options, so
  // prepare_run has to check how options go together before it reads the recording.
  RunOptions missing, bad, record_nowhere, both, both_framed, fast_alone, frames_alone, every_zero, to_before_every,
      to_before_from, start_fast, start_past_end;
  missing.replay = dir.path() + "/none.rec";
  bad.replay = dir.path() + "/bad.rec";
  record_nowhere.record = dir.path() + "/no/such/folder/run.rec";
  both.record = dir.path() + "/new.rec";
  both.replay = dir.path() + "/bad.rec";
  both.fast = true;
  both_framed.record = both.record;
  both_framed.replay = both.replay;
  both_framed.frames = dir.path();
  start_fast.replay = both.replay;
  start_fast.fast = true;
  start_fast.start_at = 10;
  dir.write_file("good.rec", good_recording());
  // This case needs a good recording: only one that has been read tells that it ends at tick 61,
  // long before 100000.
  start_past_end.replay = dir.path() + "/good.rec";
  start_past_end.start_at = 100000;
  fast_alone.fast = true;
  frames_alone.frames = dir.path();
  every_zero.replay = both.replay;
  every_zero.every = 0;
  to_before_every.replay = both.replay;
  // every keeps its default here, which puts the first picture at tick 60, so 59 is one tick short
  // of it.
  to_before_every.to = 59;
  to_before_from.replay = both.replay;
  to_before_from.from = 100;
  to_before_from.to = 99;
  const Case cases[] = {
      {"missing", missing, "none.rec:0: cannot open"},
      {"malformed", bad, "bad.rec:3: bad display width '0'"},
      {"recording into a missing folder", record_nowhere, "cannot create"},
      {"recording a fast replay", both, "--record with --replay records a take-over in the viewer: not with --fast"},
      {"recording a replay saving frames", both_framed, "--record with --replay records a take-over"},
      {"the viewer's first tick, fast", start_fast, "--start-at opens the viewer: not with --fast or --frames"},
      {"the viewer's first tick past the end", start_past_end, "--start-at 100000: "},
      {"fast without a replay", fast_alone, "--fast needs --replay"},
      {"frames without a replay", frames_alone, "--frames needs --replay"},
      {"no ticks between frames", every_zero, "--every needs"},
      {"the last frame before the first, at --every", to_before_every,
       "--to 59 comes before the first picture, at tick 60"},
      {"the last frame before the first, at --from", to_before_from,
       "--to 99 comes before the first picture, at tick 100"},
  };
  for (const Case& c : cases) {
    RunPlan plan;
    // The capture is taken back before the checks, so err holds just what prepare_run printed for
    // this case.
    testing::internal::CaptureStderr();
    const int code = prepare_run(c.options, plan);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2) << c.what;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
  }
  // The recording is good, so the folder that does not exist is the only thing left to refuse.
  RunOptions frames;
  frames.replay = dir.path() + "/good.rec";
  frames.frames = dir.path() + "/not-there";
  RunPlan plan;
  testing::internal::CaptureStderr();
  EXPECT_EQ(prepare_run(frames, plan), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not a folder"), std::string::npos);
}

// The window starts once, in the mode decided before it opens: a replay as
// the recorded run started, whatever the command line asked; otherwise as
// asked.
TEST(ReplayFormat, TheWindowStartsAsTheRecordedRunDidElseAsAsked) {
  TempDir dir;
  std::string full = good_recording();
  // The 8 is the length of "windowed"; the rest of the recording stays the same, so only the mode
  // differs between the two files.
  full.replace(full.find("windowed"), 8, "fullscreen");
  dir.write_file("windowed.rec", good_recording());
  dir.write_file("full.rec", full);
  struct Case {
    const char* replay;
    bool asked;
    bool starts_full;
  };
  // An empty name means no replay. Each recording is tried with both wishes, so a wish that
  // overrode the recorded mode would show.
  const Case cases[] = {
      {"", false, false},           {"", true, true},
      {"windowed.rec", true, false}, {"windowed.rec", false, false},
      {"full.rec", false, true},     {"full.rec", true, true},
  };
  for (const Case& c : cases) {
    RunOptions options;
    if (*c.replay) options.replay = dir.path() + "/" + c.replay;
    options.fullscreen = c.asked;
    RunPlan plan;
    ASSERT_EQ(prepare_run(options, plan), 0) << c.replay;
    EXPECT_EQ(starts_fullscreen(plan), c.starts_full) << c.replay << " asked " << c.asked;
  }
}

namespace {

// This process under a file-size limit, as under `ulimit -f`, and ignoring
// the signal such a limit sends (as the game does), for the object's life.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, since by default SIGXFSZ ends the process. Only
  // the soft limit is lowered; the hard one stays, so the old value can be put back without
  // special rights.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    before = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = bytes;
    set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  // The limit is lifted before the old signal handling returns, so there is no moment with the low
  // limit and the deadly default together.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, before);
  }
  // Stays false if the system refuses the limit; the user has to check it, or the writing would go
  // on without any limit.
  bool set = false;

 private:
  rlimit old;
  void (*before)(int);
};

// A recording of 600 ticks (some 15 kB) with a key pressed and let go at each.
void write_long_recording(Writer& w) {
  const DigestParts parts = {{"app", 0x0123456789abcdefull}, {"player", 42}, {"obstacles", 7}};
  w.header("1.0", 640, 360, false);
  w.device(0, Device{"Pad", {{"Stick", 2}}, {"A", "B"}, true});
  for (int t = 1; t <= 600; t++) {
    // The code runs from 1 to 200 and starts again: t = 199 gives 200, t = 200 gives 1. It is
    // never 0, which the reader refuses.
    w.tick(t, {{EventKind::KeyDown, {t % 200 + 1}, 0}, {EventKind::KeyUp, {t % 200 + 1}, 0}});
    // The reader asks for digests at 60, 120 and so on; 600 is one of these ticks, so the end line
    // finds its digest without another call. The loop does not look at ok(), so a writer that has
    // failed must bear all the calls that follow.
    if (t % kDigestEvery == 0) w.digest(t, parts);
  }
  w.end(600, true);
  w.close();
}

}  // namespace

// A full disk or a size limit refuses a recording part way: the writer says
// why, and the file holds the whole lines written before, nothing after,
// which read back as a recording that is cut.
TEST(ReplayFormat, AWriterThatRunsOutOfRoomKeepsTheWholeLinesBefore) {
  // The same calls with enough room give the full text, against which the shortened files are
  // compared.
  TempDir plain;
  std::string error;
  Writer roomy;
  ASSERT_TRUE(roomy.open(plain.path() + "/all.rec", error)) << error;
  write_long_recording(roomy);
  ASSERT_TRUE(roomy.ok()) << roomy.why();
  const std::string all = read_file(plain.path() + "/all.rec");

  struct Case {
    const char* what;
    std::string folder;
    long long limit;  // a file-size limit, or 0
    const char* why;
    // The most bytes the file can hold. It may hold fewer, because a line that does not fit is
    // left out whole.
    long long room;
  };
  SmallDisk page(SmallDisk::Tmpfs, 4096);
  const Case cases[] = {
      {"a disk of one page", page.path(), 0, "cannot write: No space left on device", 4096},
      {"a file-size limit", plain.path(), 1000, "cannot write: File too large", 1000},
  };
  bool unchecked = false;
  for (const Case& c : cases) {
    // Mounting a disk may not be possible on every machine. The other case still runs, and the
    // skip at the end keeps the test from passing as if both had been checked.
    if (c.folder == page.path() && !page.mounted()) {
      unchecked = true;
      continue;
    }
    const std::string path = c.folder + "/run.rec";
    Writer w;
    ASSERT_TRUE(w.open(path, error)) << error;
    {
      // The limit holds for the whole process, so it lives only as long as the writing does: the
      // file is opened before it, and reading and reporting come after it. In the disk case the
      // pointer stays null.
      std::unique_ptr<FileSizeLimit> limit;
      if (c.limit > 0) {
        limit = std::make_unique<FileSizeLimit>(static_cast<rlim_t>(c.limit));
        ASSERT_TRUE(limit->set);
      }
      write_long_recording(w);
    }
    EXPECT_FALSE(w.ok()) << c.what;
    // Asked after the limit is gone and after many more calls, so the writer must have kept the
    // reason of its first failure.
    EXPECT_EQ(w.why(), c.why) << c.what;
    const std::string kept = read_file(path);
    EXPECT_GT(kept.size(), 100u) << c.what << ": written part way";
    EXPECT_LE(static_cast<long long>(kept.size()), c.room) << c.what;
    // kept has to be a prefix of the full text: a later, shorter line that still fitted would
    // leave a gap and fail here.
    EXPECT_EQ(all.compare(0, kept.size(), kept), 0) << c.what << ": what came before the failure, unchanged";
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), '\n') << c.what << ": no half line";
    Recording r;
    ASSERT_TRUE(parse_recording(kept, "run.rec", r, error)) << c.what << ": " << error;
    EXPECT_FALSE(r.has_end) << c.what;
    EXPECT_GT(r.cut_tick, 0) << c.what;
  }
  if (unchecked) GTEST_SKIP() << "the full disk was not checked, no small disk could be mounted: " << page.why();
}

// /dev/full takes nothing: the first line fails, and closing says no more.
TEST(ReplayFormat, AWriterToAFullDeviceSaysSoOnce) {
  Writer w;
  std::string error;
  // Opening /dev/full succeeds and only writing fails, so the writer has no error to report yet.
  ASSERT_TRUE(w.open("/dev/full", error)) << error;
  EXPECT_TRUE(w.ok());
  EXPECT_EQ(w.why(), "");
  // The failure must show as soon as header returns, so the line cannot be left waiting in a
  // buffer until close.
  w.header("1.0", 640, 360, false);
  EXPECT_FALSE(w.ok());
  EXPECT_EQ(w.why(), "cannot write: No space left on device");
  EXPECT_EQ(w.path(), "/dev/full");
  w.end(0, false);
  w.close();
  EXPECT_EQ(w.why(), "cannot write: No space left on device");
}
