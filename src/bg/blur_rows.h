// The fire's blur of one row, as this machine makes it (sixteen pixels at a time where there are
// vector registers) and in the plain form the handheld runs: blur_row over the whole row. Both are
// here so that tests on every machine can hold one to the other.
#pragma once
#include <cstring>

// One output row: a window of three column sums slides along the row, so each pixel costs one
// new column sum instead of nine loads. The sum is at most 9 * 255, exact in an unsigned int.
[[maybe_unused]] static void blur_row(const unsigned char *up, const unsigned char *mid,
                                      const unsigned char *down, unsigned char *out, int from, int to) {
    unsigned left = up[from - 1] + mid[from - 1] + down[from - 1];
    unsigned centre = up[from] + mid[from] + down[from];
    for (int x = from; x <= to; x++) {
        const unsigned right = up[x + 1] + mid[x + 1] + down[x + 1];
        out[x] = (unsigned char)((left + centre + right) / 9);
        left = centre;
        centre = right;
    }
}

#if defined(__SSE2__) || defined(__ARM_NEON)
// Sixteen pixels at a time in 16-bit lanes, where 9 * 255 fits, so every sum and the division by
// nine are exactly those of the plain loop. The column sums of the three rows are made once for
// the whole row; each output pixel then adds three neighbouring sums.
typedef unsigned char u8x16 __attribute__((vector_size(16)));
typedef unsigned short u16x8 __attribute__((vector_size(16)));

static constexpr int kWideRowMax = 1024;

static inline u8x16 load_bytes(const unsigned char *p) {
    u8x16 v;
    memcpy(&v, p, sizeof v);
    return v;
}

// Bytes 0..7 and 8..15 of v, each widened to a 16-bit lane: interleaved with zero bytes, which
// makes little-endian 16-bit lanes.
static inline u16x8 low_half(u8x16 v) {
    const u8x16 z = {};
    return (u16x8)__builtin_shufflevector(v, z, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
static inline u16x8 high_half(u8x16 v) {
    const u8x16 z = {};
    return (u16x8)__builtin_shufflevector(v, z, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}

static inline u16x8 load_sums(const unsigned short *p) {
    u16x8 v;
    memcpy(&v, p, sizeof v);
    return v;
}

// Columns 1 .. w - 2 of the row; the last group of sixteen overlaps the one before it, which gives
// the same bytes again since the blur only reads b0.
[[maybe_unused]] static int blur_row_wide(const unsigned char *up, const unsigned char *mid,
                                          const unsigned char *down, unsigned char *out, int w) {
    if (w - 2 < 16 || w > kWideRowMax) return 1;
    unsigned short sums[kWideRowMax];
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        const u8x16 a = load_bytes(up + x), b = load_bytes(mid + x), c = load_bytes(down + x);
        const u16x8 lo = low_half(a) + low_half(b) + low_half(c);
        const u16x8 hi = high_half(a) + high_half(b) + high_half(c);
        memcpy(sums + x, &lo, sizeof lo);
        memcpy(sums + x + 8, &hi, sizeof hi);
    }
    for (; x < w; x++) sums[x] = (unsigned short)(up[x] + mid[x] + down[x]);
    auto sixteen = [&](int at) {
        const unsigned short *s = sums + at;
        const u16x8 lo = (load_sums(s - 1) + load_sums(s) + load_sums(s + 1)) / 9;
        const u16x8 hi = (load_sums(s + 7) + load_sums(s + 8) + load_sums(s + 9)) / 9;
        const u8x16 bytes = __builtin_shufflevector((u8x16)lo, (u8x16)hi, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20,
                                                    22, 24, 26, 28, 30);
        memcpy(out + at, &bytes, sizeof bytes);
    };
    for (x = 1; x + 16 <= w - 1; x += 16) sixteen(x);
    if (x <= w - 2) sixteen(w - 17);
    return w - 1;
}
#else
[[maybe_unused]] static int blur_row_wide(const unsigned char *, const unsigned char *, const unsigned char *,
                                          unsigned char *, int) {
    return 1;
}
#endif

// The blur of row 1 .. w - 2 as this machine makes it; the plain form is blur_row(.., 1, w - 2).
[[maybe_unused]] static void blur_line(const unsigned char *up, const unsigned char *mid,
                                       const unsigned char *down, unsigned char *out, int w) {
    const int rest = blur_row_wide(up, mid, down, out, w);
    if (rest <= w - 2) blur_row(up, mid, down, out, rest, w - 2);
}
