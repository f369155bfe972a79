/*
 * Drives the presenting code with fake screen renderers and checks the picture it leaves in g_fb,
 * the globals that tell what was shown, its lines on stdout and stderr, and the files it writes.
 * The fakes are copies of the real rows whose function pointers read per-row switch arrays, so a
 * test sets switches, calls present_frame and looks at the result. The fixture installs those rows
 * before each test and clears the presenter's global options afterwards, since they would carry
 * over. The PNG reader is tested without the fixture, on files made here with libpng and on
 * damaged ones.
 */
#include "screens/present.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cartridge/rom.h"
#include "host/fatal.h"
#include "host/frame.h"
#include "host/game_memory.h"
#include "screens/screens.h"
#include "services/settings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The real screen order with each renderer replaced by one the test switches on; the
// pre-race row keeps its own test of the flag.
bool s_active[16];
// What fake_test gives for an active row; fake_draw puts the number it receives into bits 8 to 15
// of each pixel, so a test can see that it was passed on.
int s_number[16];
bool s_fail[16];
int s_hd_mode[16];   // 0 none, 1 gives the picture back, 2 gives it back wrong

// The row index is a template argument because the renderer rows hold plain function pointers,
// which carry no data: each row needs its own instance to find its slot in the switch arrays.
template <int I>
int fake_test(int) {
  // Number 0 is a valid active screen, so inactive has to be negative.
  return s_active[I] ? s_number[I] : -1;
}
template <int I>
void fake_draw(int n, uint32_t* picture) {
  if (s_fail[I]) port_fatal("boom");
  // The colour tells row, number and position apart: row 10 with number 0 gives 0xFF0A002C at
  // pixel 300, as 300 & 0xFF is 0x2C.
  for (int i = 0; i < k_picture_pixels; i++) picture[i] = 0xFF000000u | uint32_t(I << 16 | n << 8 | (i & 0xFF));
}
// Enlarges by repeating each picture pixel as a k by k block. In mode 2 the comparison adds an XOR
// with 1 at x == 0, which flips the lowest blue bit in the first column of every HD row.
template <int I>
int fake_hd(const uint32_t* picture, uint32_t* hd, int k) {
  // Zero tells the caller that no HD picture was made; hd is left untouched.
  if (s_hd_mode[I] == 0) return 0;
  for (int y = 0; y < k * k_picture_height; y++)
    for (int x = 0; x < k * k_picture_width; x++)
      hd[y * k * k_picture_width + x] = picture[(y / k) * k_picture_width + x / k] ^ (s_hd_mode[I] == 2 && x == 0);
  return 1;
}

// Expands the index pack into one table of function pointers per kind, then puts them into copies
// of the real rows. Names, labels and check lengths stay real, so the expected texts are those of
// the real screens.
template <int... I>
std::vector<ScreenRenderer> fake_order(std::integer_sequence<int, I...>) {
  static int (*const tests[])(int) = {fake_test<I>...};
  static void (*const draws[])(int, uint32_t*) = {fake_draw<I>...};
  static int (*const hds[])(const uint32_t*, uint32_t*, int) = {fake_hd<I>...};
  int count = 0;
  const ScreenRenderer* const* real = present_screen_order(&count);
  std::vector<ScreenRenderer> rows;
  for (int i = 0; i < count; i++) rows.push_back(*real[i]);
  for (int i = 0; i < count && i < int(sizeof...(I)); i++) {
    // Row 0 keeps the real test, which answers to the flag given to present_frame. The later row
    // that is also named "race_start" gets a fake and ignores that flag.
    if (i > 0) rows[size_t(i)].active = tests[i];
    rows[size_t(i)].draw = draws[i];
    // Replaced only where the real row has an HD renderer, so a null pointer still means a screen
    // without one.
    if (rows[size_t(i)].draw_hd) rows[size_t(i)].draw_hd = hds[i];
  }
  return rows;
}

// Gives the first match, so for the doubled name "race_start" it finds row 0. The menu row has a
// null name and can't be found here; tests reach it as the last row.
int index_of(const std::vector<ScreenRenderer>& rows, const char* name) {
  for (size_t i = 0; i < rows.size(); i++)
    if (rows[i].name && std::strcmp(rows[i].name, name) == 0) return int(i);
  return -1;
}

// A file that can't be opened gives an empty result, not a failure; the shots test relies on this
// to see that a picture was not written.
Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep the compiler from reading this as a function declaration.
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The names are fixed, so each test needs its own to keep clear of the others' files.
std::string temp_path(const char* name) { return std::string(ZORVEK_BINARY_DIR) + "/present_test_" + name; }

bool s_rect_on;
// The callback handed over in PresentWindow. Its rectangle is twice the picture's size, 512x448
// against 256x224, which limits the HD factor to 2.
bool game_rect(SDL_Rect* rect) {
  if (!s_rect_on) return false;
  *rect = SDL_Rect{0, 0, 512, 448};
  return true;
}

class Present : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(s_active, 0, sizeof s_active);
    std::memset(s_fail, 0, sizeof s_fail);
    std::memset(s_number, 0, sizeof s_number);
    std::memset(s_hd_mode, 0, sizeof s_hd_mode);
    rows_ = fake_order(std::make_integer_sequence<int, 12>());
    order_.clear();
    // order_ points into rows_, so rows_ must be complete first and must not grow or be reassigned
    // while the presenter holds the list.
    for (const ScreenRenderer& row : rows_) order_.push_back(&row);
    present_use_screens(order_.data(), int(order_.size()));
    saved_release_ = g_rom_release;
    g_rom_release = k_release_usa;
    g_frame_count = 0;
    std::memset(g_ram, 0, k_ram_size);
    saved_scale_ = settings_current()->internal_scale;
  }
  void TearDown() override {
    // The installed list points into this fixture object, which is destroyed after the test, so it
    // has to be withdrawn here.
    present_use_screens(nullptr, 0);
    present_set_shot(0, nullptr);
    present_set_shots(0, 0, 1, nullptr);
    present_set_compare(0, nullptr);
    present_set_hd_check(0);
    present_set_window(PresentWindow{});
    // Comes before the renderer is destroyed, so that the presenter lets go of it and its texture
    // first.
    present_detach();
    g_rom_release = saved_release_;
    settings_current()->internal_scale = saved_scale_;
    // SDL frees a renderer's textures along with it, so texture_ has no destroy call of its own.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // A headless window three times the picture's size with SDL's software renderer and
  // the plain picture's texture, as the refresh loop makes them.
  void open_window() {
    // An ASSERT_ macro returns from the function it stands in, so this helper must return void,
    // and a failure here leaves the helper only.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, 768, 672, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr);
    // SDL picks a render driver by index, so the software one is looked up by name. If there is
    // none, renderer_ stays null and the assertion below reports it.
    for (int i = 0; i < SDL_GetNumRenderDrivers(); i++) {
      SDL_RendererInfo info;
      SDL_GetRenderDriverInfo(i, &info);
      if (std::strcmp(info.name, "software") == 0) renderer_ = SDL_CreateRenderer(window_, i, 0);
    }
    ASSERT_NE(renderer_, nullptr);
    // With whole-number scaling, 768x672 holds the 256x224 picture exactly 3 times each way with
    // no border; the window check's "scale 3x3 at (0,0)" depends on that.
    SDL_RenderSetLogicalSize(renderer_, 256, 224);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256, 224);
    present_attach(renderer_, texture_);
  }

  // Only switches a row on. A test that changes screens has to clear s_active itself.
  void activate(const char* name, int number = 0) {
    int i = index_of(rows_, name);
    ASSERT_GE(i, 0) << name;
    s_active[i] = true;
    s_number[i] = number;
  }

  std::vector<ScreenRenderer> rows_;
  std::vector<const ScreenRenderer*> order_;
  uint32_t saved_release_ = 0;
  int saved_scale_ = 1;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

TEST_F(Present, NothingMatchingGivesABlackPicture) {
  // A colour that is neither black nor opaque, so any pixel present_frame failed to clear would
  // show.
  for (uint32_t& p : g_fb) p = 0x12345678;
  present_frame(0);
  EXPECT_STREQ(g_screen_shown, "none");
  EXPECT_FALSE(g_texture_shown);
  for (uint32_t p : g_fb) ASSERT_EQ(p, 0xFF000000u);
}

// Several screens are active at once and the earliest row must win: "ending" is row 1 and beats
// "credits" at row 2. With the flag at 1, row 0 beats them all although no fake was switched on
// for it.
TEST_F(Present, TheFirstScreenInOrderDraws) {
  const struct {
    std::vector<const char*> active;
    int pre_race;
    const char* shown;
  } cases[] = {
      {{"ending", "credits", "intro", "shop", "race"}, 0, "ending"},
      {{"credits", "results", "race"}, 0, "credits"},
      {{"intro", "title"}, 1, "race_start"},
      {{"intro", "title"}, 0, "intro"},
      {{"shop", "ticker"}, 0, "shop"},
      {{"ticker", "race"}, 0, "ticker"},
  };
  for (const auto& c : cases) {
    std::memset(s_active, 0, sizeof s_active);
    for (const char* name : c.active) activate(name);
    present_frame(c.pre_race);
    EXPECT_STREQ(g_screen_shown, c.shown);
    EXPECT_TRUE(g_texture_shown);
  }
  // The menus come last and are named by their number.
  std::memset(s_active, 0, sizeof s_active);
  s_active[rows_.size() - 1] = true;
  s_number[rows_.size() - 1] = 3;
  present_frame(0);
  EXPECT_STREQ(g_screen_shown, "options");
  // Row 11 with number 3 draws 0xFF0B0300 at pixel 0, so this shows that the number reached the
  // renderer.
  EXPECT_EQ(g_fb[0] >> 8 & 0xFF, 3u);
}

// Each renderer's record sits in its place in the order with the name the output uses
// and the label of the release guard's note; the HD screens carry their check lengths.
TEST_F(Present, TheOrderListsEveryRendererRecord) {
  const struct {
    const ScreenRenderer* record;
    const char* name;
    const char* label;
    uint32_t hd_check_frames;   // 0: no HD picture
  } order[] = {
      {&k_race_start_screen, "race_start", "the pre-race screen", 0},
      {&k_ending_screen, "ending", "the ending or credits", 0},
      {&k_credits_screen, "credits", "the ending or credits", 0},
      {&k_race_start_screen_after_nmi, "race_start", "the pre-race screen", 0},
      {&k_intro_screen, "intro", "the intro", 1200},
      {&k_title_screen, "title", "the title", 2600},
      {&k_results_screen, "results", "the results", 0},
      {&k_champ_screen, "champ", "the championship screen", 0},
      {&k_shop_screen, "shop", "the shop", 0},
      {&k_ticker_screen, "ticker", "the ticker", 600},
      {&k_race_screen, "race", "the race", 300},
      {&k_menu_screen, nullptr, nullptr, 0},
  };
  int count = 0;
  // The fixture has already installed the fakes, yet the real records' addresses are expected:
  // present_screen_order must not follow present_use_screens.
  const ScreenRenderer* const* real = present_screen_order(&count);
  ASSERT_EQ(count, int(std::size(order)));
  for (int i = 0; i < count; i++) {
    const ScreenRenderer& r = *real[i];
    EXPECT_EQ(real[i], order[i].record) << i;
    // EXPECT_STREQ takes two null pointers as equal, which the nameless menu row needs.
    EXPECT_STREQ(r.name, order[i].name) << i;
    EXPECT_STREQ(r.label, order[i].label) << i;
    EXPECT_EQ(r.draw_hd != nullptr, order[i].hd_check_frames != 0) << i;
    EXPECT_EQ(r.hd_check_frames, order[i].hd_check_frames) << i;
  }
}

// The same failing draw ends the program on the USA release, but on another release it costs only
// that picture: the screen stays black, the name is "none" and the program runs on.
TEST_F(Present, AnotherReleaseSkipsAPictureThatMeetsAUsaFact) {
  activate("shop");
  s_fail[index_of(rows_, "shop")] = true;
  // The call runs in a child process, so its exit leaves this process to carry on with the Europe
  // case.
  EXPECT_EXIT(present_frame(0), testing::ExitedWithCode(1), "FATAL \\(frame 0\\): boom");
  g_rom_release = k_release_europe;
  g_frame_count = 7;
  testing::internal::CaptureStderr();
  present_frame(0);
  present_frame(0);
  std::string err = testing::internal::GetCapturedStderr();
  // Two frames were presented but one line is expected: the note is not repeated for the same
  // screen.
  EXPECT_EQ(err, "release Europe: the shop not drawn (frame 7, a fact measured on the USA cartridge: boom)\n");
  EXPECT_STREQ(g_screen_shown, "none");
  EXPECT_EQ(g_fb[100], 0xFF000000u);
  // The next screen draws as usual.
  s_fail[index_of(rows_, "shop")] = false;
  present_frame(0);
  EXPECT_STREQ(g_screen_shown, "shop");
}

// The height limit is rounded to the nearest multiple of 224, not down: 335 / 224 is just under
// 1.5 and gives 1, while 336 / 224 is 1.5 and gives 2. The smaller of that and the setting counts,
// so scale 3 at height 1120, which has room for 5, stays 3.
TEST_F(Present, HdFactorIsTheSettingLimitedByTheGameRectangle) {
  const struct {
    int scale, height, k;
  } cases[] = {{4, 448, 2}, {1, 448, 1}, {8, 700, 3}, {3, 1120, 3}, {2, 224, 1}, {8, 335, 1}, {8, 336, 2}};
  for (const auto& c : cases) EXPECT_EQ(present_hd_factor(c.scale, c.height), c.k) << c.scale << " " << c.height;
}

TEST_F(Present, TheHdPictureIsShownOnlyForTheUsaReleaseAndAScaleAboveOne) {
  open_window();
  s_rect_on = true;
  PresentWindow w{};
  w.game_rect = game_rect;
  present_set_window(w);
  activate("title");
  s_hd_mode[index_of(rows_, "title")] = 1;
  settings_current()->internal_scale = 4;
  present_frame(0);
  EXPECT_EQ(g_hd_k, 2);
  ASSERT_NE(g_hd_tex, nullptr);
  EXPECT_EQ(g_present_tex, g_hd_tex);
  // Picture pixel (7, 5) starts its 2x2 block at HD column 14, row 10, and an HD row is 512 pixels
  // wide.
  EXPECT_EQ(g_hd[2 * 512 * 5 + 2 * 7], g_fb[5 * 256 + 7]);

  settings_current()->internal_scale = 1;
  present_frame(0);
  EXPECT_EQ(g_present_tex, texture_);
  settings_current()->internal_scale = 4;
  g_rom_release = k_release_europe;
  present_frame(0);
  EXPECT_EQ(g_present_tex, texture_);
  // SetUp doesn't reset this switch, so the test turns it off itself.
  s_rect_on = false;
}

TEST_F(Present, BmpIsBottomUpBgr) {
  // The product wraps at 32 bits and the shift leaves 24, so the pattern fills the three colour
  // bytes and never reaches alpha.
  for (int i = 0; i < k_picture_pixels; i++) g_fb[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  std::string path = temp_path("picture.bmp");
  write_picture_bmp(path.c_str());
  Bytes bmp = read_file(path);
  // 54 header bytes and 256 * 224 * 3 = 172032 of pixels. A row is 768 bytes, already a multiple
  // of 4, so it needs no padding.
  ASSERT_EQ(bmp.size(), 172086u);
  // Reads four bytes, lowest first. The top byte is widened to unsigned before its shift, as
  // shifting it by 24 as an int could reach the sign bit.
  auto u32 = [&](size_t at) { return uint32_t(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | uint32_t(bmp[at + 3]) << 24); };
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(u32(2), 172086u);
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 256u);
  // A positive height in a BMP header means that the rows are stored from the bottom up.
  EXPECT_EQ(u32(22), 224u);
  EXPECT_EQ(bmp[26] | bmp[27] << 8, 1);
  EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);
  EXPECT_EQ(u32(30), 0u);
  EXPECT_EQ(u32(34), 172032u);
  for (int x = 0; x < 256; x++) {
    // The first stored row is therefore the picture's last, row 223.
    uint32_t p = g_fb[223 * 256 + x];
    ASSERT_EQ(bmp[54 + 3 * x], uint8_t(p)) << x;
    ASSERT_EQ(bmp[55 + 3 * x], uint8_t(p >> 8)) << x;
    ASSERT_EQ(bmp[56 + 3 * x], uint8_t(p >> 16)) << x;
  }
  std::remove(path.c_str());
  EXPECT_EXIT(write_picture_bmp("/nonexistent-folder/p.bmp"), testing::ExitedWithCode(1),
              "failed to open screenshot path for writing");
}

TEST_F(Present, ShotPrintsTheHashAndChecksTheWindow) {
  // The expected brightness is 3, so the 0x80 bit must not be counted in.
  g_ram[0x019B] = 0x83;
  g_frame_count = 5;
  std::string path = temp_path("shot.bmp");
  std::remove(path.c_str());
  present_set_shot(5, "-");
  testing::internal::CaptureStdout();
  present_frame(0);
  std::string out = testing::internal::GetCapturedStdout();
  // This is the hash of an all-black picture, the same value PictureHashCoversColourNotAlpha
  // expects.
  EXPECT_EQ(out,
            "frame 5 picture hash 815bb645bc46a325 brightness 3 drawn none\n"
            "window check: unavailable (no renderer)\n");

  // In a window three times the size, every game pixel's block matches.
  open_window();
  activate("results");
  present_set_shot(5, path.c_str());
  testing::internal::CaptureStdout();
  present_frame(0);
  out = testing::internal::GetCapturedStdout();
  char hash_line[96];
  // Built after present_frame because the hash is taken from the picture that call left in g_fb.
  std::snprintf(hash_line, sizeof hash_line, "frame 5 picture hash %016llx brightness 3 drawn results\n",
                (unsigned long long)present_picture_hash(g_fb));
  EXPECT_EQ(out, std::string(hash_line) + "window check: scale 3x3 at (0,0), 0 mismatched game pixels\n");
  EXPECT_EQ(read_file(path).size(), 172086u);
  std::remove(path.c_str());
  g_frame_count = 6;   // another refresh: no shot
  testing::internal::CaptureStdout();
  present_frame(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Present, PictureHashCoversColourNotAlpha) {
  std::vector<uint32_t> a(k_picture_pixels, 0xFF000000u);
  uint64_t black = present_picture_hash(a.data());
  EXPECT_EQ(black, 0x815bb645bc46a325ull);
  // Only alpha changes here, so the hash must stay; the next change is a single step of blue and
  // must alter it.
  a[1000] = 0x00000000u;
  EXPECT_EQ(present_picture_hash(a.data()), black);
  a[1000] = 0xFF000001u;
  EXPECT_NE(present_picture_hash(a.data()), black);
}

TEST_F(Present, CompareCountsThePixelsThatDifferFromThePng) {
  std::string png = temp_path("reference.png");
  std::vector<uint32_t> reference(k_picture_pixels, 0xFF000000u);
  ASSERT_TRUE(present_write_picture_png(png.c_str(), reference.data(), 256, 224));
  present_set_compare(2, png.c_str());
  g_frame_count = 2;
  testing::internal::CaptureStdout();
  present_frame(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "frame 2 drawn none compared 57344 of 57344 pixels with the reference: 0 differ\n");
  // Differences of a full red and of one step of green count alike. The position is reported as
  // x,y, and row 7 comes before row 9, hence "first at 5,7".
  reference[7 * 256 + 5] = 0xFFFF0000u;
  reference[9 * 256 + 1] = 0xFF000100u;
  ASSERT_TRUE(present_write_picture_png(png.c_str(), reference.data(), 256, 224));
  testing::internal::CaptureStdout();
  // The file was rewritten under the same path without another present_set_compare, so the
  // reference has to be read afresh for each compared frame.
  present_frame(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "frame 2 drawn none compared 57344 of 57344 pixels with the reference: 2 differ (first at 5,7)\n");
  ASSERT_TRUE(present_write_picture_png(png.c_str(), reference.data(), 16, 16));
  EXPECT_EXIT(present_frame(0), testing::ExitedWithCode(1), "--compare: the reference picture is not 256x224");
  // Needs its own buffer, as reference holds just 224 rows and a picture of 225 would read past
  // its end.
  std::vector<uint32_t> taller(256 * 225, 0xFF000000u);
  ASSERT_TRUE(present_write_picture_png(png.c_str(), taller.data(), 256, 225));
  EXPECT_EXIT(present_frame(0), testing::ExitedWithCode(1), "--compare: the reference picture is not 256x224");
  ASSERT_TRUE(present_write_picture_png(png.c_str(), reference.data(), 256, 224));
  Bytes whole = read_file(png);
  // The first half keeps the header with the right size, so the failure must come from the image
  // data.
  write_file(png, Bytes(whole.begin(), whole.begin() + long(whole.size() / 2)));
  EXPECT_EXIT(present_frame(0), testing::ExitedWithCode(1), "--compare: cannot read the reference picture");
  std::remove(png.c_str());
  EXPECT_EXIT(present_frame(0), testing::ExitedWithCode(1), "--compare: cannot read the reference picture");
}

// A picture of every PNG kind the reader turns into 8-bit RGB, written with libpng.
// Pixel (x, y) is RGB (x, y, x ^ y), grey x + y, or palette entry (x + 2y) & $FF; 16-bit
// samples carry the 8-bit value in their high byte, and alpha is dropped.
struct PngKind {
  const char* name;
  // depth has to be 8 or 16: write_png divides it by 8 to get the bytes per sample, and a smaller
  // depth would give 0.
  int color, depth, interlace;
};

int png_channels(int color) {
  switch (color) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// The sample for channel c, wrapped to 8 bits: RGB at (3, 5) is 3, 5, 6. The alpha channel gets x
// * y, which the expected pictures leave out.
uint8_t png_value(int color, int x, int y, int c) {
  if (color == PNG_COLOR_TYPE_PALETTE) return uint8_t(x + 2 * y);
  if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) return c == 0 ? uint8_t(x + y) : uint8_t(x * y);
  return c == 0 ? uint8_t(x) : c == 1 ? uint8_t(y) : c == 2 ? uint8_t(x ^ y) : uint8_t(x * y);
}

// The three values differ for every index, so swapped channels would show: entry 1 is (1, 254,
// 91).
void palette_entry(int i, uint8_t rgb[3]) {
  rgb[0] = uint8_t(i);
  rgb[1] = uint8_t(255 - i);
  rgb[2] = uint8_t(i ^ 0x5A);
}

// `rows` false writes the header alone.
void write_png(const std::string& path, uint32_t w, uint32_t h, const PngKind& k, bool rows = true) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, k.depth, k.color, k.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (k.color == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[256];
    for (int i = 0; i < 256; i++) {
      uint8_t rgb[3];
      palette_entry(i, rgb);
      palette[i] = {rgb[0], rgb[1], rgb[2]};
    }
    png_set_PLTE(png, info, palette, 256);
    // Makes entries 0 to 2 fully or partly transparent. The expected picture still has their plain
    // palette colours, so the reader must not blend them or turn them black.
    png_byte alpha[3] = {0, 128, 7};
    png_set_tRNS(png, info, alpha, 3, nullptr);
  }
  png_write_info(png, info);
  if (rows) {
    int channels = png_channels(k.color), bytes = k.depth / 8;
    std::vector<png_byte> row(w * size_t(channels * bytes));
    // Gives 7 passes for Adam7 and 1 otherwise. Every pass must be given all the full rows; libpng
    // picks out the pixels that belong to it.
    int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; pass++)
      for (uint32_t y = 0; y < h; y++) {
        for (uint32_t x = 0; x < w; x++)
          for (int c = 0; c < channels; c++) {
            png_byte* p = &row[(x * size_t(channels) + size_t(c)) * size_t(bytes)];
            p[0] = png_value(k.color, int(x), int(y), c);
            // PNG stores the high byte first. The low byte is not zero so that rounding would
            // show: 0x00A5 has to be read as 0, not as 1.
            if (bytes == 2) p[1] = 0xA5;
          }
        png_write_row(png, row.data());
      }
    // libpng raises an error when a file is ended without image data, so a file of the header
    // alone skips this call.
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

TEST(PresentReadPng, EveryKindOfPictureAsRgb) {
  const PngKind kinds[] = {
      {"RGB", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE},
      {"RGBA, 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, PNG_INTERLACE_NONE},
      {"grey", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE},
      {"grey and alpha, 16-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16, PNG_INTERLACE_NONE},
      {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE},
      {"RGB, interlaced", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7},
  };
  std::string path = temp_path("kind.png");
  for (const PngKind& k : kinds) {
    SCOPED_TRACE(k.name);
    write_png(path, 256, 224, k);
    // Filled with a nonzero byte so that parts the reader leaves unwritten don't pass for black.
    Bytes rgb(256 * 224 * 3, 0xEE);
    ASSERT_EQ(present_read_png(path.c_str(), rgb.data(), 256, 224), k_png_read);
    Bytes expected;
    for (int y = 0; y < 224; y++)
      for (int x = 0; x < 256; x++) {
        uint8_t e[3];
        if (k.color == PNG_COLOR_TYPE_PALETTE) {
          palette_entry(png_value(k.color, x, y, 0), e);
        } else if (png_channels(k.color) <= 2) {
          e[0] = e[1] = e[2] = png_value(k.color, x, y, 0);
        } else {
          for (int c = 0; c < 3; c++) e[c] = png_value(k.color, x, y, c);
        }
        expected.insert(expected.end(), e, e + 3);
      }
    EXPECT_EQ(rgb, expected);
  }
  std::remove(path.c_str());
}

TEST(PresentReadPng, OnlyAWholePictureOfTheWantedSize) {
  const PngKind rgb_kind = {"RGB", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE};
  std::string path = temp_path("made.png");
  auto made = [&](uint32_t w, uint32_t h, bool rows = true) {
    write_png(path, w, h, rgb_kind, rows);
    return read_file(path);
  };
  Bytes whole = made(256, 224);
  // 8 bytes of signature and 25 of header chunk: length 4, type 4, data 13, checksum 4.
  Bytes head(whole.begin(), whole.begin() + 33);   // the signature and the header chunk
  // A chunk that says it holds nearly 2 GiB.
  Bytes huge_chunk = head;
  huge_chunk.insert(huge_chunk.end(), {0x7F, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't', 'a', 'b', 'c'});
  struct Case { const char* name; Bytes file; int result; };
  // The size is judged from the header, before any image data: the lone 100000x100000 header gives
  // "other size", while a lone header of the right size passes that step and is unreadable for
  // want of data. One column or one row too many is enough to be refused.
  const Case cases[] = {
      {"smaller", made(16, 16), k_png_other_size},
      {"one column wider", made(257, 224), k_png_other_size},
      {"one row taller", made(256, 225), k_png_other_size},
      {"a header of 100000x100000 alone", made(100000, 100000, false), k_png_other_size},
      {"cut in its image data", Bytes(whole.begin(), whole.begin() + long(whole.size() / 2)), k_png_unreadable},
      {"cut after its header", head, k_png_unreadable},
      {"a chunk far beyond the limit", huge_chunk, k_png_unreadable},
      {"no PNG", Bytes{'B', 'M', 0, 0, 0, 0}, k_png_unreadable},
      {"empty", Bytes{}, k_png_unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(path, c.file);
    Bytes rgb(256 * 224 * 3);
    EXPECT_EQ(present_read_png(path.c_str(), rgb.data(), 256, 224), c.result);
  }
  std::remove(path.c_str());
  Bytes rgb(256 * 224 * 3);
  EXPECT_EQ(present_read_png(path.c_str(), rgb.data(), 256, 224), k_png_unreadable);
}

TEST_F(Present, ShotsWriteEveryNthPictureInTheirRange) {
  std::string folder = temp_path("shots");
  // The folder outlives the test, and the checks below take an empty read as proof that nothing
  // was written, so files from an earlier run must go first.
  std::remove((folder + "/port_00002.bmp").c_str());
  std::remove((folder + "/port_00003.bmp").c_str());
  std::remove((folder + "/port_00004.bmp").c_str());
  std::remove((folder + "/port_00006.bmp").c_str());
  ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
  // From 2 to 5 in steps of 2 gives frames 2 and 4: 3 falls between the steps and 6 lies past the
  // end.
  present_set_shots(2, 5, 2, folder.c_str());
  for (uint32_t f = 0; f < 8; f++) {
    g_frame_count = f;
    present_frame(0);
  }
  EXPECT_EQ(read_file(folder + "/port_00002.bmp").size(), 172086u);
  EXPECT_EQ(read_file(folder + "/port_00004.bmp").size(), 172086u);
  EXPECT_TRUE(read_file(folder + "/port_00003.bmp").empty());
  EXPECT_TRUE(read_file(folder + "/port_00006.bmp").empty());
}

TEST_F(Present, HdCheckReportsMismatchesAndTheCheckedFrames) {
  activate("race");
  s_hd_mode[index_of(rows_, "race")] = 1;
  present_set_hd_check(2);
  testing::internal::CaptureStdout();
  // 300 is the race row's own check length, copied from the real record, so the summary is due on
  // the last call. g_frame_count stays 0 throughout, so the presented frames themselves are
  // counted.
  for (int f = 0; f < 300; f++) present_frame(0);
  std::string out = testing::internal::GetCapturedStdout();
  // Searched for, not compared whole, because the time line holds a measured value that changes
  // from run to run.
  EXPECT_NE(out.find("hd check: 300 race frames at 2x give the picture back\n"), std::string::npos) << out;
  EXPECT_NE(out.find("hd check time: race at 2x, "), std::string::npos) << out;
  EXPECT_EQ(out.find("mismatch"), std::string::npos);

  std::memset(s_active, 0, sizeof s_active);
  activate("ticker");
  s_hd_mode[index_of(rows_, "ticker")] = 2;
  g_frame_count = 9;
  testing::internal::CaptureStdout();
  present_frame(0);
  // The fake spoils 448 HD pixels at 2x, one in each HD row, but 224 are expected: one for each
  // picture row. A single frame is short of the ticker's 600, so no summary follows.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hd check mismatch: frame 9, 224 pixels\n");
}

}  // namespace
