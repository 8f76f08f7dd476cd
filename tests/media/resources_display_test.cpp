/*
 * Checks how ResourceManager registers, loads, hands out and forgets bitmaps, fonts and samples.
 * Each test gets a fresh manager over a temporary folder mounted as the game's data. add_resource
 * registers a path and may load it at once; the get calls load what is still missing and otherwise
 * return the same pointer. A failed load prints one line to stdout, so the tests capture stdout to
 * count load attempts, and they count open file descriptors to see which fonts still hold their
 * file.
 */
#include "media/resources.h"

#include <allegro5/allegro_font.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "support/allegro_env.h"
#include "support/media_files.h"

using testsupport::Damage;
using testsupport::Rgb;

namespace {

// These paths are relative to the mounted folder and serve both as names of the files written
// there and as the manager's keys.
const char* const kFont = "fnt/DAYROM__.ttf";
const char* const kPicture = "gfx/colours.bmp";
const char* const kSample = "snd/beep.wav";

// The picture's pixels, left to right; row 1 repeats row 0 in reverse.
const Rgb kColours[] = {{255, 0, 255}, {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                        {255, 255, 255}, {0, 0, 0}, {255, 0, 254}, {254, 0, 255}};
// Equals the number of entries in kColours, which is indexed by x without a check.
constexpr int kPictureW = 8;

// Only the exact colour counts: kColours also holds 255, 0, 254 and 254, 0, 255, which must stay
// opaque.
bool magenta(const Rgb& c) { return c.r == 255 && c.g == 0 && c.b == 255; }

// Pixels of a bitmap that are not fully transparent.
int inked_pixels(ALLEGRO_BITMAP* bmp) {
  // One lock around the whole scan spares a separate read back from video memory for each pixel.
  int n = 0;
  al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
  for (int y = 0; y < al_get_bitmap_height(bmp); y++)
    for (int x = 0; x < al_get_bitmap_width(bmp); x++)
      if (testsupport::pixel(bmp, x, y).a > 0) n++;
  al_unlock_bitmap(bmp);
  return n;
}

// Draws a line of text with the font into a fresh transparent bitmap and
// returns how many pixels it covered.
int ink_of_text(ALLEGRO_FONT* fnt) {
  // The target is remembered because drawing elsewhere would otherwise leave the caller's target
  // pointing at a bitmap destroyed below.
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  ALLEGRO_BITMAP* bmp = al_create_bitmap(160, 40);
  al_set_target_bitmap(bmp);
  // A new bitmap has undefined contents, so without the clear leftover pixels could count as ink.
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
  al_draw_text(fnt, al_map_rgb(255, 255, 255), 2, 2, 0, "Continue Game");
  al_set_target_bitmap(target);
  int n = inked_pixels(bmp);
  al_destroy_bitmap(bmp);
  return n;
}

// A data folder of the test's own, mounted like the game's: a picture with
// magenta pixels, the game's font and a short sample.
class ResourceManagerTest : public ::testing::Test {
 protected:
  ResourceManagerTest() {
    // In row 1 the index runs backwards: x = 0 takes colour 7 and x = 7 takes colour 0, so a
    // picture loaded upside down or mirrored shows.
    dir.write_file(kPicture, testsupport::bmp_file(kPictureW, 2, [](int x, int y) {
                     return kColours[y == 0 ? x : kPictureW - 1 - x];
                   }));
    dir.copy_file(kFont, testsupport::shipped_data_dir() + "/" + kFont);
    dir.write_file(kSample, testsupport::wav_file(22050, 2205));
    // The manager comes last, as it loads through the mount, and the destructor takes them down in
    // reverse.
    mount = std::make_unique<testsupport::Mount>(dir.path());
    res = std::make_unique<ResourceManager>();
  }
  // Fonts hold files of the mounted folder: the manager goes first.
  ~ResourceManagerTest() override {
    res.reset();
    mount.reset();
  }

  // Declared first and so destroyed last: the folder outlives the mount and the manager that use
  // it.
  testsupport::TempDir dir;
  std::unique_ptr<testsupport::Mount> mount;
  std::unique_ptr<ResourceManager> res;
};

TEST_F(ResourceManagerTest, MagentaPixelsBecomeTransparentOtherColoursStay) {
  ASSERT_TRUE(res->add_resource(kPicture, FILE_BMP, true, 0));
  ALLEGRO_BITMAP* bmp = res->get_bmp(kPicture);
  ASSERT_NE(bmp, nullptr);
  ASSERT_EQ(al_get_bitmap_width(bmp), kPictureW);
  ASSERT_EQ(al_get_bitmap_height(bmp), 2);
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < kPictureW; x++) {
      Rgb want = kColours[y == 0 ? x : kPictureW - 1 - x];
      testsupport::Rgba got = testsupport::pixel(bmp, x, y);
      SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
      if (magenta(want)) {
        // With alpha 0 the colour does not show, so it is not checked.
        EXPECT_EQ(got.a, 0);
      } else {
        EXPECT_EQ(got.a, 255);
        EXPECT_EQ(got.r, want.r);
        EXPECT_EQ(got.g, want.g);
        EXPECT_EQ(got.b, want.b);
      }
    }
  }
}

// A path whose load failed stays registered, so get_bmp tries the file again and prints a second
// line before it hands out the 32 x 32 yellow bitmap.
TEST_F(ResourceManagerTest, MissingBitmapGivesYellowPlaceholderAndOneMessagePerFailedLoad) {
  testing::internal::CaptureStdout();
  bool loaded = res->add_resource("gfx/absent.bmp", FILE_BMP, true, 0);
  std::string after_add = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(loaded);
  EXPECT_EQ(after_add, "failed loading bitmap\n");

  testing::internal::CaptureStdout();
  ALLEGRO_BITMAP* bmp = res->get_bmp("gfx/absent.bmp");
  std::string after_get = testing::internal::GetCapturedStdout();
  EXPECT_EQ(after_get, "failed loading bitmap\n");
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(al_get_bitmap_width(bmp), 32);
  EXPECT_EQ(al_get_bitmap_height(bmp), 32);
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {16, 16}}) {
    testsupport::Rgba p = testsupport::pixel(bmp, x, y);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 255);
    EXPECT_EQ(p.b, 0);
    EXPECT_EQ(p.a, 255);
  }
}

// Lines of captured output, each checked against the one expected text.
int lines_saying(const std::string& out, const std::string& line) {
  // A last line without a newline still counts, and empty output gives 0. A line with other text
  // is counted as well, but fails the test through EXPECT_EQ without ending it.
  int n = 0;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    EXPECT_EQ(out.substr(at, end - at), line);
    n++;
    at = end + 1;
  }
  return n;
}

// Menus ask for their background on every visit: with the file missing, each
// visit is reported, but no new placeholder is made for it.
TEST_F(ResourceManagerTest, FailedRequestsAreEachReportedButShareOnePlaceholder) {
  testing::internal::CaptureStdout();
  res->add_resource("gfx/absent.bmp", FILE_BMP, true, 0);
  ALLEGRO_BITMAP* first = res->get_bmp("gfx/absent.bmp");
  for (int i = 0; i < 50; i++) EXPECT_EQ(res->get_bmp("gfx/absent.bmp"), first);
  // One line from add_resource, one from the first get_bmp and 50 from the loop make 52.
  EXPECT_EQ(lines_saying(testing::internal::GetCapturedStdout(), "failed loading bitmap"), 52);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(testsupport::pixel(first, 16, 16).g, 255);
}

// Runs each TEST_P below once per kind of damage, with the fixture's folder and manager built anew
// each time.
class DamagedFile : public ResourceManagerTest, public ::testing::WithParamInterface<Damage> {
 protected:
  // Returns the bytes of a shipped file, given its path in the data folder, by way of a scratch
  // copy. The stream is declared after the folder, so it closes before the folder goes.
  static std::string shipped(const std::string& rel) {
    testsupport::TempDir scratch;
    scratch.copy_file("f", testsupport::shipped_data_dir() + "/" + rel);
    std::ifstream in(scratch.path() + "/f", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_P(DamagedFile, BitmapGivesTheYellowPlaceholderAndIsReported) {
  // Written after the mount was made: the mounted folder shows files added later.
  dir.write_file("gfx/broken.bmp", testsupport::damaged_bmp(shipped("gfx/menu/web.bmp"), GetParam()));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(res->add_resource("gfx/broken.bmp", FILE_BMP, true, 0));
  ALLEGRO_BITMAP* bmp = res->get_bmp("gfx/broken.bmp");
  EXPECT_EQ(lines_saying(testing::internal::GetCapturedStdout(), "failed loading bitmap"), 2);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(al_get_bitmap_width(bmp), 32);
  EXPECT_EQ(al_get_bitmap_height(bmp), 32);
  testsupport::Rgba p = testsupport::pixel(bmp, 31, 31);
  EXPECT_EQ(p.r, 255);
  EXPECT_EQ(p.g, 255);
  EXPECT_EQ(p.b, 0);
}

TEST_P(DamagedFile, FontGivesTheBuiltInFontAndIsReported) {
  dir.write_file("fnt/broken.ttf", testsupport::damaged_ttf(shipped(kFont), GetParam()));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(res->add_resource("fnt/broken.ttf", FILE_FNT, true, 14));
  ALLEGRO_FONT* fnt = res->get_fnt("fnt/broken.ttf", 14);
  // One failure from add_resource and one from get_fnt, which tries the file again.
  EXPECT_EQ(lines_saying(testing::internal::GetCapturedStdout(), "failed loading font"), 2);
  ASSERT_NE(fnt, nullptr);
  EXPECT_EQ(al_get_font_line_height(fnt), 8) << "Allegro's built-in 8x8 font";
  // A line height alone would not prove that glyphs are drawn, so the covered pixels are counted
  // too.
  EXPECT_GT(ink_of_text(fnt), 100);
}

INSTANTIATE_TEST_SUITE_P(ResourceManager, DamagedFile,
                         ::testing::Values(Damage::Empty, Damage::RandomBytes, Damage::HeaderOnly,
                                           Damage::CutBody),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           // GoogleTest builds the test names from this text, so it must be unique
                           // per value and hold only letters, digits and underscores.
                           return std::string(testsupport::damage_name(info.param));
                         });

// The same pointer on a second request shows that the entry was kept. Loading is done before the
// capture starts, so the empty output covers the get calls alone.
TEST_F(ResourceManagerTest, LoadedEntriesAreHandedOutAgainNotReloaded) {
  ASSERT_TRUE(res->add_resource(kPicture, FILE_BMP, true, 0));
  ASSERT_TRUE(res->add_resource(kSample, FILE_SND, true, 0));
  ASSERT_TRUE(res->add_resource(kFont, FILE_FNT, true, 14));

  testing::internal::CaptureStdout();
  ALLEGRO_BITMAP* bmp = res->get_bmp(kPicture);
  ALLEGRO_SAMPLE* snd = res->get_snd(kSample);
  ALLEGRO_FONT* fnt = res->get_fnt(kFont, 14);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(bmp, nullptr);
  ASSERT_NE(snd, nullptr);
  ASSERT_NE(fnt, nullptr);

  EXPECT_EQ(res->get_bmp(kPicture), bmp);
  EXPECT_EQ(res->get_snd(kSample), snd);
  EXPECT_EQ(res->get_fnt(kFont, 14), fnt);
  // Asking for the size already loaded must succeed without replacing the font that was handed
  // out.
  EXPECT_TRUE(res->aquire(kFont, FILE_FNT, 14));
  EXPECT_EQ(res->get_fnt(kFont, 14), fnt);
}

// An entry has one current size, and asking for another makes a new font. Callers may still hold
// the earlier pointer, so the manager must not destroy it at that point.
TEST_F(ResourceManagerTest, AnotherSizeGivesAnotherFontAndTheOldOneStaysUsable) {
  res->add_resource(kFont, FILE_FNT, true, 14);
  ALLEGRO_FONT* small = res->get_fnt(kFont, 14);
  ALLEGRO_FONT* large = res->get_fnt(kFont, 28);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_NE(small, large);
  EXPECT_GT(al_get_font_line_height(large), al_get_font_line_height(small));
  EXPECT_EQ(res->get_fnt(kFont, 28), large);

  // Back at 14 the file is read again; both earlier fonts still draw.
  ALLEGRO_FONT* small_again = res->get_fnt(kFont, 14);
  ASSERT_NE(small_again, nullptr);
  EXPECT_EQ(al_get_font_line_height(small_again), al_get_font_line_height(small));
  EXPECT_GT(ink_of_text(small), 0);
  EXPECT_GT(ink_of_text(large), ink_of_text(small));
  EXPECT_GT(al_get_text_width(small, "Continue Game"), 0);
}

TEST_F(ResourceManagerTest, AskingForTheFontAThousandTimesOpensNoFiles) {
  res->add_resource(kFont, FILE_FNT, true, 14);
  ALLEGRO_FONT* fnt = res->get_fnt(kFont, 14);
  ASSERT_NE(fnt, nullptr);
  // Counted after the first get_fnt, so the file this font keeps open is already included.
  const int before = testsupport::open_fd_count();
  int other_fonts = 0;
  // Differences are counted and checked once, which keeps a failure to one message instead of up
  // to a thousand.
  for (int i = 0; i < 1000; i++)
    if (res->get_fnt(kFont, 14) != fnt) other_fonts++;
  EXPECT_EQ(testsupport::open_fd_count(), before);
  EXPECT_EQ(other_fonts, 0);
  EXPECT_GT(ink_of_text(fnt), 0);

  // The count does see fonts: one at another size holds one more file.
  ASSERT_NE(res->get_fnt(kFont, 20), nullptr);
  EXPECT_EQ(testsupport::open_fd_count(), before + 1);
}

TEST_F(ResourceManagerTest, MissingFontReportsAndGivesTheBuiltInFont) {
  testing::internal::CaptureStdout();
  bool loaded = res->add_resource("fnt/absent.ttf", FILE_FNT, true, 14);
  ALLEGRO_FONT* fnt = res->get_fnt("fnt/absent.ttf", 14);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(loaded);
  EXPECT_EQ(out, "failed loading font\nfailed loading font\n");
  ASSERT_NE(fnt, nullptr);
  EXPECT_GT(al_get_text_width(fnt, "Continue Game"), 0);
  EXPECT_GT(ink_of_text(fnt), 0);

  // One built-in font serves every failed font.
  res->add_resource("fnt/other.ttf", FILE_FNT, false, 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(res->get_fnt("fnt/other.ttf", 10), fnt);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed loading font\n");
}

// Path and kind together make the key: the font path is unknown as a bitmap, and the sample and
// picture are unknown although their files exist. Releasing or removing an unknown entry must do
// nothing.
TEST_F(ResourceManagerTest, UnregisteredPathsGiveNullAndSayNothing) {
  res->add_resource(kFont, FILE_FNT, true, 14);
  testing::internal::CaptureStdout();
  EXPECT_EQ(res->get_bmp(kFont), nullptr);
  EXPECT_EQ(res->get_snd(kSample), nullptr);
  EXPECT_EQ(res->get_fnt("fnt/absent.ttf", 14), nullptr);
  EXPECT_FALSE(res->aquire(kPicture, FILE_BMP, 0));
  res->unaquire(kPicture, FILE_BMP);
  res->remove_resource(kPicture, FILE_BMP);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ResourceManagerTest, RegistrationRules) {
  // Already registered: true, and nothing is loaded even for a missing file.
  EXPECT_FALSE(res->add_resource("gfx/absent.bmp", FILE_BMP, false, 0));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(res->add_resource("gfx/absent.bmp", FILE_BMP, true, 0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  // Registered without loading: the first get loads it.
  EXPECT_FALSE(res->add_resource(kSample, FILE_SND, false, 0));
  EXPECT_NE(res->get_snd(kSample), nullptr);

  // One path, three kinds, three independent entries.
  EXPECT_TRUE(res->add_resource(kFont, FILE_FNT, true, 14));
  EXPECT_FALSE(res->add_resource(kFont, FILE_SND, false, 0));
  // No bitmap is registered under this path, so the removal must leave the font and sound entries
  // alone.
  res->remove_resource(kFont, FILE_BMP);
  EXPECT_NE(res->get_fnt(kFont, 14), nullptr);

  // A type value outside the three kinds is refused without registering anything, so get_bmp still
  // does not know the path.
  EXPECT_FALSE(res->add_resource(kPicture, static_cast<FILE_TYPE>(3), true, 0));
  EXPECT_FALSE(res->aquire(kPicture, static_cast<FILE_TYPE>(3), 0));
  EXPECT_EQ(res->get_bmp(kPicture), nullptr);
}

TEST_F(ResourceManagerTest, RemovedPathsAreForgottenUntilRegisteredAgain) {
  res->add_resource(kFont, FILE_FNT, true, 14);
  res->add_resource(kPicture, FILE_BMP, true, 0);
  ALLEGRO_FONT* fnt = res->get_fnt(kFont, 14);
  ASSERT_NE(fnt, nullptr);
  ASSERT_NE(res->get_bmp(kPicture), nullptr);
  // Taken while both entries are loaded; removing them gives back one descriptor, so the bitmap
  // holds no file open.
  const int fds = testsupport::open_fd_count();

  res->remove_resource(kFont, FILE_FNT);
  res->remove_resource(kPicture, FILE_BMP);
  EXPECT_EQ(testsupport::open_fd_count(), fds - 1);  // the font's file is closed
  EXPECT_EQ(res->get_fnt(kFont, 14), nullptr);
  EXPECT_EQ(res->get_bmp(kPicture), nullptr);

  EXPECT_TRUE(res->add_resource(kFont, FILE_FNT, true, 14));
  EXPECT_TRUE(res->add_resource(kPicture, FILE_BMP, true, 0));
  ALLEGRO_FONT* again = res->get_fnt(kFont, 14);
  ASSERT_NE(again, nullptr);
  EXPECT_GT(ink_of_text(again), 0);
  ALLEGRO_BITMAP* bmp = res->get_bmp(kPicture);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(testsupport::pixel(bmp, 1, 0).r, 255);
}

// Callers may keep a placeholder pointer, so it must survive both a later successful load of the
// same path and the removal of its entry.
TEST_F(ResourceManagerTest, HandedOutPlaceholderStaysValidWhenReplacedOrRemoved) {
  res->add_resource("gfx/late.bmp", FILE_BMP, false, 0);
  testing::internal::CaptureStdout();
  ALLEGRO_BITMAP* placeholder = res->get_bmp("gfx/late.bmp");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(placeholder, nullptr);

  // The file appears only now. A failed entry is tried again on the next request, so get_bmp
  // returns the real 4 x 4 bitmap.
  dir.write_file("gfx/late.bmp", testsupport::bmp_file(4, 4, [](int, int) { return Rgb{0, 0, 255}; }));
  ALLEGRO_BITMAP* bmp = res->get_bmp("gfx/late.bmp");
  ASSERT_NE(bmp, nullptr);
  EXPECT_NE(bmp, placeholder);
  EXPECT_EQ(testsupport::pixel(bmp, 0, 0).b, 255);
  EXPECT_EQ(res->get_bmp("gfx/late.bmp"), bmp);
  // Pixel 5, 5 lies outside the 4 x 4 bitmap but inside the 32 x 32 placeholder, and green tells
  // its yellow from the blue that was loaded.
  EXPECT_EQ(testsupport::pixel(placeholder, 5, 5).g, 255);

  testing::internal::CaptureStdout();
  res->add_resource("gfx/absent.bmp", FILE_BMP, true, 0);
  ALLEGRO_BITMAP* missing = res->get_bmp("gfx/absent.bmp");
  testing::internal::GetCapturedStdout();
  res->remove_resource("gfx/absent.bmp", FILE_BMP);
  EXPECT_EQ(testsupport::pixel(missing, 5, 5).r, 255);
  EXPECT_EQ(testsupport::pixel(missing, 5, 5).g, 255);
}

}  // namespace
