// Fuzz target: the data set description "dataset.cfg", read from memory.
#include <cmath>
#include <cstdlib>
#include "app/app.h"
#include "fuzz_support.h"

// Reads each input as a stream; after a successful read every particle frame time must be finite
// and not negative, and the form !(time >= 0) also catches NaN.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = fuzz_stream(data, size);
    if (dataconfig_read_from(f)) {
        for (int i = 0; i < no_of_particle_frames; i++)
            if (!(particle_frame[i].time >= 0) || !std::isfinite(particle_frame[i].time)) abort();
    }
    fclose(f);
    return 0;
}
