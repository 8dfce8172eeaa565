// Background manager: effect choice per level, the effect palette, the fire machinery, w0 access.
#include <cassert>
#include <cstdlib>
#include <cstring>
#include "app/app.h"
#include "bg/bg.h"
#include "bg/blur_rows.h"
#include "game/well.h"
#include "util/global.h"

// Picks one of four background effects from the level and forwards update and done to it through
// bglevel. The fire code works on the heat in b0: a step lifts it, blurs it into bground and
// copies the result back as the next step's heat. bg_done must run before the next bg_init, which
// overwrites the bglevel that tells it what to tear down.
unsigned char *bground;
unsigned bg_version;
int bglevel;
unsigned char *b0;
unsigned char *w0;
int wnxs, wnys;
float alpha;

void bg_init(int level) {
    // Level 0 starts effect 1, level 2 effect 3, and level 3 wraps to effect 0.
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
            // Ramp 1 at position 5 is entry 197, so e starts at byte 591.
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
    // With rows above h, h - rows would become a huge size_t. After a move the lowest rows still
    // hold their old heat.
    if (rows <= 0 || rows >= h) return;
    memmove(b0, b0 + (size_t)rows * w, (size_t)(h - rows) * w);  // top row first: a forward move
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
    // With h = 1 the closing feed_back(h - 2) would address row -1, so tiny wells take the three
    // plain passes.
    if (w < 3 || h < 3) {
        bg_fire_rise(rows);
        bg_fire_blur();
        bg_fire_feedback();
        return;
    }
    const bool moves = rows > 0 && rows < h;
    // With h = 10 and rows = 2, row 7 reads row 9, while rows 8 and 9 read themselves, just as
    // bg_fire_rise leaves them.
    auto risen = [&](int r) -> const unsigned char * {
        return b0 + (size_t)(moves && r + rows <= h - 1 ? r + rows : r) * w;
    };
    auto feed_back = [&](int r) { memcpy(b0 + (size_t)r * w, bground + (size_t)r * w, (size_t)w); };
    for (int y = 1; y <= h - 2; y++) {
        blur_line(risen(y - 1), risen(y), risen(y + 1), bground + (size_t)y * w, w);
        // The next output row reads row y at the lowest, so y - 1 is free to overwrite.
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
    // Strength 66 gives d = 13 and neighbours of 53, 40, 27 and 14; both sides stop once either
    // meets an edge.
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

// Keeps the brighter value, so the order in which overlapping shapes are drawn does not matter.
void w0maxpixel(int x, int y, int value) {
    if (!w0_inside(x, y)) return;
    unsigned char &p = w0[y * wnxs + x];
    if ((unsigned char)value > p) p = (unsigned char)value;
}
