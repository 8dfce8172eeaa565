// Flame fires: wandering sources (red) and fixed flickering sources (orange).
#include <algorithm>
#include <cstring>
#include "bg/bg.h"
#include "game/well.h"

int bg2x[30], bg2a[30];
int bg3x[30], bg3a[30];

static constexpr int kSources = 30;

static constexpr BgPalette kWanderPalette = {{
    {{{2, 0}, {0, 0}, {0, 0}}},    // black to red
    {{{0, 63}, {2, 0}, {0, 0}}},   // red to yellow
    {{{0, 63}, {0, 63}, {2, 0}}},  // yellow to white
}};

static constexpr BgPalette kFlickerPalette = {{
    {{{2, 0}, {1, 0}, {0, 0}}},    // black to dark orange
    {{{0, 63}, {1, 32}, {0, 0}}},  // orange to yellow
    {{{0, 63}, {0, 63}, {2, 0}}},  // yellow to white
}};

// Bases into a cleared bottom row, then the two-row rise, blur and feedback.
static void flames_step(const int *xs, const int *as) {
    const int w = board_x_pix_size;
    memset(b0 + (size_t)(board_y_pix_size - 1) * w, 0, w);
    for (int i = 0; i < kSources; i++) bg_flamebase(xs[i], as[i]);
    bg_fire_step(2);
}

void bg2_init(void) {
    bg_fire_init();
    for (int i = 0; i < kSources; i++) bg2x[i] = randint(0, board_x_pix_size);
    for (int i = 0; i < kSources; i++) bg2a[i] = randint(30, 66);
    bg_setpal(kWanderPalette);
}

void bg2_update(void) {
    const int w = board_x_pix_size;
    for (int i = 0; i < kSources; i++) {
        bg2x[i] += randint(-1, 3);
        if (bg2x[i] < 0 || bg2x[i] >= w) bg2x[i] = randint(0, w);
        bg2a[i] = std::clamp(bg2a[i] + randint(-2, 5), 30, 95);
    }
    flames_step(bg2x, bg2a);
}

void bg2_done(void) { bg_fire_done(); }

void bg3_init(void) {
    bg_fire_init();
    for (int i = 0; i < kSources; i++) bg3x[i] = randint(0, board_x_pix_size);
    for (int i = 0; i < kSources; i++) bg3a[i] = randint(0, 96);
    bg_setpal(kFlickerPalette);
}

void bg3_update(void) {
    for (int i = 0; i < kSources; i++) bg3a[i] = std::clamp(bg3a[i] + randint(-2, 5), 0, 95);
    flames_step(bg3x, bg3a);
}

void bg3_done(void) { bg_fire_done(); }
