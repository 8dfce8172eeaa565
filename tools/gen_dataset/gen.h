// Shared pieces of the "gf320" data set generator: canvas, PRNG, glyphs, writers and the layout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---- screen layout (320 x 240 virtual screen, 16 x 16 blocks, 5 x 13 well) ----
namespace lay {
constexpr int scr_w = 320, scr_h = 240;
constexpr int box = 16;
constexpr int well_w = 5 * box, well_h = 13 * box;  // 80 x 208
constexpr int board_top = 16;                       // 16 + 208 + 16 = 240: the strips fit
constexpr int board_left[3] = {64, 176, 120};      // slots 0 and 1: two players; slot 2: one
constexpr int nx_x0[3] = {24, 280, 248};
constexpr int nx_y0 = 42;
constexpr int nx_t_y0 = 24;
constexpr int nx_t_x0[3] = {nx_x0[0] + 8, nx_x0[1] + 8, nx_x0[2] + 8};
// One-player status: label above value, in the left panel.
constexpr int statx[6] = {20, 28, 20, 28, 20, 28};
constexpr int staty[6] = {34, 48, 70, 84, 106, 120};
constexpr int diffx = 160, diffy = 198;
constexpr int ts_x0 = 56, ts_x1 = 200;
constexpr int no_of_sets = 2;
constexpr float gravity = 300.0f, maxdefspd = 120.0f;
constexpr int particle_frames = 5;
constexpr float particle_time[particle_frames] = {0.13f, 0.11f, 0.09f, 0.07f, 0.05f};
// Font cell: 5 x 9 strokes, a one-pixel outline and a drop shadow in an 8 x 12 glyph.
constexpr int glyph_w = 8, glyph_h = 12, glyph_gap = 0, font_cols = 16;
constexpr int pmenu_w = 192, pmenu_h = 68;
}  // namespace lay

// ---- deterministic random numbers ----
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float unit() { return (float)(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    int below(int n) { return (int)(next() % (uint32_t)n); }
};

// ---- RGB canvas with coverage ----
struct Col {
    float r = 0, g = 0, b = 0;
};
Col operator+(Col a, Col b);
Col operator*(Col a, float k);
Col mix(Col a, Col b, float t);  // a at t = 0, b at t = 1
Col rgb(float r, float g, float b);

struct Canvas {
    int w = 0, h = 0;
    std::vector<Col> px;
    std::vector<float> alpha;  // below 0.5 is written as the transparent colour
    Canvas(int width, int height, Col fill = Col(), float a = 1.0f);
    Col &at(int x, int y) { return px[(size_t)y * w + x]; }
    const Col &at(int x, int y) const { return px[(size_t)y * w + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    void blend(int x, int y, Col c, float a);  // clipped "over"
    void add(int x, int y, Col c);             // clipped additive light
    void blit(const Canvas &src, int dx, int dy);  // copies the covered pixels of src
};

float clampf(float v, float lo, float hi);
float smoothstep(float e0, float e1, float x);
float value_noise(float x, float y, uint32_t seed);  // smooth noise in [0, 1]
float fbm(float x, float y, uint32_t seed, int octaves);

// Signed distance to a closed polygon (negative inside).
struct Vec2 {
    float x, y;
};
float sd_polygon(const Vec2 *v, size_t n, float px, float py);
float sd_round_box(float px, float py, float cx, float cy, float hw, float hh, float r);

// ---- glyphs (the game's pixel font) ----
// Ink of character c at (x, y) of its 5 x 9 pattern (rows 0..6 above the baseline, 7..8 below).
bool glyph_ink(int c, int x, int y);
constexpr int glyph_core_w = 5, glyph_core_h = 9;
enum class TextStyle { normal, highlight, faint };
// Draws text with the game font's look (the same rendering as the glyph sheets).
void draw_text(Canvas &cv, int x, int y, const std::string &s, TextStyle style);
int text_width(const std::string &s);
// Large shaded letters built from the pixel font, scaled by `scale`; x is the left edge.
void draw_big_text(Canvas &cv, int x, int y, const std::string &s, int scale, int pitch,
                   Col top, Col bottom, Col outline, int bold, float glow);
int big_text_width(const std::string &s, int scale, int pitch);
Canvas font_sheet(TextStyle style);

// ---- blocks and particles ----
struct BlockImage {
    Canvas img;  // 16 wide, frames * 16 high
    std::vector<float> times;
};
BlockImage block_image(int set, int colour);  // colour 1..6
Canvas particle_frame(int k);                       // k = 0 (last shown) .. particle_frames - 1
Canvas gem_picture(int set, int colour, int size);  // the resting frame, at any size

// ---- pictures ----
Canvas picture_game(int players);
Canvas picture_menu();
Canvas picture_pause();
Canvas picture_logo();

// ---- sounds ----
std::vector<int16_t> sound_blow();
std::vector<int16_t> sound_land();
std::vector<int16_t> sound_gameover();

// ---- writers ----
struct Indexed {
    int w = 0, h = 0;
    std::vector<uint8_t> idx;
    uint8_t pal[768] = {};
};
Indexed quantize(const Canvas &cv);  // entry 255 is the transparent magenta
std::vector<uint8_t> pcx_encode(const Indexed &im);
bool write_file(const std::string &path, const std::vector<uint8_t> &bytes);
