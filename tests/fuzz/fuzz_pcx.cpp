// Fuzz target: PCX images, read from memory.
#include <cstdlib>
#include "fuzz_support.h"
#include "gfx/gfxlib.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = fuzz_stream(data, size);
    Bitmap b;
    if (pcx_read(&b, f)) {
        // The ten rows below the picture are there and zero (ASan reports them missing).
        for (long i = (long)b.w * b.h; i < (long)b.w * (b.h + 10); i++)
            if (b.pixels[i] != 0) abort();
        free(b.pixels);
    }
    fclose(f);
    return 0;
}
