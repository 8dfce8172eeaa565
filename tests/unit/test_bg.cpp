// Tests of the well backgrounds: manager, palette, fire machinery, w0 access and the four effects.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>
#include "app/app.h"
#include "bg/bg.h"
#include "bg/blur_rows.h"
#include "bg/wave_rows.h"
#include "game/game.h"

namespace {

// Bg::SetUp gives the code under test this size. A test that calls use_size with another one must
// use its own w and h from then on, because at() and the effects follow the board globals.
constexpr int W = 80, H = 208;  // a 5 x 13 well of 16 x 16 blocks

// Level whose set-up picks each effect.
constexpr int kSparkLevel = 3, kWaveLevel = 4, kWanderLevel = 5, kFlickerLevel = 6;

// Stays within 0 to 63, and since 7 is odd any 64 bytes in a row are all different, so an entry
// that was overwritten or shifted shows up.
unsigned char pal_pattern(int i) { return (unsigned char)((i * 7 + 3) & 63); }

// Owns the palette and the picture that the background code reaches through the globals mypal and
// bground. The heat buffer b0 is not part of it: bg_init provides it, or a test points b0 at a
// vector of its own.
class Bg : public testing::Test {
protected:
    std::vector<unsigned char> pal, bgbuf;

    void SetUp() override { use_size(W, H); }
    void TearDown() override {
        // The vectors die with the fixture, so the globals must not go on pointing into them.
        bground = nullptr;
        mypal = nullptr;
    }

    // Sets the board size and hands out buffers that fit it. It has to run before bg_init, and
    // again for each new size; bground is taken after the assign because that may move the
    // vector's memory.
    void use_size(int w, int h) {
        board_x_pix_size = w;
        board_y_pix_size = h;
        pal.resize(768);
        for (int i = 0; i < 768; i++) pal[i] = pal_pattern(i);
        mypal = pal.data();
        // A filler that shows which pixels were written: the blur test expects to find it
        // unchanged along the border.
        bgbuf.assign((size_t)w * h, 0xEE);
        bground = bgbuf.data();
    }

    unsigned char at(int x, int y) const { return bground[y * board_x_pix_size + x]; }
};

// ---- Straightforward models of the effects, written from the game's rules without shortcuts ----

struct RefFire {
    int w, h;
    // b is the heat and out the last blurred picture. blur writes only the inner cells of out, so
    // its border keeps the zeros from the constructor.
    std::vector<unsigned char> b, out;
    RefFire(int w_, int h_) : w(w_), h(h_), b((size_t)w_ * h_, 0), out((size_t)w_ * h_, 0) {}

    unsigned char &cell(std::vector<unsigned char> &v, int x, int y) { return v[(size_t)y * w + x]; }
    void clear_bottom() {
        for (int x = 0; x < w; x++) cell(b, x, h - 1) = 0;
    }
    // Goes from the top down, so each row is read before it is overwritten. The lowest rows have
    // nothing below them and keep their heat: with h 208 and rows 2, row 205 takes row 207, while
    // rows 206 and 207 stay.
    void rise(int rows) {
        for (int y = 0; y <= h - 1 - rows; y++)
            for (int x = 0; x < w; x++) cell(b, x, y) = cell(b, x, y + rows);
    }
    // Reads b and writes out, so that no sum contains a cell that is already blurred.
    void blur() {
        for (int y = 1; y <= h - 2; y++)
            for (int x = 1; x <= w - 2; x++) {
                // Nine cells of 255 add up to 2295, far more than a byte holds. The division
                // rounds down, so one cell of 200 among zeros gives 22.
                unsigned sum = 0;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) sum += cell(b, x + dx, y + dy);
                cell(out, x, y) = (unsigned char)(sum / 9);
            }
    }
    // Puts a flame of strength a at column x of the bottom row, falling by a / 5 per column to
    // either side. The division is whole, so 33 falls by 6 and gives 27, 21, 15 and 9.
    void base(int x, int a) {
        const int d = a / 5;
        cell(b, x, h - 1) = (unsigned char)a;
        for (int k = 1; k <= 4; k++) {
            // Stops both sides as soon as one would leave the well, which keeps the flame
            // symmetric: at column 2 it reaches columns 0 to 4 and no further.
            if (x - k < 0 || x + k >= w) break;
            cell(b, x - k, h - 1) = (unsigned char)(a - k * d);
            cell(b, x + k, h - 1) = (unsigned char)(a - k * d);
        }
    }
    // Moves the heat, blurs it, then feeds the picture back as the heat of the next step. Copying
    // the whole of out also makes the border of b zero.
    void finish(int rows) {
        rise(rows);
        blur();
        b = out;
    }

    void spark_step() {
        clear_bottom();
        for (int i = 0; i < 50; i++) {
            const int x = randint(0, w);
            // randint can round up to w itself. Such a spark has used its random number but leaves
            // no heat, so the sequence of draws stays in step with the game.
            if (x >= 0 && x < w) cell(b, x, h - 1) = 200;
        }
        finish(1);
    }
    // Flames are laid down in index order and written over each other, so where two overlap the
    // one with the higher index counts. Flame heat rises two rows a step, spark heat one.
    void flame_step(const std::array<int, 30> &xs, const std::array<int, 30> &as) {
        clear_bottom();
        for (int i = 0; i < 30; i++)
            if (xs[i] >= 0 && xs[i] < w) base(xs[i], as[i]);
        finish(2);
    }
};

// Model of the sources that move sideways while their strength varies. It must draw from rand() in
// exactly the game's order, because both sides start from the same seed and one draw out of place
// would change everything after it.
struct RefWander {
    std::array<int, 30> x{}, a{};
    void init(int w) {
        // All columns are drawn before the first strength. The second argument of randint is a
        // span, not an upper limit, so randint(30, 66) gives strengths from 30 to 95.
        for (int i = 0; i < 30; i++) x[i] = randint(0, w);
        for (int i = 0; i < 30; i++) a[i] = randint(30, 66);
    }
    void step(int w) {
        for (int i = 0; i < 30; i++) {
            x[i] += randint(-1, 3);
            // A source that leaves the well takes one more random number for its new column, so
            // the number of draws in a step depends on how many sources left.
            if (x[i] < 0 || x[i] >= w) x[i] = randint(0, w);
            a[i] += randint(-2, 5);
            // Kept between 30 and 95: wandering flames never go out, and 95 is the heat that falls
            // on the last palette entry, 255.
            if (a[i] < 30) a[i] = 30;
            if (a[i] > 95) a[i] = 95;
        }
    }
};

// Model of the sources that stand still: the columns are drawn once in init, and a step changes
// strengths only, with one draw per flame. Here a flame may sink to 0.
struct RefFlicker {
    std::array<int, 30> x{}, a{};
    void init(int w) {
        for (int i = 0; i < 30; i++) x[i] = randint(0, w);
        for (int i = 0; i < 30; i++) a[i] = randint(0, 96);
    }
    void step() {
        for (int i = 0; i < 30; i++) {
            a[i] += randint(-2, 5);
            if (a[i] < 0) a[i] = 0;
            if (a[i] > 95) a[i] = 95;
        }
    }
};

// Model of the swaying ribbon. buf carries the faded trail of earlier strokes from step to step,
// and phase moves the shape on.
struct RefWave {
    int w, h;
    float phase;
    std::vector<unsigned char> buf;
    RefWave(int w_, int h_, float a) : w(w_), h(h_), phase(a), buf((size_t)w_ * h_, 0) {}

    unsigned get(int x, int y) const { return (x < 0 || x >= w || y < 0 || y >= h) ? 0 : buf[y * w + x]; }
    void put(int x, int y, unsigned v) {
        if (x >= 0 && x < w && y >= 0 && y < h) buf[y * w + x] = (unsigned char)v;
    }
    // Only the low byte of v competes, so 0x105 counts as 5. Outside the well get returns 0 and
    // put does nothing, so a stroke may hang over the edge.
    void maxp(int x, int y, unsigned v) {
        if ((unsigned char)v > get(x, y)) put(x, y, v);
    }
    void cone(int x, int y, int r, int hh) {
        for (int dx = -r; dx <= r; dx++) {
            // Multiplies by 1 / r instead of dividing by r, since the rounded result is cut to a
            // whole number and must match the game's. With r 30 and hh 90 the values are 90 at the
            // centre, 60 ten columns away and 0 at the ends.
            const float v = (float)hh * ((float)(r - std::abs(dx)) * (1.0f / (float)r));
            maxp(x + dx, y, (unsigned)v & 0xFF);
        }
    }
    // For each row, multiplies two sines into s, turns s into a centre column around the middle of
    // the well and draws a stroke there. Only after the last row does the phase advance and the
    // whole buffer fade.
    void step() {
        const float freq[2] = {2.0f, 0.3f}, speed[2] = {-0.3f, 0.7f}, amp[2] = {1.0f, 1.0f};
        for (int y = 0; y < h; y++) {
            float s = 1.0f;
            for (int k = 0; k < 2; k++) {
                // The split into float and double operations is part of the model. Regrouping them
                // can round differently, and a centre that crosses a whole number moves the stroke
                // by a column.
                float t = freq[k] * (float)y;
                t = t * (1.0f / (float)h);
                t = t + speed[k] * phase;
                float twot = 2 * t;
                double prod = (double)s * (double)amp[k];
                s = (float)(prod * std::sin((double)twot * 3.14159265358979323846));
            }
            const int c = w / 2;
            float fc = (float)c * s;
            fc = (float)c + fc;
            cone((int)fc, y, 30, 90);
        }
        phase = (float)((double)phase + 0.06);
        // The fade also covers the strokes just drawn, so a new peak of 90 shows as 90 * 125 / 128
        // = 87.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) put(x, y, (get(x, y) * 125) / 128);
    }
};

// ---------------------------------------------------------------- the handheld's plain forms

// The effects' row loops as this machine runs them (sixteen bytes at a time where there are vector
// registers) against the plain forms the handheld runs, byte for byte, with guard bytes either side:
// every length up to beyond three vectors and longer rows, every start within a word.
struct RowCase {
    // row_at and other_at are the offsets at which the two rows start. The loops are asked for n -
    // row_at bytes, which is zero or negative for the smallest n, and both forms must agree on
    // that too.
    int n, row_at, other_at;
};

std::vector<RowCase> row_cases() {
    std::vector<RowCase> cases;
    // 52 is a little beyond three vectors of 16 bytes, so each possible remainder after whole
    // vectors occurs, with every pair of starts from 0 to 3.
    for (int n = 0; n <= 52; n++)
        for (int row_at = 0; row_at < 4; row_at++)
            for (int other_at = 0; other_at < 4; other_at++) cases.push_back({n, row_at, other_at});
    for (int n : {80, 255, 320, 1023, 1030})
        for (int at : {0, 1, 2}) cases.push_back({n, at, at});
    return cases;
}

// Guard bytes on each side of a row; wide enough to take the start offsets of up to 3 and still
// show a whole vector of 16 bytes written past the end.
constexpr int kRowGuard = 24;

// Random bytes, often 0 or 255 so that the maxima and the fade meet their ends, in a guarded row.
std::vector<unsigned char> guarded_bytes(std::mt19937 &gen, int n) {
    std::vector<unsigned char> v(n + 2 * kRowGuard);
    for (auto &b : v) {
        const unsigned r = gen() % 8;
        // One value in eight is forced to 0 and one in eight to 255; the others take a second draw
        // from the generator.
        b = r == 0 ? 0 : r == 1 ? 255 : (unsigned char)gen();
    }
    return v;
}

TEST(PlainForms, WaveStrokeAndFadeRowsAreTheSame) {
    std::mt19937 gen(2024);
    for (const RowCase &c : row_cases()) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << ", row at " << c.row_at << ", other at " << c.other_at);
        const std::vector<unsigned char> row = guarded_bytes(gen, c.n), other = guarded_bytes(gen, c.n);
        // Whole vectors are compared below, guards included, so a stray write by one form is found
        // as well as a wrong byte inside the row.
        std::vector<unsigned char> fast = row, plain = row;
        max_row(fast.data() + kRowGuard + c.row_at, other.data() + kRowGuard + c.other_at, c.n - c.row_at);
        max_row_plain(plain.data() + kRowGuard + c.row_at, other.data() + kRowGuard + c.other_at, c.n - c.row_at);
        ASSERT_EQ(fast, plain) << "stroke";

        std::vector<unsigned char> fast_shown = other, plain_shown = other;
        // The stroke changed both rows, so they start again from the same bytes. The fade changes
        // the row in place and also writes the row shown, hence two comparisons.
        fast = plain = row;
        fade_row(fast.data() + kRowGuard + c.row_at, fast_shown.data() + kRowGuard + c.other_at, c.n - c.row_at);
        fade_row_plain(plain.data() + kRowGuard + c.row_at, plain_shown.data() + kRowGuard + c.other_at,
                       c.n - c.row_at);
        ASSERT_EQ(fast, plain) << "fade";
        ASSERT_EQ(fast_shown, plain_shown) << "fade, the row shown";
    }
}

TEST(PlainForms, FireBlurRowsAreTheSame) {
    std::mt19937 gen(1999);
    for (const RowCase &c : row_cases()) {
        const int w = c.n - c.row_at;
        // A blurred pixel needs a neighbour on either side, so rows of fewer than three have
        // nothing to compare.
        if (w < 3) continue;
        SCOPED_TRACE(testing::Message() << "width " << w << ", rows at " << c.row_at << ", out at " << c.other_at);
        const std::vector<unsigned char> up = guarded_bytes(gen, c.n), mid = guarded_bytes(gen, c.n),
                                         down = guarded_bytes(gen, c.n), out = guarded_bytes(gen, c.n);
        std::vector<unsigned char> fast = out, plain = out;
        const int at = kRowGuard + c.row_at;
        blur_line(up.data() + at, mid.data() + at, down.data() + at, fast.data() + kRowGuard + c.other_at, w);
        // The plain form is told its first and last column, 1 and w - 2, while blur_line gets the
        // width. The columns at both ends must keep the bytes of out.
        blur_row(up.data() + at, mid.data() + at, down.data() + at, plain.data() + kRowGuard + c.other_at, 1, w - 2);
        ASSERT_EQ(fast, plain);
    }
}

// rand() values after n draws from a seed.
int rand_after(unsigned seed, int n) {
    // Reseeds the generator that the game uses too. A caller has to take its own rand() value
    // first and seed again before it goes on; the value returned is number n + 1 of the sequence.
    srand(seed);
    for (int i = 0; i < n; i++) rand();
    return rand();
}

}  // namespace

// ---------------------------------------------------------------- manager and palette

struct PalCase {
    int level;
    // The value expected in bglevel. In every row of the table it equals (level + 1) % 4: level 3
    // gives 0, level 6 gives 3 and level 99 gives 0.
    int effect;
    std::array<std::function<int(int)>, 9> rgb;  // [ramp * 3 + component](i)
};

// Entries 0 to 159 belong to the pictures and must survive bg_init; the three ramps of 32 fill 160
// to 255. The components stay within 0 to 63, as the steepest ramps end at 2 * 31 = 62 and 32 + 31
// = 63.
TEST_F(Bg, EachLevelSetsUpItsEffectAndPalette) {
    auto zero = [](int) { return 0; };
    auto full = [](int) { return 63; };
    auto twice = [](int i) { return 2 * i; };
    auto once = [](int i) { return i; };
    auto from32 = [](int i) { return 32 + i; };
    const PalCase cases[] = {
        // levels 3, 4, 5, 6 in a row: each level change takes the next effect
        {3, 0, {zero, twice, zero, zero, full, twice, twice, full, full}},
        {4, 1, {zero, zero, twice, zero, twice, full, twice, full, full}},
        {5, 2, {twice, zero, zero, full, twice, zero, full, full, twice}},
        {6, 3, {twice, once, zero, full, from32, zero, full, full, twice}},
        {7, 0, {zero, twice, zero, zero, full, twice, twice, full, full}},
        {1, 2, {twice, zero, zero, full, twice, zero, full, full, twice}},
        {2, 3, {twice, once, zero, full, from32, zero, full, full, twice}},
        {99, 0, {zero, twice, zero, zero, full, twice, twice, full, full}},
    };
    for (const PalCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        // The case before has written its ramps, so the pattern is laid down afresh to show that
        // this level sets its own.
        for (int i = 0; i < 768; i++) pal[i] = pal_pattern(i);
        bg_init(c.level);
        EXPECT_EQ(bglevel, c.effect);
        for (int e = 0; e < 160; e++)
            for (int k = 0; k < 3; k++) ASSERT_EQ(mypal[e * 3 + k], pal_pattern(e * 3 + k)) << "entry " << e;
        for (int ramp = 0; ramp < 3; ramp++)
            for (int i = 0; i < 32; i++)
                for (int k = 0; k < 3; k++)
                    ASSERT_EQ(mypal[(160 + ramp * 32 + i) * 3 + k], c.rgb[ramp * 3 + k](i))
                        << "entry " << 160 + ramp * 32 + i << " component " << k;
        if (c.effect == 1) {
            EXPECT_NE(w0, nullptr);
            EXPECT_EQ(wnxs, W);
            EXPECT_EQ(wnys, H);
        } else {
            ASSERT_NE(b0, nullptr);
            // The two bytes are joined with OR, so one check shows that both the heat and the
            // picture start at zero.
            for (int i = 0; i < W * H; i++) ASSERT_EQ(b0[i] | bground[i], 0) << "not cleared at " << i;
        }
        // A few steps are run so that bg_done is also tried on an effect that has been in use.
        // Each bg_init is paired with a bg_done before the next level is set up.
        for (int s = 0; s < 5; s++) bg_update();
        bg_done();
    }
}

TEST(BgPaletteIndex, HeatAboveThePaletteShowsAsTheBrightestEntry) {
    const std::pair<int, int> cases[] = {{0, 160}, {1, 161}, {87, 247}, {95, 255}, {96, 255}, {200, 255}, {255, 255}};
    for (auto [v, idx] : cases) EXPECT_EQ(bg_palette_index((unsigned char)v), idx) << "value " << v;
}

// ---------------------------------------------------------------- w0 access

class W0 : public testing::Test {
protected:
    // A small picture in the middle of a larger block. Writes just outside it land in the guard
    // bytes, where expect_untouched finds them.
    static constexpr int kGuard = 64, kW = 10, kH = 6;
    std::vector<unsigned char> mem;
    void SetUp() override {
        mem.assign(kGuard * 2 + kW * kH, 0xA5);
        w0 = mem.data() + kGuard;
        // Pixel (x, y) holds y * 10 + x + 1, from 1 to 60. No pixel is 0 and no two are equal, so
        // a 0 read from outside cannot be mistaken for a stored pixel.
        for (int i = 0; i < kW * kH; i++) w0[i] = (unsigned char)(i + 1);
        wnxs = kW;
        wnys = kH;
    }
    void TearDown() override { w0 = nullptr; }
    void expect_untouched() {
        for (int i = 0; i < kGuard; i++) {
            ASSERT_EQ(mem[i], 0xA5) << "written before w0 at " << i - kGuard;
            ASSERT_EQ(mem[kGuard + kW * kH + i], 0xA5) << "written past w0 at " << i;
        }
        // Needed besides the guards: without a test of x, pixel (10, 0) would land on (0, 1),
        // which is inside the buffer.
        for (int i = 0; i < kW * kH; i++) ASSERT_EQ(w0[i], (unsigned char)(i + 1)) << "pixel " << i;
    }
};

TEST_F(W0, AccessOutsideTheBufferReadsZeroAndWritesNothing) {
    const std::pair<int, int> outside[] = {{-1, 0}, {kW, 0}, {0, -1}, {0, kH}, {-1, -1}, {kW, kH - 1}, {kW - 1, kH}, {-1000, 3}};
    for (auto [x, y] : outside) {
        SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
        EXPECT_EQ(w0getpixel(x, y), 0);
        w0putpixel(x, y, 255);
        w0maxpixel(x, y, 255);
        expect_untouched();
    }
}

TEST_F(W0, PutAndMaxStoreTheLowByteMaxNeverLowers) {
    EXPECT_EQ(w0getpixel(0, 0), 1);
    EXPECT_EQ(w0getpixel(kW - 1, kH - 1), kW * kH);
    // Only the low byte of 0x1FF is kept. The second write shows that putting, unlike taking the
    // maximum, can also lower a pixel.
    w0putpixel(3, 2, 0x1FF);
    EXPECT_EQ(w0getpixel(3, 2), 0xFF);
    w0putpixel(3, 2, 7);
    EXPECT_EQ(w0getpixel(3, 2), 7);

    struct Case {
        int stored, value, expect;
    } cases[] = {
        {40, 41, 41}, {40, 40, 40}, {40, 39, 40}, {40, 0, 40},
        {40, 0x105, 40},   // low byte 5 is not greater
        {40, 0x1FF, 255},  // low byte 255 is
        {0, 1, 1},
    };
    for (const Case &c : cases) {
        w0putpixel(5, 4, c.stored);
        w0maxpixel(5, 4, c.value);
        EXPECT_EQ(w0getpixel(5, 4), c.expect) << c.stored << " max " << c.value;
        // The neighbours must still hold what SetUp gave them, 45 and 47.
        EXPECT_EQ(w0getpixel(4, 4), 4 * kW + 5) << "neighbour changed";
        EXPECT_EQ(w0getpixel(6, 4), 4 * kW + 7) << "neighbour changed";
    }
}

// Each byte must become v * 125 / 128 rounded down. Very small values matter because the rounding
// is what puts them out: 2 becomes 1 and 1 becomes 0.
TEST_F(W0, FadeIsSevenEighthsOfEveryByteAndStaysInside) {
    for (int i = 0; i < kW * kH; i++) w0[i] = (unsigned char)(255 - i * 4);  // 60 bytes: not a multiple of 8
    w0[0] = 0;
    w0[1] = 1;
    w0[2] = 2;
    std::vector<unsigned char> before(w0, w0 + kW * kH);
    bg1_darken();
    for (int i = 0; i < kW * kH; i++) ASSERT_EQ(w0[i], before[i] * 125 / 128) << "byte " << i << " was " << (int)before[i];
    for (int i = 0; i < kGuard; i++) {
        ASSERT_EQ(mem[i], 0xA5);
        ASSERT_EQ(mem[kGuard + kW * kH + i], 0xA5);
    }
}

// ---------------------------------------------------------------- fire machinery

TEST_F(Bg, BlurMatchesThePlainNineSumAndLeavesTheBorder) {
    // The inner widths lie on both sides of whole blocks of sixteen: 15, 16, 17, 31 and 32 for
    // widths 17, 18, 19, 33 and 34. A 3 x 3 well has a single inner pixel.
    const std::pair<int, int> sizes[] = {{W, H}, {3, 3}, {4, 7}, {17, 4}, {18, 3}, {19, 5}, {33, 5}, {34, 4}, {160, 9}};
    std::mt19937 gen(12345);
    for (auto [w, h] : sizes) {
        for (int fill = 0; fill < 3; fill++) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << " fill " << fill);
            use_size(w, h);
            RefFire ref(w, h);
            // Three fills: random heat, heat of 255 throughout, which gives the largest possible
            // sum, and a mix of 0, 100 and 200 with hard steps between neighbours.
            for (auto &v : ref.b) v = fill == 0 ? (unsigned char)gen() : fill == 1 ? 255 : (unsigned char)(gen() % 3 * 100);
            // The game blurs a copy, so ref.b remains as the record of what the heat was before.
            std::vector<unsigned char> heat = ref.b;
            b0 = heat.data();
            bg_fire_blur();
            ref.blur();
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    // bg_fire_blur leaves the border of the picture alone, so the filler from
                    // use_size must still be there.
                    const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                    ASSERT_EQ(at(x, y), border ? 0xEE : ref.out[(size_t)y * w + x]) << "(" << x << ", " << y << ")";
                }
            EXPECT_EQ(heat, ref.b) << "the blur must not change the heat";
            // heat goes out of scope at the end of this round, so b0 must not keep its address.
            b0 = nullptr;
        }
    }
}

// The one-pass step against the rise, the blur and the feedback made one after the other, on
// random heat and a picture whose border (never blurred) is not zero, so that what the feedback
// brings back from it is seen too.
TEST_F(Bg, OnePassStepIsTheRiseTheBlurAndTheFeedback) {
    // The last two sizes have no inner pixels at all: nothing is blurred, yet the rise and the
    // feedback still happen.
    const std::pair<int, int> sizes[] = {{W, H}, {3, 3}, {4, 7}, {17, 4}, {18, 3}, {33, 5}, {160, 9}, {2, 6}, {5, 2}};
    std::mt19937 gen(777);
    for (auto [w, h] : sizes) {
        // Rises at the limits too: 0 moves nothing, h - 1 fills the top row from the bottom one,
        // and h finds no row to take from and so leaves the heat as it is.
        for (int rows : {1, 2, 0, 3, h - 1, h}) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << " rise " << rows);
            use_size(w, h);
            std::vector<unsigned char> heat((size_t)w * h), picture((size_t)w * h);
            for (auto &v : heat) v = (unsigned char)gen();
            for (auto &v : picture) v = (unsigned char)gen();

            // Both sides need their own heat and picture from the same start, since each run
            // changes both buffers.
            std::vector<unsigned char> ref_heat = heat, ref_picture = picture;
            b0 = ref_heat.data();
            bground = ref_picture.data();
            // The order counts: the blur has to see the risen heat, and the feedback has to copy
            // the picture that the blur has just finished.
            bg_fire_rise(rows);
            bg_fire_blur();
            bg_fire_feedback();

            b0 = heat.data();
            bground = picture.data();
            bg_fire_step(rows);
            ASSERT_EQ(picture, ref_picture);
            ASSERT_EQ(heat, ref_heat);
            b0 = nullptr;
        }
    }
}

TEST_F(Bg, RiseMovesRowsUpAndKeepsTheLowest) {
    for (int rows : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "rise " << rows);
        std::vector<unsigned char> heat((size_t)W * H);
        // One row further down adds 80 * 31 + 1 = 2481, which is 177 modulo 256, so a row copied
        // from the wrong neighbour cannot match.
        for (int i = 0; i < W * H; i++) heat[i] = (unsigned char)(i * 31 + i / W);
        const std::vector<unsigned char> before = heat;
        b0 = heat.data();
        bg_fire_rise(rows);
        for (int y = 0; y < H; y++) {
            // The row whose old heat is expected here; rows too close to the bottom to take from
            // below are expected unchanged.
            const int from = y <= H - 1 - rows ? y + rows : y;
            for (int x = 0; x < W; x++) ASSERT_EQ(heat[y * W + x], before[from * W + x]) << "(" << x << ", " << y << ")";
        }
        b0 = nullptr;
    }
}

// The reach is set by the nearer edge and is at most four columns. A strength of 4 falls by 4 / 5
// = 0 and so gives a flat flame, and a flame centred outside the well writes nothing.
TEST_F(Bg, FlameBaseIsSymmetricAndStopsAtTheEdges) {
    struct Case {
        int x, a;
        std::vector<std::pair<int, int>> written;  // column, value
    } cases[] = {
        {0, 50, {{0, 50}}},
        {W - 1, 50, {{W - 1, 50}}},
        {2, 50, {{0, 30}, {1, 40}, {2, 50}, {3, 40}, {4, 30}}},
        {W - 2, 60, {{W - 3, 48}, {W - 2, 60}, {W - 1, 48}}},
        {4, 95, {{0, 19}, {1, 38}, {2, 57}, {3, 76}, {4, 95}, {5, 76}, {6, 57}, {7, 38}, {8, 19}}},
        {40, 33, {{36, 9}, {37, 15}, {38, 21}, {39, 27}, {40, 33}, {41, 27}, {42, 21}, {43, 15}, {44, 9}}},
        {40, 4, {{36, 4}, {37, 4}, {38, 4}, {39, 4}, {40, 4}, {41, 4}, {42, 4}, {43, 4}, {44, 4}}},
        {-1, 90, {}},
        {W, 90, {}},
    };
    std::vector<unsigned char> heat((size_t)W * H);
    b0 = heat.data();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "base at " << c.x << " strength " << c.a);
        std::fill(heat.begin(), heat.end(), 0xCC);  // written over, not maximised
        bg_flamebase(c.x, c.a);
        // Columns that the flame does not reach are expected to keep the filler.
        std::vector<int> expect(W, 0xCC);
        for (auto [col, v] : c.written) expect[col] = v;
        for (int x = 0; x < W; x++) ASSERT_EQ(heat[(H - 1) * W + x], expect[x]) << "column " << x;
        for (int i = 0; i < (H - 1) * W; i++) ASSERT_EQ(heat[i], 0xCC) << "above the bottom row at " << i;
    }

    // Overlapping bases: the later one wins even where it is the weaker.
    std::fill(heat.begin(), heat.end(), 0);
    // The second flame covers columns 7 to 15, so column 6 is the last one that still shows the
    // first.
    bg_flamebase(10, 50);
    bg_flamebase(11, 30);
    const unsigned char *row = &heat[(H - 1) * W];
    EXPECT_EQ(row[6], 10);   // 50 - 4 * 10, outside the second base
    EXPECT_EQ(row[7], 6);    // 30 - 4 * 6 over 50 - 3 * 10
    EXPECT_EQ(row[10], 24);  // over the first base's peak of 50
    EXPECT_EQ(row[11], 30);
    EXPECT_EQ(row[14], 30 - 3 * 6);
    EXPECT_EQ(row[15], 6);
    b0 = nullptr;
}

// ---------------------------------------------------------------- the effects against their models

TEST_F(Bg, FireEffectsFollowTheirModelsStepByStep) {
    // The game and its model both draw from the one rand() sequence, so they cannot take turns.
    // The game runs all its steps first while each state is recorded, then the seed is set again
    // and the model replays them.
    constexpr int kSteps = 150;
    for (int level : {kSparkLevel, kWanderLevel, kFlickerLevel}) {
        for (unsigned seed : {1u, 99u, 2024u}) {
            SCOPED_TRACE(testing::Message() << "level " << level << " seed " << seed);
            std::vector<std::vector<unsigned char>> pictures, heats;
            std::vector<std::array<int, 120>> sources;  // x, a of both flame kinds
            srand(seed);
            bg_init(level);
            for (int step = 0; step < kSteps; step++) {
                bg_update();
                pictures.emplace_back(bground, bground + W * H);
                heats.emplace_back(b0, b0 + W * H);
                // Columns and strengths of the wandering flames take places 0 and 30, those of the
                // flickering flames 60 and 90; the comparisons below use the same offsets.
                std::array<int, 120> s{};
                std::copy(bg2x, bg2x + 30, s.begin());
                std::copy(bg2a, bg2a + 30, s.begin() + 30);
                std::copy(bg3x, bg3x + 30, s.begin() + 60);
                std::copy(bg3a, bg3a + 30, s.begin() + 90);
                sources.push_back(s);
            }
            bg_done();

            RefFire ref(W, H);
            RefWander wander;
            RefFlicker flicker;
            srand(seed);
            // These set-up draws stand for those in bg_init. The spark fire makes none, so its
            // model starts stepping at once.
            if (level == kWanderLevel) wander.init(W);
            if (level == kFlickerLevel) flicker.init(W);
            for (int step = 0; step < kSteps; step++) {
                if (level == kSparkLevel) ref.spark_step();
                if (level == kWanderLevel) {
                    wander.step(W);
                    ref.flame_step(wander.x, wander.a);
                    ASSERT_TRUE(std::equal(wander.x.begin(), wander.x.end(), sources[step].begin())) << "step " << step;
                    ASSERT_TRUE(std::equal(wander.a.begin(), wander.a.end(), sources[step].begin() + 30)) << "step " << step;
                }
                if (level == kFlickerLevel) {
                    flicker.step();
                    ref.flame_step(flicker.x, flicker.a);
                    ASSERT_TRUE(std::equal(flicker.x.begin(), flicker.x.end(), sources[step].begin() + 60)) << "step " << step;
                    ASSERT_TRUE(std::equal(flicker.a.begin(), flicker.a.end(), sources[step].begin() + 90)) << "step " << step;
                }
                ASSERT_EQ(pictures[step], ref.out) << "step " << step;
                // The heat is compared as well as the picture, since a difference there would
                // reach the picture only in a later step.
                ASSERT_EQ(heats[step], ref.b) << "step " << step;
            }
        }
    }
}

TEST_F(Bg, WaveFollowsItsModelAcrossLevels) {
    // bg_init does not reset alpha, so the test has to set the starting phase itself.
    alpha = 0.0f;
    RefWave ref(W, H, 0.0f);
    for (int lvl : {kWaveLevel, kWaveLevel + 4}) {  // the phase runs on into the next wave level
        bg_init(lvl);
        // A new wave level starts with an empty trail, while the phase carries on from the last
        // one.
        ref.buf.assign((size_t)W * H, 0);
        for (int step = 0; step < 200; step++) {
            ref.step();
            bg_update();
            ASSERT_EQ(0, memcmp(bground, ref.buf.data(), (size_t)W * H)) << "level " << lvl << " step " << step;
            // Compared for exact equality: a difference in rounding would add up over a session.
            ASSERT_EQ(alpha, ref.phase);
        }
        bg_done();
        bg_init(lvl + 1);  // another effect in between leaves the phase alone
        bg_update();
        bg_done();
        EXPECT_EQ(alpha, ref.phase);
    }
    // Far into a long session the phase is large; the shape must still follow.
    alpha = 1234.56f;
    RefWave late(W, H, alpha);
    bg_init(kWaveLevel);
    for (int step = 0; step < 20; step++) {
        late.step();
        bg_update();
        ASSERT_EQ(0, memcmp(bground, late.buf.data(), (size_t)W * H)) << "late step " << step;
    }
    bg_done();
}

// Wells of other block sizes: widths that are no multiple of sixteen or eight, and wells narrower
// than the stroke.
TEST_F(Bg, WaveFollowsItsModelOnOtherWellSizes) {
    // At 17 and 7 columns a stroke with radius 30 is wider than the well and is cut off on both
    // sides at once.
    const std::pair<int, int> sizes[] = {{50, 130}, {60, 156}, {120, 312}, {17, 40}, {7, 9}, {33, 20}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        use_size(w, h);
        alpha = 3.0f;
        RefWave ref(w, h, alpha);
        bg_init(kWaveLevel);
        for (int step = 0; step < 250; step++) {
            ref.step();
            bg_update();
            ASSERT_EQ(0, memcmp(bground, ref.buf.data(), (size_t)w * h)) << "step " << step;
            // The picture is a copy of w0 after the fade, so both must equal the model.
            ASSERT_EQ(0, memcmp(w0, ref.buf.data(), (size_t)w * h)) << "step " << step;
        }
        bg_done();
    }
}

// The ribbon's centre from tables and fixed point must be the column the double sine gives, row by
// row, at every phase the game reaches: from the start over many periods of the shape (one period
// is 10 / 0.06, about 167 steps), far into a long session where the float phase is coarse, and for
// the well sizes of other block sizes.
TEST(WaveCentre, FastFormIsTheExactColumnOverManyPhasesAndWellSizes) {
    // At 2.5e5 neighbouring floats are 1/64 apart, so adding 0.06 really advances the phase by
    // 4/64 = 0.0625.
    const struct {
        int w, h;
        float start;
        int steps;
    } cases[] = {
        {80, 208, 0.0f, 20000}, {80, 208, 1.0e4f, 3000}, {80, 208, 2.5e5f, 3000},
        {50, 130, 0.0f, 3000},  {60, 156, 0.0f, 3000},   {120, 312, 0.0f, 3000}, {100, 260, 777.7f, 3000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " from " << c.start);
        // wave_centre takes the well size from these globals; no buffer is needed, as it only
        // computes a column.
        wnxs = c.w;
        wnys = c.h;
        float phase = c.start;
        for (int step = 0; step < c.steps; step++) {
            for (int y = 0; y < c.h; y++)
                ASSERT_EQ(wave_centre(y, phase), wave_centre_exact(y, phase)) << "step " << step << " row " << y;
            phase = (float)((double)phase + 0.06);
        }
    }
}

// ---------------------------------------------------------------- spark fire

TEST_F(Bg, FirstSparkStepHeatsOnlyTheTwoRowsAboveTheBottom) {
    for (unsigned seed : {3u, 4u, 5u}) {
        srand(seed);
        bg_init(kSparkLevel);
        bg_update();
        for (int y = 0; y < H; y++) {
            int lit = 0;
            for (int x = 0; x < W; x++) lit += at(x, y) != 0;
            if (y == H - 2 || y == H - 3)
                EXPECT_GT(lit, 0) << "row " << y;
            else
                EXPECT_EQ(lit, 0) << "row " << y;
        }
        for (int y = 0; y < H; y++) {
            EXPECT_EQ(at(0, y), 0);
            EXPECT_EQ(at(W - 1, y), 0);
        }
        bg_done();
    }
}

// rand() just below 2^31 rounds up in randint's float product, giving randint(0, W) == W.
TEST_F(Bg, SparkAtTheTopOfRandStaysInsideTheWell) {
    constexpr unsigned kSeed = 1223246;  // its 46th rand() is 2147483599
    srand(kSeed);
    // Puts the generator just before the draw in question, so the randint call below shows whether
    // this library's rand() produces the case at all.
    for (int i = 0; i < 45; i++) rand();
    if (randint(0, W) != W) GTEST_SKIP() << "randint never reaches its span with this rand()";

    bg_init(kSparkLevel);
    // A spark written at column W of the bottom row would land at (H - 1) * W + W = W * H, the
    // first of the 64 guard bytes.
    std::vector<unsigned char> guarded((size_t)W * H + 64, 0x5A);
    std::fill(guarded.begin(), guarded.begin() + W * H, 0);
    // The buffer from bg_init is released here because the vector takes its place. Before bg_done,
    // b0 is set to null again, since the vector's memory must not be freed there.
    free(b0);
    b0 = guarded.data();
    srand(kSeed);
    bg_update();
    for (size_t i = (size_t)W * H; i < guarded.size(); i++) ASSERT_EQ(guarded[i], 0x5A) << "past b0 at " << i;
    // Has to be read before rand_after, which seeds the generator again. After 50 sparks it must
    // be value 51, so the spark that fell outside has used its draw too.
    const int next = rand();
    EXPECT_EQ(next, rand_after(kSeed, 50)) << "one rand() per spark";
    b0 = nullptr;
    bg_done();
}

// ---------------------------------------------------------------- properties over many steps

TEST_F(Bg, EffectsStayInsideThePaletteAndTheBorders) {
    for (int level : {kSparkLevel, kWaveLevel, kWanderLevel, kFlickerLevel}) {
        for (unsigned seed : {7u, 8u, 31337u}) {
            SCOPED_TRACE(testing::Message() << "level " << level << " seed " << seed);
            srand(seed);
            bg_init(level);
            const int effect = bglevel;
            std::array<int, 30> columns{};
            // Remembers where the flickering flames stand after set-up; the other effects make no
            // use of this copy.
            std::copy(bg3x, bg3x + 30, columns.begin());
            int hottest = 0, w0max = 0;
            for (int step = 0; step < 400; step++) {
                bg_update();
                for (int i = 0; i < W * H; i++) hottest = std::max<int>(hottest, bground[i]);
                if (effect == 1) {
                    for (int i = 0; i < W * H; i++) w0max = std::max<int>(w0max, w0[i]);
                    // The remaining checks are for the fires. The ribbon may light the edge
                    // columns and rows, so a dark border is not expected of it.
                    continue;
                }
                for (int x = 0; x < W; x++) ASSERT_EQ(at(x, 0) | at(x, H - 1), 0) << "step " << step << " column " << x;
                for (int y = 0; y < H; y++) ASSERT_EQ(at(0, y) | at(W - 1, y), 0) << "step " << step << " row " << y;
                for (int i = 0; i < 30; i++) {
                    if (effect == 2) {
                        ASSERT_GE(bg2a[i], 30);
                        ASSERT_LE(bg2a[i], 95);
                        ASSERT_GE(bg2x[i], 0);
                        ASSERT_LT(bg2x[i], W);
                    }
                    if (effect == 3) {
                        ASSERT_GE(bg3a[i], 0);
                        ASSERT_LE(bg3a[i], 95);
                        ASSERT_EQ(bg3x[i], columns[i]) << "flickering flames stand still";
                    }
                }
            }
            if (effect == 0) {
                // A spark of 200 counts twice just above the bottom, on its own row and on the row
                // it rose to. Three side by side thus give 6 * 200 / 9 = 133.
                EXPECT_GT(hottest, 95) << "sparks give heat beyond the palette; the drawing clamps it";
            } else if (effect == 1) {
                EXPECT_LE(w0max, 90);
                EXPECT_EQ(hottest, 87) << "the faded peak of a new stroke";
            } else {
                // Flames start at 95 or less and a blur is an average, so nothing can become
                // hotter than that.
                EXPECT_LE(hottest, 95);
                EXPECT_GT(hottest, 20);
            }
            bg_done();
        }
    }
}

TEST_F(Bg, SameSeedSamePicturesOtherSeedOthers) {
    // Gives the pictures of 60 steps joined end to end, so that two runs can be compared in one
    // go.
    auto run = [&](int level, unsigned seed) {
        std::vector<unsigned char> frames;
        srand(seed);
        bg_init(level);
        for (int step = 0; step < 60; step++) {
            bg_update();
            frames.insert(frames.end(), bground, bground + W * H);
        }
        bg_done();
        return frames;
    };
    // The wave effect is left out: it draws no random numbers, so another seed would give the same
    // pictures.
    for (int level : {kSparkLevel, kWanderLevel, kFlickerLevel}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const auto a = run(level, 42);
        EXPECT_EQ(a, run(level, 42));
        EXPECT_NE(a, run(level, 43));
    }
}

// One more rand() after the effect shows how many numbers it has used. Flickering flames take 30
// columns and 30 strengths at set-up, then one draw per flame and step. Wandering flames are not
// listed, as their count varies with the jumps.
TEST_F(Bg, RandomNumbersDrawnPerSetUpAndStep) {
    struct Case {
        int level, at_init, per_step;
    } cases[] = {{kSparkLevel, 0, 50}, {kWaveLevel, 0, 0}, {kFlickerLevel, 60, 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        srand(77);
        bg_init(c.level);
        int next = rand();
        EXPECT_EQ(next, rand_after(77, c.at_init));
        bg_done();
        // rand_after has moved the generator, so the run with steps starts over from the seed.
        srand(77);
        bg_init(c.level);
        for (int s = 0; s < 10; s++) bg_update();
        next = rand();
        EXPECT_EQ(next, rand_after(77, c.at_init + 10 * c.per_step));
        bg_done();
    }
}

// ---------------------------------------------------------------- wandering flames

TEST_F(Bg, WanderingSourceLeavingTheWellJumpsInTheSameStep) {
    // Puts all sources on one edge, so that a single step takes some of them out of the well and
    // each must get its new column before the step ends.
    for (int edge : {0, W - 1}) {
        for (unsigned seed : {11u, 12u}) {
            SCOPED_TRACE(testing::Message() << "edge " << edge << " seed " << seed);
            srand(seed);
            bg_init(kWanderLevel);
            RefWander ref;
            ref.x.fill(edge);
            // Strengths are copied from the game, so the two sides differ in nothing but who does
            // the step.
            std::copy(bg2a, bg2a + 30, ref.a.begin());
            std::fill(bg2x, bg2x + 30, edge);
            const unsigned next = (unsigned)rand();  // both sides draw from the same point
            srand(next);
            ref.step(W);
            srand(next);
            bg_update();
            int jumped = 0;
            for (int i = 0; i < 30; i++) {
                EXPECT_EQ(bg2x[i], ref.x[i]) << "source " << i;
                EXPECT_GE(bg2x[i], 0);
                EXPECT_LT(bg2x[i], W);
                // A source that stays in the well moves by at most one column, so a greater
                // distance means a jump.
                jumped += std::abs(bg2x[i] - edge) > 1;
            }
            EXPECT_GT(jumped, 0) << "some of 30 sources step off the edge";
            bg_done();
        }
    }
}

// ---------------------------------------------------------------- wave ribbon

class Wave : public Bg {
protected:
    // The tests of this fixture call the stroke, wave and fade functions directly, without
    // bg_init, so w0 can lie between guard bytes that TearDown checks after every test.
    static constexpr int kGuard = 64;
    std::vector<unsigned char> mem;
    void SetUp() override {
        // The base sets the well size and the picture; w0 and its own size globals come on top of
        // that.
        Bg::SetUp();
        mem.assign(kGuard * 2 + W * H, 0xA5);
        std::fill(mem.begin() + kGuard, mem.begin() + kGuard + W * H, 0);
        w0 = mem.data() + kGuard;
        wnxs = W;
        wnys = H;
    }
    void TearDown() override {
        for (int i = 0; i < kGuard; i++) {
            EXPECT_EQ(mem[i], 0xA5) << "written before w0";
            EXPECT_EQ(mem[kGuard + W * H + i], 0xA5) << "written past w0";
        }
        w0 = nullptr;
        Bg::TearDown();
    }
    int px(int x, int y) const { return w0[y * W + x]; }
    // The ribbon's stroke in whole numbers, height 90 over radius 30: 90 at the centre and 3 less
    // per column, down to 0 at distance 30.
    static int cone(int d) { return d <= 30 ? 3 * (30 - d) : 0; }
};

TEST_F(Wave, StrokeIsATriangleClippedToTheWell) {
    // Centres may lie outside the well. At -29 just column 0 is lit, with 3 * (30 - 29) = 3; at
    // -31 nothing reaches the well, and W + 3 gives 78 in the last column.
    const int centres[] = {40, 2, 0, -5, -29, -31, W - 1, W + 3, W + 40, 1000, -1000};
    for (int cx : centres) {
        SCOPED_TRACE(testing::Message() << "centre " << cx);
        std::fill(w0, w0 + W * H, 0);
        hcone(cx, 7, 30, 90);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) ASSERT_EQ(px(x, y), y == 7 ? cone(std::abs(x - cx)) : 0) << "(" << x << ", " << y << ")";
    }
    // Wide and flat cones, drawn after the ribbon's own so that its profile is not reused.
    const int shapes[][3] = {{40, 200, 90}, {-10, 45, 255}, {70, 1, 50}, {40, 30, 90}, {40, 30, 60}, {40, 3, 300}};
    for (auto [cx, r, h] : shapes) {
        SCOPED_TRACE(testing::Message() << "centre " << cx << " r " << r << " h " << h);
        std::fill(w0, w0 + W * H, 0);
        hcone(cx, 3, r, h);
        for (int x = 0; x < W; x++) {
            const int d = std::abs(x - cx);
            // Same order of float operations as in the model, cut to the low byte: a height of 300
            // shows as 300 - 256 = 44 at the centre.
            const unsigned v = d > r ? 0 : (unsigned)((float)h * ((float)(r - d) * (1.0f / (float)r))) & 0xFF;
            ASSERT_EQ(px(x, 3), v) << "column " << x;
        }
    }
    std::fill(w0, w0 + W * H, 0);
    // Rows just above and below the well and a negative radius must draw nothing at all.
    hcone(40, -1, 30, 90);
    hcone(40, H, 30, 90);
    hcone(40, 5, -1, 90);
    EXPECT_TRUE(std::all_of(w0, w0 + W * H, [](unsigned char v) { return v == 0; }));
    // Radius 0 is a case of its own, as 1 / r has no use there: one pixel with the full height.
    hcone(40, 5, 0, 90);
    EXPECT_EQ(px(40, 5), 90);
    EXPECT_EQ(px(39, 5) | px(41, 5), 0);
}

TEST_F(Wave, StrokeOverATrailKeepsTheBrighterPixel) {
    // Neighbouring trail pixels differ, so either side wins in turn: at column 33 the stroke's 69
    // beats 50, while at column 32 its 66 loses to 70.
    for (int x = 0; x < W; x++) w0[9 * W + x] = (unsigned char)(x % 2 ? 50 : 70);
    hcone(40, 9, 30, 90);
    for (int x = 0; x < W; x++) {
        const int trail = x % 2 ? 50 : 70;
        EXPECT_EQ(px(x, 9), std::max(trail, cone(std::abs(x - 40)))) << "column " << x;
    }
}

TEST_F(Wave, TopRowAtPhaseZeroIsCentredAndFadesBeforeItShows) {
    // At phase 0 the top row has both sines at 0, so its centre is exactly the middle column.
    alpha = 0.0f;
    fxs_wave();
    for (int x = 0; x < W; x++) ASSERT_EQ(px(x, 0), cone(std::abs(x - W / 2))) << "column " << x;
    EXPECT_FLOAT_EQ(alpha, 0.06f);
    int lit_rows = 0;
    // Counts the rows whose brightest pixel is the full 90, before any fade has touched them.
    for (int y = 0; y < H; y++) lit_rows += *std::max_element(w0 + y * W, w0 + (y + 1) * W) == 90;
    EXPECT_EQ(lit_rows, H) << "every row gets a stroke with its peak inside the well";

    bg1_darken();
    for (int x = 0; x < W; x++) ASSERT_EQ(px(x, 0), cone(std::abs(x - W / 2)) * 125 / 128) << "column " << x;
    EXPECT_EQ(px(W / 2, 0), 87);
}

// A step takes 3 from 87, then 2 for as long as the value is 43 or more, then 1. That makes 1 step
// to 84, 21 steps to 42 and 42 more to 0, 64 together; rounding down is what lets the trail reach
// 0.
TEST_F(Wave, FadeTakesSixtyFourStepsFromThePeak) {
    std::fill(w0, w0 + W * H, 0);
    w0[0] = 87;
    w0[1] = 1;
    w0[W * H - 1] = 255;
    bg1_darken();
    EXPECT_EQ(w0[1], 0);
    EXPECT_EQ(w0[W * H - 1], 249);
    // Starts at 1 because the fade just checked has already acted on w0[0].
    int steps = 1;
    while (w0[0] > 43) {
        bg1_darken();
        steps++;
    }
    EXPECT_EQ(steps, 22) << "87 halves in 22 steps";
    while (w0[0] > 0) {
        bg1_darken();
        steps++;
    }
    EXPECT_EQ(steps, 64);
}

