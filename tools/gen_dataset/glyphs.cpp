// The game's pixel font: 5 x 9 stroke patterns, the two glyph sheets and large shaded lettering.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "gen.h"

// Rows top to bottom, blank-separated; rows 0..6 stand on the baseline, 7..8 hang below it.
struct Pattern {
    char c;
    // May hold fewer than nine rows; those left out stay blank.
    const char *rows;
};

static constexpr Pattern patterns[] = {
    {' ', ""},
    {'!', "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.."},
    {'"', ".#.#. .#.#. ....."},
    {'#', ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#."},
    {'$', "..#.. .#### #.#.. .###. ..#.# ####. ..#.."},
    {'%', "##... ##..# ...#. ..#.. .#... #..## ...##"},
    {'&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"},
    {'\'', "..#.. ..#.. .#..."},
    {'(', "...#. ..#.. .#... .#... .#... ..#.. ...#."},
    {')', ".#... ..#.. ...#. ...#. ...#. ..#.. .#..."},
    {'*', "..... ..#.. #.#.# .###. #.#.# ..#.. ....."},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ....."},
    {',', "..... ..... ..... ..... ..... ..##. ..##. ..#.. .#..."},
    {'-', "..... ..... ..... ##### ....."},
    {'.', "..... ..... ..... ..... ..... .##.. .##.."},
    {'/', "..... ....# ...#. ..#.. .#... #.... ....."},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###."},
    {'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'2', ".###. #...# ....# ...#. ..#.. .#... #####"},
    {'3', "##### ...#. ..#.. ...#. ....# #...# .###."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {'5', "##### #.... ####. ....# ....# #...# .###."},
    {'6', "..##. .#... #.... ####. #...# #...# .###."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', ".###. #...# #...# .###. #...# #...# .###."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.."},
    {':', "..... .##.. .##.. ..... .##.. .##.. ....."},
    {';', "..... .##.. .##.. ..... .##.. .##.. .#..."},
    {'<', "...#. ..#.. .#... #.... .#... ..#.. ...#."},
    {'=', "..... ..... ##### ..... ##### ..... ....."},
    {'>', ".#... ..#.. ...#. ....# ...#. ..#.. .#..."},
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {'@', ".###. #...# #.### #.#.# #.### #.... .###."},
    {'A', ".###. #...# #...# ##### #...# #...# #...#"},
    {'B', "####. #...# #...# ####. #...# #...# ####."},
    {'C', ".###. #...# #.... #.... #.... #...# .###."},
    {'D', "####. #...# #...# #...# #...# #...# ####."},
    {'E', "##### #.... #.... ####. #.... #.... #####"},
    {'F', "##### #.... #.... ####. #.... #.... #...."},
    {'G', ".###. #...# #.... #.### #...# #...# .####"},
    {'H', "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {'L', "#.... #.... #.... #.... #.... #.... #####"},
    {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...#"},
    {'N', "#...# #...# ##..# #.#.# #..## #...# #...#"},
    {'O', ".###. #...# #...# #...# #...# #...# .###."},
    {'P', "####. #...# #...# ####. #.... #.... #...."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', ".#### #.... #.... .###. ....# ....# ####."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', "#...# #...# #...# #...# #...# #...# .###."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
    {'[', ".###. .#... .#... .#... .#... .#... .###."},
    {'\\', "..... #.... .#... ..#.. ...#. ....# ....."},
    {']', ".###. ...#. ...#. ...#. ...#. ...#. .###."},
    {'^', "..#.. .#.#. #...#"},
    {'_', "..... ..... ..... ..... ..... ..... ..... #####"},
    {'`', ".#... ..#.."},
    {'a', "..... ..... .###. ....# .#### #...# .####"},
    {'b', "#.... #.... ####. #...# #...# #...# ####."},
    {'c', "..... ..... .###. #.... #.... #...# .###."},
    {'d', "....# ....# .#### #...# #...# #...# .####"},
    {'e', "..... ..... .###. #...# ##### #.... .###."},
    {'f', "..##. .#..# .#... ###.. .#... .#... .#..."},
    {'g', "..... ..... .#### #...# #...# #...# .#### ....# .###."},
    {'h', "#.... #.... #.##. ##..# #...# #...# #...#"},
    {'i', "..#.. ..... .##.. ..#.. ..#.. ..#.. .###."},
    {'j', "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##.."},
    {'k', "#.... #.... #..#. #.#.. ##... #.#.. #..#."},
    {'l', ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'m', "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#"},
    {'n', "..... ..... #.##. ##..# #...# #...# #...#"},
    {'o', "..... ..... .###. #...# #...# #...# .###."},
    {'p', "..... ..... ####. #...# #...# #...# ####. #.... #...."},
    {'q', "..... ..... .#### #...# #...# #...# .#### ....# ....#"},
    {'r', "..... ..... #.##. ##..# #.... #.... #...."},
    {'s', "..... ..... .#### #.... .###. ....# ####."},
    {'t', ".#... .#... ###.. .#... .#... .#..# ..##."},
    {'u', "..... ..... #...# #...# #...# #..## .##.#"},
    {'v', "..... ..... #...# #...# #...# .#.#. ..#.."},
    {'w', "..... ..... #...# #...# #.#.# #.#.# .#.#."},
    {'x', "..... ..... #...# .#.#. ..#.. .#.#. #...#"},
    {'y', "..... ..... #...# #...# #...# #...# .#### ....# .###."},
    {'z', "..... ..... ##### ...#. ..#.. .#... #####"},
    {'{', "...## ..#.. ..#.. .#... ..#.. ..#.. ...##"},
    {'|', "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'}', "##... ..#.. ..#.. ...#. ..#.. ..#.. ##..."},
    {'~', "..... ..... .#... #.#.# ...#."},
};

// Unpacks the pattern strings once into a lookup by character code. The table starts all false, so
// codes without a pattern, such as control characters, have no ink.
struct InkTable {
    bool ink[128][glyph_core_h][glyph_core_w] = {};
    InkTable() {
        for (const Pattern &p : patterns) {
            const char *s = p.rows;
            // Stops at the end of the string, so the seven rows of '!' leave rows 7 and 8 empty,
            // while 'g' fills all nine.
            for (int y = 0; y < glyph_core_h && *s; y++) {
                for (int x = 0; x < glyph_core_w && *s; x++, s++) ink[(int)p.c][y][x] = *s == '#';
                while (*s == ' ') s++;
            }
        }
    }
};

// The table is built on the first call and then shared, so it is ready however early a caller asks
// for ink.
static const InkTable &inks() {
    static const InkTable t;
    return t;
}

// top and bottom are the ends of the face's vertical gradient; the other three are flat colours,
// one for each outer layer of cell_layer.
struct GlyphColours {
    Col top, bottom, edge, corner, shadow;
};

static GlyphColours colours(TextStyle st) {
    switch (st) {
    case TextStyle::highlight:  // gold face with a warm ember glow around it
        return {rgb(255, 250, 170), rgb(255, 150, 30), rgb(225, 70, 10), rgb(120, 30, 10), rgb(20, 5, 0)};
    case TextStyle::faint:
        return {rgb(120, 200, 190), rgb(60, 120, 140), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0)};
    default:  // white face cooling to ice blue, near-black outline
        return {rgb(255, 255, 255), rgb(160, 195, 255), rgb(12, 12, 36), rgb(12, 12, 36), rgb(0, 0, 12)};
    }
}

// Pixel (x, y) of the 8 x 12 glyph cell of character c: -1 empty, else a layer 0..3.
// Layers: 0 face, 1 edge (side neighbour of the face), 2 corner (diagonal only), 3 shadow.
static int cell_layer(int c, int x, int y) {
    // With this shift the face fills columns 1..5 and rows 1..9. The outline then reaches column 6
    // and row 10, and the shadow column 7 and row 11, which is exactly the 8 x 12 cell.
    auto face = [c](int fx, int fy) {
        fx -= 1, fy -= 1;  // the face starts one pixel in, leaving room for the outline
        return fx >= 0 && fy >= 0 && fx < glyph_core_w && fy < glyph_core_h && glyph_ink(c, fx, fy);
    };
    // The order of the tests is the stacking order: the first match wins, so the face hides the
    // edge, the edge hides corners, and the shadow takes only what is left.
    if (face(x, y)) return 0;
    if (face(x - 1, y) || face(x + 1, y) || face(x, y - 1) || face(x, y + 1)) return 1;
    if (face(x - 1, y - 1) || face(x + 1, y - 1) || face(x - 1, y + 1) || face(x + 1, y + 1)) return 2;
    // Looks up and to the left for ink, which makes the shadow fall to the lower right, just
    // beyond the outline.
    if (face(x - 2, y - 2) || face(x - 1, y - 2) || face(x - 2, y - 1)) return 3;
    return -1;
}

static void draw_cell(Canvas &cv, int ox, int oy, int c, TextStyle st) {
    GlyphColours gc = colours(st);
    for (int y = 0; y < lay::glyph_h; y++)
        for (int x = 0; x < lay::glyph_w; x++) {
            int l = cell_layer(c, x, y);
            // Faint text keeps its face only, with no outline or shadow.
            if (l < 0 || (st == TextStyle::faint && l > 0)) continue;
            // The gradient runs over the nine face rows: cell row 1 gives 0, row 5 gives 0.5 and
            // row 9 gives 1.
            Col col = l == 0 ? mix(gc.top, gc.bottom, clampf((y - 1) / 8.0f, 0, 1))
                             : l == 1 ? gc.edge : l == 2 ? gc.corner : gc.shadow;
            // Adding light leaves alpha as it was, so faint text shows only on a canvas that is
            // already covered. The other styles replace the pixel and cover it.
            if (st == TextStyle::faint)
                cv.add(ox + x, oy + y, col);
            else
                cv.blend(ox + x, oy + y, col, 1.0f);
        }
}

// Box blur of a float field, in place, radius r along both axes.
static void box_blur(std::vector<float> &f, int w, int h, int r) {
    // The row pass writes here and the column pass writes back to f. Blurring directly in f would
    // feed already averaged values into the next sums.
    std::vector<float> t(f.size());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float s = 0;
            // Past the border the edge value repeats, so the divisor stays 2r + 1 everywhere. With
            // r = 1 a lone 1.0 away from the border ends as 1/9 over a 3 x 3 square.
            for (int k = -r; k <= r; k++) s += f[(size_t)y * w + std::clamp(x + k, 0, w - 1)];
            t[(size_t)y * w + x] = s / (2 * r + 1);
        }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float s = 0;
            for (int k = -r; k <= r; k++) s += t[(size_t)std::clamp(y + k, 0, h - 1) * w + x];
            f[(size_t)y * w + x] = s / (2 * r + 1);
        }
}

bool glyph_ink(int c, int x, int y) {
    // Callers rely on this check: characters outside 0..127 and positions outside the pattern read
    // as blank instead of indexing past the table.
    if (c < 0 || c > 127 || x < 0 || y < 0 || x >= glyph_core_w || y >= glyph_core_h) return false;
    return inks().ink[c][y][x];
}

int text_width(const std::string &s) {
    return s.empty() ? 0 : (int)s.size() * lay::glyph_w + ((int)s.size() - 1) * lay::glyph_gap;
}

void draw_text(Canvas &cv, int x, int y, const std::string &s, TextStyle style) {
    for (char ch : s) {
        // The cast keeps bytes above 127 from turning negative where char is signed; they draw
        // nothing but still advance by one cell.
        draw_cell(cv, x, y, (unsigned char)ch, style);
        x += lay::glyph_w + lay::glyph_gap;
    }
}

Canvas font_sheet(TextStyle style) {
    constexpr int count = 126 - 32 + 1;
    // Rounds up: 95 characters in 16 columns need 6 rows, a sheet of 128 x 72 pixels. 'A' is
    // number 33, so it sits in column 1 of row 2.
    constexpr int rows = (count + lay::font_cols - 1) / lay::font_cols;
    Canvas cv(lay::font_cols * lay::glyph_w, rows * lay::glyph_h, Col(), 0.0f);
    for (int k = 0; k < count; k++)
        draw_cell(cv, (k % lay::font_cols) * lay::glyph_w, (k / lay::font_cols) * lay::glyph_h, 32 + k, style);
    return cv;
}

// The width depends on the pitch alone, as each letter, the last included, takes one full pitch.
int big_text_width(const std::string &s, int scale, int pitch) {
    (void)scale;
    return s.empty() ? 0 : (int)s.size() * pitch;
}

// Works on a padded scratch mask of the whole string, derives the blurred fields from it, then
// paints each pixel from back to front: glow, shadow, outline, face. (x0, y0) is the corner of the
// unpadded text, so the effects spill outside it.
void draw_big_text(Canvas &cv, int x0, int y0, const std::string &s, int scale, int pitch, Col top,
                   Col bottom, Col outline, int bold, float glow) {
    const int pad = 10 + bold;
    int w = big_text_width(s, scale, pitch) + 2 * pad, h = glyph_core_h * scale + 2 * pad;
    std::vector<float> m((size_t)w * h, 0.0f);
    for (size_t i = 0; i < s.size(); i++)
        for (int y = pad - bold; y < h; y++)
            for (int x = -bold; x < pitch; x++) {
                bool ink = false;  // the scaled pattern, thickened by `bold` pixels
                for (int dy = -bold; dy <= bold && !ink; dy++)
                    for (int dx = -bold; dx <= bold && !ink; dx++) {
                        int ux = x + dx, uy = y - pad + dy;
                        // The sign tests must come before the division: -1 / scale truncates to 0
                        // and would read the first row or column as ink.
                        ink = ux >= 0 && uy >= 0 && glyph_ink((unsigned char)s[i], ux / scale, uy / scale);
                    }
                // Only ever sets ink, so a letter's left overhang cannot erase its neighbour.
                if (ink) m[(size_t)y * w + pad + (int)i * pitch + x] = 1.0f;
            }
    // Round the square pixels into strokes, then build a height field for the bevel.
    std::vector<float> shape = m;
    box_blur(shape, w, h, std::max(1, scale / 3));
    // Sharpens the blur back into a narrow edge. At radius 1 a pixel inside a long straight edge
    // averages 2/3 and becomes 1, while one at an outer corner averages 4/9 and drops to about
    // 0.13, which rounds the corner.
    for (float &v : shape) v = smoothstep(0.4f, 0.6f, v);
    std::vector<float> height = shape;
    box_blur(height, w, h, std::max(1, bold + 1));
    std::vector<float> halo = shape;
    box_blur(halo, w, h, 1);
    // A pixel beside a straight edge averages 1/3, and tripling makes it solid, so the outline is
    // one pixel wide.
    for (float &v : halo) v = clampf(v * 3.0f, 0, 1);
    std::vector<float> aura = shape;
    box_blur(aura, w, h, 4);
    box_blur(aura, w, h, 3);
    const float lx = -0.6f, ly = -0.8f;  // light from the upper left
    // Leaves out the border because the slopes below read the neighbours on all four sides.
    for (int y = 1; y < h - 1; y++)
        for (int x = 1; x < w - 1; x++) {
            size_t i = (size_t)y * w + x;
            int sx = x0 - pad + x, sy = y0 - pad + y;
            if (glow > 0) cv.add(sx, sy, rgb(255, 120, 60) * (aura[i] * glow * 70.0f));
            // Reads the halo two columns left and three rows up, so the shadow lands lower right;
            // the guards keep the index inside the field.
            float sh = y >= 3 && x >= 2 ? halo[(size_t)(y - 3) * w + x - 2] : 0;  // drop shadow
            cv.blend(sx, sy, rgb(0, 0, 6), sh * 0.75f);
            cv.blend(sx, sy, outline, halo[i]);
            if (shape[i] <= 0.01f) continue;
            float gx = height[i + 1] - height[i - 1], gy = height[i + w] - height[i - w];
            // The height rises towards the middle of a stroke, so on a top edge gy is positive and
            // lit comes out positive: gy = 0.4 gives 0.8. Lower and right edges come out negative
            // and are darkened.
            float lit = -(gx * lx + gy * ly) * 2.5f;
            // Seven of the nine rows stand on the baseline, so the gradient ends there and
            // descenders keep the bottom colour.
            float t = clampf((float)(y - pad) / (float)(glyph_core_h * scale * 7 / 9), 0, 1);
            Col face = mix(top, bottom, t);
            Col c = lit > 0 ? mix(face, rgb(255, 255, 255), clampf(lit, 0, 0.8f))
                            : mix(face, outline, clampf(-lit, 0, 0.75f));
            // A bright line where the light catches the top of every stroke.
            float spec = std::pow(clampf(lit, 0, 1), 4.0f);
            c = c + rgb(255, 255, 255) * (spec * 0.5f);
            // The highlight can push channels past 255, hence the limits; shape as the blend
            // amount softens the letter's edge.
            cv.blend(sx, sy, rgb(clampf(c.r, 0, 255), clampf(c.g, 0, 255), clampf(c.b, 0, 255)), shape[i]);
        }
}
