// Fuzz target: one colour of a block set, its frame times and its frames picture (the two joined by
// a zero byte), loaded from files of the data set directory as start-up loads them.
#include <cmath>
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
    box_x_size = box_y_size = 16;
    no_of_sets = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const FuzzParts p = fuzz_split(data, size);
    fuzz_file("s00p1.txt", p.a, p.a_len);
    fuzz_file("s00p1.pcx", p.b, p.b_len);
    BlockAnim a = {};
    if (block_anim_load(&a, 0, 1)) {
        if (a.frames < 1 || !a.frame_times || !a.pixels) abort();
        // every frame, box_x_size wide, is there to draw (ASan)
        volatile uint16_t last = a.pixels[(size_t)a.frames * box_x_size * box_y_size - 1];
        (void)last;
        for (int k = 0; k < a.frames; k++)
            if (!std::isfinite(a.frame_times[k]) || a.frame_times[k] < 0) abort();
    }
    free(a.pixels);
    free(a.frame_times);
    free(a.rows);
    return 0;
}
