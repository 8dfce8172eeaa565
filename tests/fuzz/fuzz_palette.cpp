// Fuzz target: ".col" palette files, read from memory.
#include <cstdlib>
#include "fuzz_support.h"
#include "gfx/gfxlib.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    unsigned char *pal = pal_parse(data, (long)size, "fuzz.col");
    if (pal) {
        for (int i = 0; i < 768; i++)
            if (pal[i] > 63) abort();  // components are 6-bit
        free(pal);
    }
    return 0;
}
