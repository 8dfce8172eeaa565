// Fuzz target: the second settings file.
#include "fuzz_support.h"
#include "util/settings_file.h"

// Loads each input from a file, then asks for several names, one of them empty. The default -7
// lies outside the range -3 to 100, so it can be told from a stored value.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = fuzz_file("settings", data, size);
    settings_file_load(path.c_str());
    static const char *const names[] = {"volume", "scale", "repeat", "pad", ""};
    for (const char *name : names) {
        const int v = settings_file_get_int(name, -7, -3, 100);
        if (v != -7 && (v < -3 || v > 100)) abort();
    }
    settings_file_load(nullptr);
    return 0;
}
