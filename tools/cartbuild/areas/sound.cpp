// The sound driver's block and the eight sound sets: songs, instruments and samples of
// our own making. The samples are waveforms generated here and compressed to the sound
// chip's 4-bit BRR blocks by the encoder below; the songs use every pattern command the
// player knows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "../cart_image.h"

namespace {

constexpr uint32_t k_driver_at = 0x86E478;
constexpr uint32_t k_set_table_at = 0x86EFAB;
constexpr uint32_t k_descriptors_at = 0x86EFC0;   // bank $86, between the set table and $86:F40B
constexpr uint32_t k_data_at = 0x8B8000;          // packed set blocks and samples

// ---- BRR ----------------------------------------------------------------------------

struct BrrHistory {
  int p1 = 0, p2 = 0;
};

// The chip's reconstruction of one nibble: the shifted value plus the filter's share
// of the last two samples, clamped to 16 bits.
int brr_decode_one(int nibble, int shift, int filter, const BrrHistory& h) {
  int v = shift > 12 ? (nibble < 0 ? -2048 : 0) : (nibble * (1 << shift)) >> 1;
  switch (filter) {
    case 1: v += h.p1 + ((-h.p1) >> 4); break;
    case 2: v += 2 * h.p1 + ((-3 * h.p1) >> 5) - h.p2 + (h.p2 >> 4); break;
    case 3: v += 2 * h.p1 + ((-13 * h.p1) >> 6) - h.p2 + ((3 * h.p2) >> 4); break;
    default: break;
  }
  return v < -32768 ? -32768 : v > 32767 ? 32767 : v;
}

// Encodes one block of 16 samples: every filter (only filter 0 where the block must
// decode on its own) and shift is tried, each nibble the closest the chip can rebuild,
// and the pair with the least squared error wins. `h` follows the decoded samples.
std::vector<uint8_t> brr_block(const int16_t* x, BrrHistory& h, bool standalone, uint8_t flags) {
  double best_error = -1;
  std::vector<uint8_t> best;
  BrrHistory best_h;
  for (int filter = 0; filter < (standalone ? 1 : 4); filter++) {
    for (int shift = 0; shift <= 12; shift++) {
      BrrHistory t = h;
      std::vector<uint8_t> block(9, 0);
      block[0] = uint8_t(shift << 4 | filter << 2 | flags);
      double error = 0;
      for (int k = 0; k < 16; k++) {
        int chosen = 0, chosen_v = 0;
        double chosen_e = -1;
        for (int n = -8; n <= 7; n++) {
          int v = brr_decode_one(n, shift, filter, t);
          double e = double(v - x[k]) * double(v - x[k]);
          if (chosen_e < 0 || e < chosen_e) {
            chosen_e = e;
            chosen = n;
            chosen_v = v;
          }
        }
        error += chosen_e;
        block[1 + k / 2] |= uint8_t((k & 1) ? (chosen & 15) : (chosen & 15) << 4);
        t.p2 = t.p1;
        t.p1 = chosen_v;
      }
      if (best_error < 0 || error < best_error) {
        best_error = error;
        best = block;
        best_h = t;
      }
    }
  }
  h = best_h;
  return best;
}

// A sample as the set stores it: the 2-byte loop offset, then the BRR blocks. The PCM
// is padded with zeros to whole blocks; `loop_block` < 0 means a one-shot sample.
std::vector<uint8_t> brr_sample(std::vector<int16_t> pcm, int loop_block) {
  while (pcm.size() % 16) pcm.push_back(0);
  size_t blocks = pcm.size() / 16;
  uint16_t loop_offset = uint16_t(loop_block < 0 ? 0 : 9 * loop_block);
  std::vector<uint8_t> out = {uint8_t(loop_offset), uint8_t(loop_offset >> 8)};
  BrrHistory h;
  for (size_t b = 0; b < blocks; b++) {
    uint8_t flags = 0;
    if (b + 1 == blocks) flags = loop_block < 0 ? 1 : 3;
    bool standalone = b == 0 || int(b) == loop_block;
    std::vector<uint8_t> block = brr_block(pcm.data() + 16 * b, h, standalone, flags);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

// ---- waveforms ------------------------------------------------------------------------

constexpr double k_pi = 3.14159265358979323846;

int16_t clip16(double v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : std::lround(v)); }

// One cycle of a sine over 64 samples: 500 Hz at the chip's own rate.
std::vector<int16_t> sine_cycle() {
  std::vector<int16_t> s(64);
  for (int i = 0; i < 64; i++) s[size_t(i)] = clip16(12000 * std::sin(2 * k_pi * i / 64));
  return s;
}

// One cycle of a rounded saw over 64 samples, for the bass.
std::vector<int16_t> saw_cycle() {
  std::vector<int16_t> s(64);
  for (int i = 0; i < 64; i++) {
    double t = i / 64.0;
    s[size_t(i)] = clip16(10000 * (2 * t - 1) * (1 - std::pow(2 * t - 1, 8)));
  }
  return s;
}

// A snare: noise from a fixed generator under a fast exponential fall.
std::vector<int16_t> noise_hit() {
  std::vector<int16_t> s(1024);
  uint32_t state = 0x2545F491u;
  for (size_t i = 0; i < s.size(); i++) {
    state = state * 1664525u + 1013904223u;
    double n = double(int32_t(state) >> 16) / 32768.0;
    s[i] = clip16(14000 * n * std::exp(-double(i) / 180.0));
  }
  return s;
}

// A kick: a sine whose pitch falls, under a slower fall.
std::vector<int16_t> kick() {
  std::vector<int16_t> s(2048);
  double phase = 0;
  for (size_t i = 0; i < s.size(); i++) {
    double f = 0.004 + 0.03 * std::exp(-double(i) / 150.0);
    phase += 2 * k_pi * f;
    s[i] = clip16(16000 * std::sin(phase) * std::exp(-double(i) / 700.0));
  }
  return s;
}

// The menus' click: a short high burst.
std::vector<int16_t> click() {
  std::vector<int16_t> s(256);
  for (size_t i = 0; i < s.size(); i++)
    s[i] = clip16(15000 * std::sin(2 * k_pi * double(i) / 8.0) * std::exp(-double(i) / 40.0));
  return s;
}

// The engine: a pulse of 32 samples, looped.
std::vector<int16_t> engine_pulse() {
  std::vector<int16_t> s(32);
  for (int i = 0; i < 32; i++) s[size_t(i)] = int16_t(i < 10 ? 9000 : i < 16 ? -3000 : -5000 + 200 * (i - 16));
  return s;
}

// A pad: two blocks of attack (a rising sine) then a looped body of two cycles of a
// softer wave, so the loop starts after the sample's start.
std::vector<int16_t> pad() {
  std::vector<int16_t> s(96);
  for (int i = 0; i < 96; i++) {
    double a = i < 32 ? i / 32.0 : 1.0;
    double w = std::sin(2 * k_pi * i / 32) + 0.3 * std::sin(6 * k_pi * i / 32);
    s[size_t(i)] = clip16(9000 * a * w);
  }
  return s;
}

// ---- songs ------------------------------------------------------------------------------

// A pattern written with the commands' own names.
struct Pattern {
  std::vector<uint8_t> b;
  Pattern& note(int n, int wait) { return add({uint8_t(n), uint8_t(wait)}); }
  Pattern& rest(int wait) { return add({0x00, uint8_t(wait)}); }
  Pattern& drum(int instrument, int wait) { return add({uint8_t(0x80 | instrument), uint8_t(wait)}); }
  Pattern& inst(int instrument) { return add({uint8_t(0xA0 | instrument)}); }
  Pattern& vel(int entry) { return add({uint8_t(0xC0 | entry)}); }
  Pattern& letgo(int wait) { return add({0xE8, uint8_t(wait)}); }
  Pattern& add(std::initializer_list<uint8_t> bytes) {
    b.insert(b.end(), bytes);
    return *this;
  }
  std::vector<uint8_t> end() const {
    std::vector<uint8_t> out = b;
    out.push_back(0xFF);
    return out;
  }
};

// One song: each channel's order list names patterns by their index in `patterns`.
struct Song {
  uint8_t tempo;
  uint8_t loop_order;   // $7F: no loop
  uint16_t pitch_base;
  std::vector<std::vector<int>> orders;   // one list per channel, all of one length
  std::vector<std::vector<uint8_t>> patterns;
};

std::vector<uint8_t> song_bytes(const Song& s) {
  size_t channels = s.orders.size();
  size_t length = channels ? s.orders[0].size() : 0;
  size_t patterns_at = 12 + 2 * channels * (length + 1);
  std::vector<size_t> pattern_at;
  size_t at = patterns_at;
  for (const auto& p : s.patterns) {
    pattern_at.push_back(at);
    at += p.size();
  }
  std::vector<uint8_t> out = {uint8_t(at), uint8_t(at >> 8), uint8_t(length), uint8_t(length >> 8),
                              uint8_t(channels), 0, s.tempo, 0, s.loop_order, 0, uint8_t(s.pitch_base),
                              uint8_t(s.pitch_base >> 8)};
  for (const auto& order : s.orders) {
    if (order.size() != length) cart_fail("sound: a song's order lists differ in length");
    for (int p : order) {
      out.push_back(uint8_t(pattern_at[size_t(p)]));
      out.push_back(uint8_t(pattern_at[size_t(p)] >> 8));
    }
    out.push_back(0xFF);
    out.push_back(0xFF);
  }
  for (const auto& p : s.patterns) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Song 0 of every set is silence; the songs block ends with a zero size.
std::vector<uint8_t> songs_block(const std::vector<Song>& songs) {
  std::vector<uint8_t> out = song_bytes(Song{0, 0x7F, 0, {}, {}});
  for (const Song& s : songs) {
    std::vector<uint8_t> b = song_bytes(s);
    out.insert(out.end(), b.begin(), b.end());
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

// The music of sets 0 and 2: four channels over an intro and a looped part, with every
// pattern command.
Song title_song() {
  Song s{120, 1, 0, {}, {}};
  Pattern lead_a, lead_b, bass_a, bass_b, drums, pad_a, pad_b;
  lead_a.inst(0).vel(31).note(0x48, 8).note(0x4C, 8).note(0x4F, 16).letgo(8).rest(8);
  lead_b.inst(0).vel(28).note(0x4F, 4).note(0x4D, 4).note(0x4C, 4).note(0x4A, 4).note(0x48, 12).letgo(4)
      .vel(31).note(0x4C, 8).inst(5).note(0x54, 8).letgo(16);
  bass_a.inst(1).vel(24).note(0x24, 16).note(0x24, 16).rest(16);
  bass_b.inst(1).vel(26).note(0x24, 8).note(0x2B, 8).note(0x29, 8).note(0x28, 8).note(0x24, 16).letgo(16);
  drums.vel(20).drum(3, 8).drum(2, 8).drum(3, 4).drum(3, 4).drum(2, 8).rest(0).drum(3, 16).letgo(16);
  pad_a.inst(4).vel(18).note(0x3C, 32).vel(0).rest(16);
  pad_b.inst(4).vel(16).note(0x37, 24).letgo(8).note(0x39, 32);
  s.patterns = {lead_a.end(), lead_b.end(), bass_a.end(), bass_b.end(), drums.end(), pad_a.end(), pad_b.end()};
  s.orders = {{0, 1}, {2, 3}, {4, 4}, {5, 6}};
  return s;
}

// A short jingle that plays once: its channels finish at the end of their lists.
Song jingle() {
  Song s{160, 0x7F, 0xFFF0, {}, {}};
  Pattern a, b;
  a.inst(0).vel(31).note(0x49, 6).note(0x4D, 6).note(0x50, 12).letgo(1);
  b.inst(1).vel(25).note(0x31, 24).letgo(1);
  s.patterns = {a.end(), b.end()};
  s.orders = {{0}, {1}};
  return s;
}

// The menus' tune (sets 1 and 7).
Song menu_song() {
  Song s{100, 0, 0, {}, {}};
  Pattern a, b;
  a.inst(0).vel(26).note(0x43, 8).note(0x47, 8).note(0x4A, 8).note(0x47, 8).letgo(16);
  b.inst(1).vel(22).note(0x2B, 16).note(0x2F, 16).rest(16);
  s.patterns = {a.end(), b.end()};
  s.orders = {{0}, {1}};
  return s;
}

// The race's music (sets 3 to 6): it leaves voice 6 to the engine.
Song race_song() {
  Song s{150, 0, 0, {}, {}};
  Pattern a, b, c;
  a.inst(0).vel(24).note(0x45, 4).note(0x48, 4).note(0x4C, 8).rest(8);
  b.inst(1).vel(24).note(0x21, 8).note(0x28, 8).rest(8);
  c.vel(18).drum(3, 8).drum(2, 8).drum(3, 8);
  s.patterns = {a.end(), b.end(), c.end()};
  s.orders = {{0}, {1}, {2}};
  return s;
}

// ---- instruments --------------------------------------------------------------------------

struct Inst {
  uint8_t length, fine_tune, adsr1, adsr2, a, b, slot, volume;
};

// All 64 instruments are playable: songs reach 0..31 and effects 0..62.
std::vector<uint8_t> instruments_block(const std::vector<Inst>& first, const Inst& effect_default) {
  std::vector<uint8_t> out(1062, 0);
  for (int i = 0; i < 64; i++) {
    const Inst& in = i < int(first.size()) ? first[size_t(i)] : effect_default;
    out[size_t(4 * i)] = in.length;
    out[size_t(4 * i + 1)] = in.fine_tune;
    out[size_t(4 * i + 2)] = in.adsr1;
    out[size_t(4 * i + 3)] = in.adsr2;
    out[size_t(256 + 4 * i)] = in.a;
    out[size_t(256 + 4 * i + 1)] = in.b;
    out[size_t(256 + 4 * i + 2)] = in.slot;
    out[size_t(256 + 4 * i + 3)] = in.volume;
  }
  // Vibrato 1: a gentle wobble; vibrato 2: a wider one starting late.
  const uint8_t vibrato1[] = {8, 0, 0, 2, 3, 2, 0, 0xFE, 0xFD, 0xFE};
  const uint8_t vibrato2[] = {10, 4, 0, 0, 0, 0, 4, 6, 4, 0, 0xFC, 0xFA};
  std::copy(std::begin(vibrato1), std::end(vibrato1), out.begin() + 512 + 16);
  std::copy(std::begin(vibrato2), std::end(vibrato2), out.begin() + 512 + 32);
  // Slide 1: up a semitone in four steps, then hold; slide 2: a falling sweep that
  // repeats its second pair.
  const uint8_t slide1[] = {2, 1, 4, 4, 0, 0};
  const uint8_t slide2[] = {2, 1, 3, 0xF8, 6, 0xFC};
  std::copy(std::begin(slide1), std::end(slide1), out.begin() + 768 + 16);
  std::copy(std::begin(slide2), std::end(slide2), out.begin() + 768 + 32);
  out[1024] = 0x28;   // echo volume
  out[1025] = 0x50;   // feedback 80/128
  out[1026] = 4;      // 64 ms
  for (int k = 0; k < 32; k++) out[size_t(1030 + k)] = uint8_t(k);
  return out;
}

// Slots: 0 sine, 1 saw, 2 snare, 3 kick, 4 click, 5 pad, 6 engine.
const Inst k_lead{0, 0, 0x9C, 0xF4, 0x81, 0x00, 0, 0xC0};         // echo, vibrato 1
const Inst k_bass{0, 0, 0xAF, 0xE0, 0x00, 0x00, 1, 0xB0};
const Inst k_snare{10, 0, 0x8F, 0xE0, 0x00, 0x00, 2, 0xD0};
const Inst k_kick{12, 0, 0x8F, 0xE0, 0x00, 0x00, 3, 0xFF};
const Inst k_pad{0, 0xFC, 0x8A, 0xD6, 0x80, 0x51, 5, 0x90};        // echo, slide 1, fine tune -1 semitone + 5/16
const Inst k_bright{0, 0, 0x8F, 0xB2, 0x82, 0x00, 0, 0xA0};        // vibrato 2
const Inst k_click{6, 0, 0x8F, 0xE0, 0x00, 0x00, 4, 0xC0};
const Inst k_error{14, 0xE8, 0x8F, 0xF0, 0x00, 0x02, 1, 0xB0};     // six semitones down, slide 2
const Inst k_confirm{20, 0x10, 0x8F, 0xF2, 0x80, 0x01, 0, 0xB0};   // a major third up, slide 1, echo
const Inst k_engine{0, 0xC0, 0x8F, 0xE0, 0x00, 0x00, 6, 0xFF};     // loops for ever, sixteen semitones down
const Inst k_effect{24, 0, 0x8F, 0xE8, 0x00, 0x00, 3, 0xA0};

std::vector<Inst> with_effects(std::vector<Inst> songs_part) {
  songs_part.resize(16, k_bright);
  songs_part.push_back(k_click);     // 16: effect 17, the menus' click
  songs_part.push_back(k_error);     // 17: effect 18, the menus' error (the race's start takes voice 6 with it)
  songs_part.push_back(k_confirm);   // 18: effect 19, confirm
  return songs_part;
}

// ---- sets -------------------------------------------------------------------------------

struct SampleRef {
  uint16_t slot;
  std::vector<uint8_t> data;   // loop offset + BRR
};

struct SetPlan {
  const char* name;
  uint16_t directory;
  std::vector<std::vector<uint8_t>> lists;   // each an upload list, one packed block
  std::vector<SampleRef> samples;
};

void list_block(std::vector<uint8_t>& list, uint16_t dest, const std::vector<uint8_t>& data) {
  list.push_back(uint8_t(data.size()));
  list.push_back(uint8_t(data.size() >> 8));
  list.push_back(uint8_t(dest));
  list.push_back(uint8_t(dest >> 8));
  list.insert(list.end(), data.begin(), data.end());
}

std::vector<uint8_t> end_list(std::vector<uint8_t> list) {
  list.push_back(0);
  list.push_back(0);
  return list;
}

void build_sound(CartImage& cart) {
  // The driver: a block of its own code area and the block holding the voices' balance
  // at $1333 (byte 7 right, byte 8 left), as the boot upload sends them.
  std::vector<uint8_t> code(96);
  for (size_t i = 0; i < code.size(); i++) code[i] = uint8_t(0x20 + i * 7);
  std::vector<uint8_t> balance_area(0x50, 0);
  balance_area[0x33 + 7] = 0x68;
  balance_area[0x33 + 8] = 0x78;
  std::vector<uint8_t> driver;
  list_block(driver, 0x0200, code);
  list_block(driver, 0x1300, balance_area);
  cart_place_packed(cart, "SOUND_DRIVER", k_driver_at, end_list(driver));

  std::vector<uint8_t> sine = brr_sample(sine_cycle(), 0);
  std::vector<uint8_t> saw = brr_sample(saw_cycle(), 0);
  std::vector<uint8_t> snare = brr_sample(noise_hit(), -1);
  std::vector<uint8_t> kick_s = brr_sample(kick(), -1);
  std::vector<uint8_t> click_s = brr_sample(click(), -1);
  std::vector<uint8_t> pad_s = brr_sample(pad(), 2);
  std::vector<uint8_t> engine = brr_sample(engine_pulse(), 0);

  std::vector<uint8_t> music_instruments =
      instruments_block(with_effects({k_lead, k_bass, k_snare, k_kick, k_pad, k_bright}), k_effect);
  std::vector<uint8_t> menu_instruments = instruments_block(with_effects({k_lead, k_bass}), k_click);
  std::vector<Inst> race = with_effects({k_lead, k_bass, k_snare, k_kick});
  race[17] = k_engine;   // the race's start request (effect 18 on voice 6) starts the engine
  std::vector<uint8_t> race_instruments = instruments_block(race, k_effect);

  // The title music set: two packed blocks (songs with a piece of driver data, then
  // the instruments), a gap in the slots and a sample of no length.
  std::vector<uint8_t> title_first, title_second, menu_list, race_list;
  list_block(title_first, 0x1600, songs_block({title_song(), jingle()}));
  list_block(title_first, 0x2500, std::vector<uint8_t>(40, 0x5A));
  list_block(title_second, 0x0400, music_instruments);
  list_block(menu_list, 0x1600, songs_block({menu_song()}));
  list_block(menu_list, 0x0400, menu_instruments);
  list_block(race_list, 0x1600, songs_block({race_song()}));
  list_block(race_list, 0x0400, race_instruments);
  list_block(race_list, 0x4000, std::vector<uint8_t>(16, 0));

  const std::vector<SetPlan> plans = {
      {"TITLE", 0x2000, {end_list(title_first), end_list(title_second)},
       {{0, sine}, {1, saw}, {2, snare}, {3, kick_s}, {5, pad_s}, {4, click_s}, {9, {0, 0}}}},
      {"MENU", 0x4000, {end_list(menu_list)}, {{0, sine}, {1, saw}, {4, click_s}}},
      {"RACE", 0x2500, {end_list(race_list)}, {{0, sine}, {1, saw}, {2, snare}, {3, kick_s}, {4, click_s}, {6, engine}}},
  };
  // Sets 0 and 2 play the title music, 1 and 7 the menus', 3 to 6 the race's.
  const int k_plan_of_set[8] = {0, 1, 0, 2, 2, 2, 2, 1};

  uint32_t data_at = k_data_at;
  uint32_t descriptor_at = k_descriptors_at;
  std::vector<uint16_t> descriptor_of_plan;
  for (const SetPlan& plan : plans) {
    std::vector<uint8_t> desc;
    for (size_t i = 0; i < plan.lists.size(); i++) {
      std::string name = std::string("SOUND_SET_") + plan.name + "_" + std::to_string(i);
      std::vector<uint8_t> packed = cart_place_packed(cart, name.c_str(), data_at, plan.lists[i]);
      desc.insert(desc.end(), {uint8_t(data_at), uint8_t(data_at >> 8), uint8_t(data_at >> 16), 0});
      data_at += uint32_t(packed.size());
    }
    desc.insert(desc.end(), {0, 0, 0, 0, uint8_t(plan.directory), uint8_t(plan.directory >> 8)});
    for (const SampleRef& s : plan.samples) {
      if (((data_at & 0xFFFF) + s.data.size()) > 0x10000) cart_fail("sound: a sample would cross its bank");
      cart_place(cart, data_at, s.data);
      uint32_t end = data_at + uint32_t(s.data.size());
      desc.insert(desc.end(), {uint8_t(data_at), uint8_t(data_at >> 8), uint8_t(end), uint8_t(end >> 8),
                               uint8_t(data_at >> 16), 0, uint8_t(s.slot), uint8_t(s.slot >> 8)});
      data_at = end;
    }
    desc.insert(desc.end(), {0, 0});
    cart_place(cart, descriptor_at, desc);
    descriptor_of_plan.push_back(uint16_t(descriptor_at));
    descriptor_at += uint32_t(desc.size());
  }
  if (descriptor_at > 0x86F40B) cart_fail("sound: the set descriptors run into the colour blocks");
  for (int set = 0; set < 8; set++)
    cart_place_word(cart, k_set_table_at + 2 * uint32_t(set), descriptor_of_plan[size_t(k_plan_of_set[set])]);
}

}  // namespace

ZV_CART_AREA("sound", 70, build_sound);
