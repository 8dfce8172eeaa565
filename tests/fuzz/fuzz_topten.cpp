// Fuzz target: the high-score file.
#include "app/app.h"
#include "fuzz_support.h"
#include "menus/menus.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::string path = fuzz_dir() + "/topten";
    fuzz_file("topten", data, size);
    topten_file = &path[0];
    topscores_default();
    topten_load();
    for (const HighScore &e : topscore)
        if (strnlen(e.name, sizeof e.name) == sizeof e.name) abort();  // every name ends inside its slot
    topten_file = nullptr;
    return 0;
}
