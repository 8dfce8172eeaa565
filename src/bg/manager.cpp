// Background manager: effect choice per level, the effect palette, the fire machinery, w0 access.
#include <cassert>
#include <cstdlib>
#include <cstring>
#include "app/app.h"
#include "bg/bg.h"
#include "game/well.h"
#include "util/global.h"

unsigned char *bground;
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
// Sixteen pixels at a time. The bytes are split into even and odd columns, each in 16-bit lanes
// where 9 * 255 fits, so every sum and the division by nine are exactly those of the plain loop.
typedef unsigned char u8x16 __attribute__((vector_size(16)));
typedef unsigned short u16x8 __attribute__((vector_size(16)));

static inline u16x8 load16(const unsigned char *p) {
    u16x8 v;
    memcpy(&v, p, sizeof v);
    return v;
}

// Column sums of three rows at columns x .. x + 15: even columns in `even`, odd ones in `odd`.
static inline void column16(const unsigned char *up, const unsigned char *mid, const unsigned char *down, int x,
                            u16x8 &even, u16x8 &odd) {
    const u16x8 a = load16(up + x), b = load16(mid + x), c = load16(down + x);
    even = (a & 0xFF) + (b & 0xFF) + (c & 0xFF);
    odd = (a >> 8) + (b >> 8) + (c >> 8);
}

static void blur16(const unsigned char *up, const unsigned char *mid, const unsigned char *down,
                   unsigned char *out, int x) {
    u16x8 le, lo, ce, co, re, ro;
    column16(up, mid, down, x - 1, le, lo);
    column16(up, mid, down, x, ce, co);
    column16(up, mid, down, x + 1, re, ro);
    const u16x8 v = (le + ce + re) / 9 | (lo + co + ro) / 9 << 8;
    memcpy(out + x, &v, sizeof v);
}

// Whole rows of sixteen, the last one overlapping its neighbour: the blur only reads b0, so
// working a pixel out twice gives the same byte.
static int blur_row_wide(const unsigned char *up, const unsigned char *mid, const unsigned char *down,
                         unsigned char *out, int w) {
    if (w - 2 < 16) return 1;
    int x = 1;
    for (; x + 16 <= w - 1; x += 16) blur16(up, mid, down, out, x);
    if (x <= w - 2) blur16(up, mid, down, out, w - 17);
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
