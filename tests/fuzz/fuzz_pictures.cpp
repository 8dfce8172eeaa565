// Fuzz target: a screen picture and a particle frame of the data set, loaded from a file of the
// data set directory as start-up loads them, with their size checks.
#include <cstdlib>
#include "app/app.h"
#include "fuzz_support.h"
#include "game/well.h"
#include "gfx/gfxout.h"
#include "util/global.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet();
    datadir = strdup(fuzz_dir().c_str());
    dataset[0] = 0;
    scr_x_size = 320;
    scr_y_size = 240;
    box_x_size = box_y_size = 16;
    return 0;
}

static void load(const char *name, int kind) {
    Bitmap b = {-1, -1, nullptr, 0};
    const int ok = kind == 2 ? particle_picture_load(&b, name) : screen_picture_load(&b, name, kind);
    if (!ok) {
        if (b.pixels) abort();  // a refused picture keeps nothing
        return;
    }
    if (!b.pixels || b.w < 1 || b.h < 1) abort();
    if (kind == 1 && (b.w != scr_x_size || b.h < scr_y_size)) abort();
    if (kind == 0 && (b.w > scr_x_size || b.h > scr_y_size)) abort();
    if (kind == 2 && b.w >= board_x_size * box_x_size) abort();
    volatile uint16_t last = b.pixels[(size_t)b.w * b.h - 1];  // the whole picture is there (ASan)
    (void)last;
    free(b.pixels);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_file("pic.pcx", data, size);
    for (int kind = 0; kind < 3; kind++) load("pic.pcx", kind);
    return 0;
}
