// Fuzz target: the player's nine-line configuration file.
#include "app/app.h"
#include "fuzz_support.h"
#include "util/config_values.h"

// Writes each input to a file and loads it by path; a successful load must leave piecetypes,
// startinglevel and setn inside the ranges tested here.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = fuzz_file("glyphfall.cfg", data, size);
    if (config_load(path.c_str())) {
        if (piecetypes < 4 || piecetypes > 6 || startinglevel < 1 || startinglevel > 10 || setn < 0) abort();
    }
    return 0;
}
