// Background manager: effect choice per level, the effect palette, the fire machinery, w0 access.
#include <cassert>
#include <cstdlib>
#include <cstring>
#include "app/app.h"
#include "bg/bg.h"
#include "game/well.h"
#include "util/global.h"

unsigned char *bground;
unsigned bg_version;
int bglevel;
unsigned char *b0;
unsigned char *w0;
int wnxs, wnys;
float alpha;

void bg_init(int level) {
    bglevel = (level + 1) % 4;
    switch (bglevel) {
    case 0: bg0_init(); break;
    case 1: bg1_init(); break;
    case 2: bg2_init(); break;
    case 3: bg3_init(); break;
    default: assert(!"no background for this level"); break;
    }
    bg_changed();
}

unsigned bg_steps;

void bg_update(void) {
    bg_steps++;
    switch (bglevel) {
    case 0: bg0_update(); break;
    case 1: bg1_update(); break;
    case 2: bg2_update(); break;
    case 3: bg3_update(); break;
    default: assert(!"no background for this level"); break;
    }
    bg_changed();
}

void bg_done(void) {
    switch (bglevel) {
    case 0: bg0_done(); break;
    case 1: bg1_done(); break;
    case 2: bg2_done(); break;
    case 3: bg3_done(); break;
    default: assert(!"no background for this level"); break;
    }
}

void bg_setpal(const BgPalette &pal) {
    for (int ramp = 0; ramp < 3; ramp++)
        for (int i = 0; i < 32; i++) {
            unsigned char *e = mypal + (160 + ramp * 32 + i) * 3;
            for (int c = 0; c < 3; c++) e[c] = (unsigned char)(pal[ramp][c].mul * i + pal[ramp][c].add);
        }
    screen_setpal();
}

void bg_fire_init(void) {
    const size_t n = (size_t)board_x_pix_size * board_y_pix_size;
    b0 = (unsigned char *)calloc_verify(n, 1);
    memset(bground, 0, n);
}

void bg_fire_done(void) {
    free(b0);
    b0 = nullptr;
}

void bg_fire_rise(int rows) {
    const int w = board_x_pix_size, h = board_y_pix_size;
    if (rows <= 0 || rows >= h) return;
    memmove(b0, b0 + (size_t)rows * w, (size_t)(h - rows) * w);  // top row first: a forward move
}

// One output row: a window of three column sums slides along the row, so each pixel costs one
// new column sum instead of nine loads. The sum is at most 9 * 255, exact in an unsigned int.
static void blur_row(const unsigned char *up, const unsigned char *mid, const unsigned char *down,
                     unsigned char *out, int from, int to) {
    unsigned left = up[from - 1] + mid[from - 1] + down[from - 1];
    unsigned centre = up[from] + mid[from] + down[from];
    for (int x = from; x <= to; x++) {
        const unsigned right = up[x + 1] + mid[x + 1] + down[x + 1];
        out[x] = (unsigned char)((left + centre + right) / 9);
        left = centre;
        centre = right;
    }
}

#if defined(__SSE2__) || defined(__ARM_NEON)
// Sixteen pixels at a time in 16-bit lanes, where 9 * 255 fits, so every sum and the division by
// nine are exactly those of the plain loop. The column sums of the three rows are made once for
// the whole row; each output pixel then adds three neighbouring sums.
typedef unsigned char u8x16 __attribute__((vector_size(16)));
typedef unsigned short u16x8 __attribute__((vector_size(16)));

static constexpr int kWideRowMax = 1024;

static inline u8x16 load_bytes(const unsigned char *p) {
    u8x16 v;
    memcpy(&v, p, sizeof v);
    return v;
}

// Bytes 0..7 and 8..15 of v, each widened to a 16-bit lane: interleaved with zero bytes, which
// makes little-endian 16-bit lanes.
static inline u16x8 low_half(u8x16 v) {
    const u8x16 z = {};
    return (u16x8)__builtin_shufflevector(v, z, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
static inline u16x8 high_half(u8x16 v) {
    const u8x16 z = {};
    return (u16x8)__builtin_shufflevector(v, z, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}

static inline u16x8 load_sums(const unsigned short *p) {
    u16x8 v;
    memcpy(&v, p, sizeof v);
    return v;
}

// Columns 1 .. w - 2 of the row; the last group of sixteen overlaps the one before it, which gives
// the same bytes again since the blur only reads b0.
static int blur_row_wide(const unsigned char *up, const unsigned char *mid, const unsigned char *down,
                         unsigned char *out, int w) {
    if (w - 2 < 16 || w > kWideRowMax) return 1;
    unsigned short sums[kWideRowMax];
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        const u8x16 a = load_bytes(up + x), b = load_bytes(mid + x), c = load_bytes(down + x);
        const u16x8 lo = low_half(a) + low_half(b) + low_half(c);
        const u16x8 hi = high_half(a) + high_half(b) + high_half(c);
        memcpy(sums + x, &lo, sizeof lo);
        memcpy(sums + x + 8, &hi, sizeof hi);
    }
    for (; x < w; x++) sums[x] = (unsigned short)(up[x] + mid[x] + down[x]);
    auto sixteen = [&](int at) {
        const unsigned short *s = sums + at;
        const u16x8 lo = (load_sums(s - 1) + load_sums(s) + load_sums(s + 1)) / 9;
        const u16x8 hi = (load_sums(s + 7) + load_sums(s + 8) + load_sums(s + 9)) / 9;
        const u8x16 bytes = __builtin_shufflevector((u8x16)lo, (u8x16)hi, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20,
                                                    22, 24, 26, 28, 30);
        memcpy(out + at, &bytes, sizeof bytes);
    };
    for (x = 1; x + 16 <= w - 1; x += 16) sixteen(x);
    if (x <= w - 2) sixteen(w - 17);
    return w - 1;
}
#else
static int blur_row_wide(const unsigned char *, const unsigned char *, const unsigned char *, unsigned char *, int) {
    return 1;
}
#endif

static void blur_line(const unsigned char *up, const unsigned char *mid, const unsigned char *down,
                      unsigned char *out, int w) {
    const int rest = blur_row_wide(up, mid, down, out, w);
    if (rest <= w - 2) blur_row(up, mid, down, out, rest, w - 2);
}

void bg_fire_blur(void) {
    const int w = board_x_pix_size, h = board_y_pix_size;
    if (w < 3) return;
    for (int y = 1; y <= h - 2; y++) {
        const unsigned char *mid = b0 + (size_t)y * w;
        blur_line(mid - w, mid, mid + w, bground + (size_t)y * w, w);
    }
}

void bg_fire_feedback(void) { memcpy(b0, bground, (size_t)board_x_pix_size * board_y_pix_size); }

// The rise is never made: row r of the risen heat is read where it lies before the rise. Each
// row of b0 takes its fed-back value as soon as no later output row reads it, one row behind.
void bg_fire_step(int rows) {
    const int w = board_x_pix_size, h = board_y_pix_size;
    if (w < 3 || h < 3) {
        bg_fire_rise(rows);
        bg_fire_blur();
        bg_fire_feedback();
        return;
    }
    const bool moves = rows > 0 && rows < h;
    auto risen = [&](int r) -> const unsigned char * {
        return b0 + (size_t)(moves && r + rows <= h - 1 ? r + rows : r) * w;
    };
    auto feed_back = [&](int r) { memcpy(b0 + (size_t)r * w, bground + (size_t)r * w, (size_t)w); };
    for (int y = 1; y <= h - 2; y++) {
        blur_line(risen(y - 1), risen(y), risen(y + 1), bground + (size_t)y * w, w);
        feed_back(y - 1);
    }
    feed_back(h - 2);
    feed_back(h - 1);
}

void bg_flamebase(int x, int a) {
    const int w = board_x_pix_size;
    if (x < 0 || x >= w) return;
    unsigned char *row = b0 + (size_t)(board_y_pix_size - 1) * w;
    const int d = a / 5;
    row[x] = (unsigned char)a;
    for (int k = 1; k <= 4 && x - k >= 0 && x + k < w; k++) {
        row[x - k] = (unsigned char)(a - k * d);
        row[x + k] = (unsigned char)(a - k * d);
    }
}

static bool w0_inside(int x, int y) { return x >= 0 && x < wnxs && y >= 0 && y < wnys; }

unsigned char w0getpixel(int x, int y) { return w0_inside(x, y) ? w0[y * wnxs + x] : 0; }

void w0putpixel(int x, int y, int value) {
    if (w0_inside(x, y)) w0[y * wnxs + x] = (unsigned char)value;
}

void w0maxpixel(int x, int y, int value) {
    if (!w0_inside(x, y)) return;
    unsigned char &p = w0[y * wnxs + x];
    if ((unsigned char)value > p) p = (unsigned char)value;
}
