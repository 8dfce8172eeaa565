// Fuzz target: sound samples, converted in both mixing formats and played through the mixer.
#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include "fuzz_support.h"
#include "sound/sound_test.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet();
    return 0;
}

static void play(int fmt, const uint8_t *data, size_t size) {
    sound_test_mixer(fmt, 64);
    if (fmt == AUDIO_U8) sound_cfg_8bit();
    auto *copy = static_cast<uint8_t *>(malloc(size ? size : 1));
    if (size) memcpy(copy, data, size);
    Sample s;
    sound_sample_convert(&s, copy, (int)size);
    sound_test_set_sfx(0, s.data, s.len);
    free(s.data);
    sound_fx(0);
    for (int i = 0; i < 4; i++) sound_test_mix();
    sound_test_reset();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16) return 0;  // a sample plays block by block: longer ones show nothing new
    play(AUDIO_S16LSB, data, size);
    play(AUDIO_U8, data, size);
    return 0;
}
