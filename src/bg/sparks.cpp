// Spark fire: a green fire fed by fresh random sparks along the bottom edge on every step.
#include <cstring>
#include "bg/bg.h"
#include "game/well.h"

static constexpr int kSparks = 50;
static constexpr unsigned char kSparkHeat = 200;

static constexpr BgPalette kSparkPalette = {{
    {{{0, 0}, {2, 0}, {0, 0}}},    // black to green
    {{{0, 0}, {0, 63}, {2, 0}}},   // green to cyan
    {{{2, 0}, {0, 63}, {0, 63}}},  // cyan to white
}};

void bg0_init(void) {
    bg_fire_init();
    bg_setpal(kSparkPalette);
}

void bg0_update(void) {
    const int w = board_x_pix_size;
    unsigned char *bottom = b0 + (size_t)(board_y_pix_size - 1) * w;
    memset(bottom, 0, w);
    for (int i = 0; i < kSparks; i++) {
        const int x = randint(0, w);
        if (x >= 0 && x < w) bottom[x] = kSparkHeat;  // rand() near its top rounds up to w
    }
    bg_fire_step(1);
}

void bg0_done(void) { bg_fire_done(); }
