// Fuzz target: the run-control file, with and without HOME.
#include "app/app.h"
#include "fuzz_support.h"
#include "util/global.h"

// Loads each input from a file twice, first with HOME unset and then with it set; a successful
// load must leave dataset no longer than dataset_name_max.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = fuzz_file("glyphfall.rc", data, size);
    for (int home = 0; home < 2; home++) {
        if (home)
            setenv("HOME", "/home/player", 1);
        else
            unsetenv("HOME");
        if (rc_load(path.c_str()) && strlen(dataset) > dataset_name_max) abort();
    }
    return 0;
}
