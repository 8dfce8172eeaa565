// The GNU C library's rand(): an additive generator over 31 words (r[i] = r[i-31] + r[i-3]), seeded
// by the minimal standard generator and run 310 steps before its first answer.
#include "util/glibc_rand.h"
#include <cstdint>
#include <cstdlib>

static constexpr int words = 34;  // 31 words of history and the three newest
static uint32_t r[words];
static int next;  // the index of the next word to make, modulo words

void glibc_srand(unsigned seed) {
    if (seed == 0) seed = 1;
    r[0] = seed;
    int32_t word = static_cast<int32_t>(seed);  // a seed above 2^31 - 1 starts negative, as there
    for (int i = 1; i < 31; i++) {
        // 16807 * word mod (2^31 - 1) by Schrage's method, as the library computes it
        const int32_t hi = word / 127773, lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        r[i] = static_cast<uint32_t>(word);
    }
    for (int i = 31; i < words; i++) r[i] = r[i - 31];
    next = 0;  // r[34] goes to r[0]
    for (int i = 0; i < 310; i++) glibc_rand();
}

int glibc_rand(void) {
    const uint32_t v = r[(next + words - 31) % words] + r[(next + words - 3) % words];
    r[next] = v;
    next = (next + 1) % words;
    return static_cast<int>(v >> 1);
}

#ifdef __EMSCRIPTEN__
// The web build's C library has a rand() of its own: these take its place.
extern "C" void srand(unsigned seed) { glibc_srand(seed); }
extern "C" int rand(void) { return glibc_rand(); }
#endif
