// The virtual screen's primitives: fills, transparent bitmaps with clipping, copies and restores.
#include <gtest/gtest.h>
#include <climits>
#include <vector>
#include "gfx/gfxlib_test.h"
#include "gfx_test_util.h"

namespace {

constexpr int W = 32, H = 24;

void clip_whole_screen() {
    clip_x0 = 0;
    clip_y0 = 0;
    clip_x1 = W - 1;
    clip_y1 = H - 1;
}

// A w x h bitmap whose pixel (c, r) is 0x1000 + r * 64 + c, so every pixel tells where it came from.
std::vector<uint16_t> numbered(int w, int h) {
    std::vector<uint16_t> p((size_t)w * h);
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++)
            p[(size_t)r * w + c] = (uint16_t)(0x1000 + r * 64 + c);
    return p;
}

// Checks that exactly the screen pixels in [x0, x1) x [y0, y1) hold colour and the rest bg.
void expect_rect(const GuardedScreen &s, int x0, int y0, int x1, int y1, uint16_t colour, uint16_t bg) {
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++) {
            bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            ASSERT_EQ(s.at(x, y), in ? colour : bg) << "at " << x << "," << y;
        }
    EXPECT_TRUE(s.margins_intact());
}

TEST(Fill, ScreenAndBoxes) {
    GuardedScreen s(W, H, 7);
    v_fillscr(0x1234);
    EXPECT_EQ(s.count_not(0x1234), 0);
    EXPECT_TRUE(s.margins_intact());

    v_fillscr(0);
    v_fillbox(3, 4, 5, 6, 0xBEEF);
    expect_rect(s, 3, 4, 8, 10, 0xBEEF, 0);
}

TEST(Fill, BoxesThatLeaveTheScreenAreCut) {
    struct Case {
        int x, y, w, h;   // the box asked for
        int x0, y0, x1, y1;  // what must be filled
    } cases[] = {
        {-2, -3, 5, 6, 0, 0, 3, 3},
        {W - 3, H - 2, 10, 10, W - 3, H - 2, W, H},
        {-100, 5, 1000, 2, 0, 5, W, 7},
        {4, -50, 1, 500, 4, 0, 5, H},
        {W, 0, 5, 5, 0, 0, 0, 0},       // just right of the screen
        {0, H, 5, 5, 0, 0, 0, 0},       // just below
        {-5, -5, 5, 5, 0, 0, 0, 0},     // ends just before the screen
        {3, 3, 0, 5, 0, 0, 0, 0},       // width 0
        {3, 3, 5, 0, 0, 0, 0, 0},       // height 0
        {3, 3, -4, 5, 0, 0, 0, 0},      // negative width
        {10, 10, INT_MAX, INT_MAX, 10, 10, W, H},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "box " << c.x << "," << c.y << " " << c.w << "x" << c.h);
        GuardedScreen s(W, H, 0);
        v_fillbox(c.x, c.y, c.w, c.h, 0x5555);
        expect_rect(s, c.x0, c.y0, c.x1, c.y1, 0x5555, 0);
    }
}

TEST(DrawBmp, InsideTheClipSkipsKeyPixels) {
    GuardedScreen s(W, H, 0x0101);
    clip_whole_screen();
    std::vector<uint16_t> bmp = numbered(4, 3);
    const uint16_t key = 0xF81F;
    bmp[1] = key;      // (1, 0)
    bmp[2 * 4 + 3] = key;  // (3, 2)
    v_drawbmp(5, 6, key, 4, 3, bmp.data());
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            uint16_t want = 0x0101;
            if (x >= 5 && x < 9 && y >= 6 && y < 9 && bmp[(size_t)(y - 6) * 4 + (x - 5)] != key)
                want = bmp[(size_t)(y - 6) * 4 + (x - 5)];
            ASSERT_EQ(s.at(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(s.count_not(0x0101), 12 - 2);
}

// Each case: where the 10 x 10 bitmap goes, the clip rectangle, and which of its columns and rows
// must appear (first..last inclusive, at their own positions). An empty range draws nothing.
TEST(DrawBmp, ClippingCutsWithoutShifting) {
    struct Case {
        const char *what;
        int x, y;
        int cx0, cy0, cx1, cy1;
        int col0, col1, row0, row1;  // bitmap columns and rows that are drawn
    } cases[] = {
        {"left of the clip at -3", -3, 2, 0, 0, W - 1, H - 1, 3, 9, 0, 9},
        {"clip_x1 = x + 4", 6, 2, 0, 0, 10, H - 1, 0, 4, 0, 9},
        {"above the clip", 2, -4, 0, 0, W - 1, H - 1, 0, 9, 4, 9},
        {"clip inside the bitmap", 2, 2, 4, 5, 6, 7, 2, 4, 3, 5},
        {"right of clip_x1", 11, 2, 0, 0, 10, H - 1, 0, -1, 0, -1},
        {"below clip_y1", 2, 12, 0, 0, W - 1, 11, 0, -1, 0, -1},
        {"left of the clip", -10, 2, 0, 0, W - 1, H - 1, 0, -1, 0, -1},
        {"clip wider than the screen", W - 4, H - 3, -50, -50, 500, 500, 0, 3, 0, 2},
        {"clip left of the screen", -5, -5, -100, -100, W - 1, H - 1, 5, 9, 5, 9},
        {"empty clip", 2, 2, 5, 5, 4, 4, 0, -1, 0, -1},
    };
    const std::vector<uint16_t> bmp = numbered(10, 10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GuardedScreen s(W, H, 0);
        clip_x0 = c.cx0, clip_y0 = c.cy0, clip_x1 = c.cx1, clip_y1 = c.cy1;
        v_drawbmp(c.x, c.y, 0xFFFF, 10, 10, bmp.data());
        int drawn = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const int bc = x - c.x, br = y - c.y;
                const bool in = bc >= c.col0 && bc <= c.col1 && br >= c.row0 && br <= c.row1;
                ASSERT_EQ(s.at(x, y), in ? bmp[(size_t)br * 10 + bc] : 0) << x << "," << y;
                drawn += in;
            }
        EXPECT_EQ(drawn, (c.col1 - c.col0 + 1) * (c.row1 - c.row0 + 1));
        EXPECT_TRUE(s.margins_intact());
    }
}

TEST(DrawBmp, FullyTransparentBitmapLeavesTheScreen) {
    GuardedScreen s(W, H, 0x2222);
    clip_whole_screen();
    std::vector<uint16_t> bmp(16 * 16, 0x07E0);
    v_drawbmp(3, 3, 0x07E0, 16, 16, bmp.data());
    EXPECT_EQ(s.count_not(0x2222), 0);
}

// The row routine works eight pixels at a time where there are vector registers: every length and
// start, with key pixels in every lane and none or all of them, must give what a plain pixel-by-pixel
// copy gives. The handheld's one-by-one form is held to the same on every machine that has both.
TEST(RowPut, MatchesAPlainCopyAtEveryLengthAndStart) {
    const uint16_t key = 0xF81F;
    const struct {
        const char *name;
        void (*put)(uint16_t *d, const uint16_t *s, int n, uint16_t key);
    } forms[] = {
        {"v_row_put", v_row_put},
#if defined(__SSE2__) || defined(__ARM_NEON)
        {"v_row_put_plain", v_row_put_plain},
#endif
    };
    struct Pattern {
        const char *what;
        bool (*is_key)(int i);
    } patterns[] = {
        {"no key pixel", [](int) { return false; }},
        {"all key pixels", [](int) { return true; }},
        {"every third pixel", [](int i) { return i % 3 == 0; }},
        {"runs of five", [](int i) { return (i / 5) % 2 == 1; }},
        {"lane 7 of each eight", [](int i) { return i % 8 == 7; }},
    };
    for (const auto &form : forms)
        for (const Pattern &p : patterns)
            for (int start = 0; start < 4; start++)
                for (int n = 0; n <= 41; n++) {
                    SCOPED_TRACE(testing::Message() << form.name << ", " << p.what << ", start " << start << ", n " << n);
                    std::vector<uint16_t> src(64), got(64), want(64);
                    for (int i = 0; i < 64; i++) {
                        src[i] = p.is_key(i) ? key : (uint16_t)(0x1000 + i);
                        got[i] = want[i] = (uint16_t)(0x8000 + i);
                    }
                    for (int i = 0; i < n; i++)
                        if (src[start + i] != key)
                            want[start + i] = src[start + i];
                    form.put(got.data() + start, src.data() + start, n, key);
                    ASSERT_EQ(got, want);
                }
}

// The short-run copy goes in pieces of eight, four, two and one pixels: every length and start
// copies exactly n pixels, none before and none after.
TEST(RowCopy, CopiesExactlyNPixelsAtEveryLengthAndStart) {
    for (int start = 0; start < 4; start++)
        for (int n = 0; n <= 41; n++) {
            SCOPED_TRACE(testing::Message() << "start " << start << ", n " << n);
            std::vector<uint16_t> src(64), got(64, 0x8000), want(64, 0x8000);
            for (int i = 0; i < 64; i++) src[i] = (uint16_t)(0x1000 + i);
            for (int i = 0; i < n; i++) want[start + i] = src[start + i];
            v_row_copy(got.data() + start, src.data() + start, n);
            ASSERT_EQ(got, want);
        }
}

// A cell of a larger sheet (rows further apart than the cell is wide), put at every position
// around the screen's edges: exactly the pixels a per-pixel copy with the same cut gives.
TEST(BlitKeyed, CellOfASheetIsCutAtEveryEdge) {
    const int sheet_w = 20, sheet_h = 9, cell_x = 3, cell_y = 2, cw = 11, ch = 6;
    const uint16_t key = 0xF81F;
    std::vector<uint16_t> sheet = numbered(sheet_w, sheet_h);
    for (int i = 0; i < sheet_w * sheet_h; i += 7) sheet[i] = key;
    const uint16_t *cell = sheet.data() + cell_y * sheet_w + cell_x;
    for (int y = -ch - 1; y <= H + 1; y += 3)
        for (int x = -cw - 1; x <= W + 1; x += 2) {
            SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
            GuardedScreen s(W, H, 0x0101);
            v_blit_keyed(x, y, cell, sheet_w, cw, ch, key, 0, 0, W - 1, H - 1);
            for (int sy = 0; sy < H; sy++)
                for (int sx = 0; sx < W; sx++) {
                    const int c = sx - x, r = sy - y;
                    uint16_t want = 0x0101;
                    if (c >= 0 && c < cw && r >= 0 && r < ch && cell[r * sheet_w + c] != key)
                        want = cell[r * sheet_w + c];
                    ASSERT_EQ(s.at(sx, sy), want) << sx << "," << sy;
                }
            ASSERT_TRUE(s.margins_intact());
        }
}

TEST(Cut, RectanglesAgainstABox) {
    struct Case {
        const char *what;
        int x, y, w, h;
        int ok;
        int cx, cy, cw, ch;  // the rectangle after the cut (as given when nothing is left)
    } cases[] = {
        {"inside", 3, 4, 5, 6, 1, 3, 4, 5, 6},
        {"over the top-left corner", -2, -3, 5, 6, 1, 0, 0, 3, 3},
        {"over the bottom-right corner", W - 2, H - 1, 5, 5, 1, W - 2, H - 1, 2, 1},
        {"just right of the box", W, 0, 5, 5, 0, W, 0, 5, 5},
        {"ends just before the box", -5, -5, 5, 5, 0, -5, -5, 5, 5},
        {"width 0", 3, 3, 0, 5, 0, 3, 3, 0, 5},
        {"negative height", 3, 3, 5, -1, 0, 3, 3, 5, -1},
        {"sizes that overflow", 10, 10, INT_MAX, INT_MAX, 1, 10, 10, W - 10, H - 10},
        {"far left, huge", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int x = c.x, y = c.y, w = c.w, h = c.h;
        EXPECT_EQ(v_cut(&x, &y, &w, &h, 0, 0, W - 1, H - 1), c.ok);
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
        EXPECT_EQ(w, c.cw);
        EXPECT_EQ(h, c.ch);
    }
}

TEST(CopyArea, CopiesBetweenRowLengths) {
    const int sw = 7, sh = 5, dw = 11, dh = 6;
    std::vector<uint16_t> src = numbered(sw, sh), dst(dw * dh, 0);
    v_copyarea(src.data(), dst.data(), sw, dw, 2, 1, 4, 3, 5, 2);
    for (int y = 0; y < dh; y++)
        for (int x = 0; x < dw; x++) {
            const bool in = x >= 5 && x < 9 && y >= 2 && y < 5;
            const uint16_t want = in ? src[(size_t)(y - 2 + 1) * sw + (x - 5 + 2)] : 0;
            ASSERT_EQ(dst[(size_t)y * dw + x], want) << x << "," << y;
        }
}

TEST(CopyArea, EmptyRectanglesCopyNothing) {
    std::vector<uint16_t> src = numbered(8, 8), dst(64, 0);
    for (auto [w, h] : {std::pair{0, 3}, {3, 0}, {-1, 3}, {3, -2}}) {
        v_copyarea(src.data(), dst.data(), 8, 8, 0, 0, w, h, 0, 0);
        v_copyarea_cut(src.data(), 8, 8, dst.data(), 8, 8, 0, 0, w, h, 0, 0);
    }
    for (uint16_t p : dst)
        ASSERT_EQ(p, 0);
}

// Negative positions are cut off on both sides; columns past a row's length are cut.
TEST(CopyArea, RectanglesLeavingTheImagesAreCut) {
    struct Case {
        const char *what;
        int sx, sy, w, h, dx, dy;
    } cases[] = {
        {"negative destination", 0, 0, 6, 6, -2, -3},
        {"negative source", -3, -1, 6, 6, 2, 2},
        {"past the destination's right edge", 1, 1, 8, 3, 6, 0},
        {"past the source's right edge", 5, 0, 8, 3, 0, 0},
        {"everything negative", -8, -8, 6, 6, 0, 0},
    };
    const int sw = 9, dw = 10, rows = 12;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> src = numbered(sw, rows);
        std::vector<uint16_t> dst(dw * rows + 64, 0xAAAA);  // 64 guard pixels after the image
        v_copyarea(src.data(), dst.data(), sw, dw, c.sx, c.sy, c.w, c.h, c.dx, c.dy);
        for (int y = 0; y < rows; y++)
            for (int x = 0; x < dw; x++) {
                // The pixel gets source (x - dx + sx, y - dy + sy) when that lies in the asked
                // rectangle and inside the source.
                const int i = y - c.dy, j = x - c.dx, u = c.sx + j, v = c.sy + i;
                const bool in = i >= 0 && i < c.h && j >= 0 && j < c.w && u >= 0 && u < sw && v >= 0;
                ASSERT_EQ(dst[(size_t)y * dw + x], in ? src[(size_t)v * sw + u] : 0xAAAA) << x << "," << y;
            }
        for (int g = 0; g < 64; g++)
            ASSERT_EQ(dst[(size_t)dw * rows + g], 0xAAAA);
    }
}

TEST(CopyArea, BoundedVariantCutsAtTheBottom) {
    std::vector<uint16_t> src = numbered(6, 4), dst(6 * 5 + 16, 0);
    v_copyarea_cut(src.data(), 6, 4, dst.data(), 6, 5, 0, 2, 6, 10, 0, 1);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 6; x++) {
            const bool in = y >= 1 && y < 3;  // source rows 2 and 3 only
            ASSERT_EQ(dst[(size_t)y * 6 + x], in ? src[(size_t)(y + 1) * 6 + x] : 0) << x << "," << y;
        }
    for (int g = 0; g < 16; g++)
        ASSERT_EQ(dst[30 + g], 0);
}

TEST(DrawScrArea, RestoresTheSamePixels) {
    GuardedScreen s(W, H, 0);
    std::vector<uint16_t> image = numbered(W, H);
    v_drawscrarea(image.data(), 4, 5, 6, 7);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const bool in = x >= 4 && x < 10 && y >= 5 && y < 12;
            ASSERT_EQ(s.at(x, y), in ? image[(size_t)y * W + x] : 0) << x << "," << y;
        }
}

TEST(DrawScrArea, RectanglesLeavingTheScreenAreCut) {
    for (auto [x, y, w, h] : {std::tuple{-3, -2, 8, 6}, {W - 4, H - 3, 20, 20}, {-10, -10, 100, 100}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y << " " << w << "x" << h);
        GuardedScreen s(W, H, 0);
        std::vector<uint16_t> image = numbered(W, H);
        v_drawscrarea(image.data(), x, y, w, h);
        for (int yy = 0; yy < H; yy++)
            for (int xx = 0; xx < W; xx++) {
                const bool in = xx >= x && xx < x + w && yy >= y && yy < y + h;
                ASSERT_EQ(s.at(xx, yy), in ? image[(size_t)yy * W + xx] : 0) << xx << "," << yy;
            }
        EXPECT_TRUE(s.margins_intact());
    }
}

}  // namespace
