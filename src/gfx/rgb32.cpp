// The 16-bit picture converted for a 32-bit display: a table form for any display, and an SSE2 form.
#include <cstring>
#include <initializer_list>
#include "gfx/gfxout.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static inline uint32_t rgb32_of(const Rgb32Tables &t, uint16_t p) { return t.hi[p >> 8] | t.lo[p & 0xFF]; }

// Writes c n times from dst on; n is the scale, 1 to 4.
static inline void repeat_pixel(uint32_t *dst, uint32_t c, int n) {
    for (int i = 0; i < n; i++) dst[i] = c;
}

// The first display row of each virtual row made, then copied to the ones below it.
void rgb32_rows_plain(const Rgb32Tables &t, const uint16_t *src, int src_pitch, int w, int h, uint32_t *dst,
                      int pitch, int scale) {
    for (int r = 0; r < h; r++, src += src_pitch, dst += (size_t)scale * pitch) {
        if (scale == 1) {
            for (int k = 0; k < w; k++) dst[k] = rgb32_of(t, src[k]);
            continue;
        }
        for (int k = 0; k < w; k++) repeat_pixel(dst + scale * k, rgb32_of(t, src[k]), scale);
        for (int i = 1; i < scale; i++) memcpy(dst + (size_t)i * pitch, dst, (size_t)w * scale * 4);
    }
}

// The value of a channel of n bits widened to 8: its bits at the top, then either zeros or its own
// top bits again, as the display's library does it.
static uint32_t widen(uint32_t v, int n, int repeat_top) {
    uint32_t w = v << (8 - n);
    if (repeat_top) w |= v >> (2 * n - 8);
    return w & 0xFF;
}

// What the arithmetic of form f gives for the RGB565 pixel p.
static uint32_t form_pixel(const Rgb32Form &f, uint16_t p) {
    return widen(p >> 11, 5, f.repeat_top_bits) << f.r_shift | widen((p >> 5) & 0x3F, 6, f.repeat_top_bits) << f.g_shift |
           widen(p & 0x1F, 5, f.repeat_top_bits) << f.b_shift;
}

// Each byte of a pixel feeds bits of its own in every channel, so the 512 entries decide all colours.
static bool form_gives(const Rgb32Form &f, const Rgb32Tables &t) {
    for (int b = 0; b < 256; b++)
        if (form_pixel(f, static_cast<uint16_t>(b << 8)) != t.hi[b] || form_pixel(f, static_cast<uint16_t>(b)) != t.lo[b])
            return false;
    return true;
}

// The SSE2 form knows the two layouts of X's 24 and 32-bit displays: red, green and blue from the
// high byte down, or the other way round; others use the tables.
int rgb32_form_find(const Rgb32Tables &t, Rgb32Form *f) {
    for (int red_at : {16, 0})
        for (int repeat = 0; repeat < 2; repeat++) {
            const Rgb32Form candidate = {red_at, 8, 16 - red_at, repeat};
            if (form_gives(candidate, t)) {
                *f = candidate;
                return 1;
            }
        }
    return 0;
}

#if defined(__SSE2__)
// Eight pixels converted: the first four in *a, the next four in *b. Red at bit 16 or at bit 0.
template <int red_at, bool repeat>
static inline void convert8(__m128i p, __m128i *a, __m128i *b) {
    __m128i red = _mm_and_si128(_mm_srli_epi16(p, 8), _mm_set1_epi16(0xF8));
    __m128i green_high = _mm_and_si128(_mm_slli_epi16(p, 5), _mm_set1_epi16(static_cast<short>(0xFC00)));
    __m128i blue = _mm_and_si128(_mm_slli_epi16(p, 3), _mm_set1_epi16(0xF8));
    if (repeat) {
        red = _mm_or_si128(red, _mm_srli_epi16(p, 13));
        green_high = _mm_or_si128(green_high, _mm_and_si128(_mm_srli_epi16(p, 1), _mm_set1_epi16(0x0300)));
        blue = _mm_or_si128(blue, _mm_and_si128(_mm_srli_epi16(p, 2), _mm_set1_epi16(0x07)));
    }
    const __m128i low = _mm_or_si128(green_high, red_at == 16 ? blue : red);
    const __m128i high = red_at == 16 ? red : blue;
    *a = _mm_unpacklo_epi16(low, high);
    *b = _mm_unpackhi_epi16(low, high);
}

// The scale copies of four converted pixels, across, as scale vectors.
template <int scale>
static inline void widen4(__m128i c, __m128i *out) {
    if (scale == 1) {
        out[0] = c;
    } else if (scale == 2) {
        out[0] = _mm_shuffle_epi32(c, _MM_SHUFFLE(1, 1, 0, 0));
        out[1] = _mm_shuffle_epi32(c, _MM_SHUFFLE(3, 3, 2, 2));
    } else if (scale == 3) {
        out[0] = _mm_shuffle_epi32(c, _MM_SHUFFLE(1, 0, 0, 0));
        out[1] = _mm_shuffle_epi32(c, _MM_SHUFFLE(2, 2, 1, 1));
        out[2] = _mm_shuffle_epi32(c, _MM_SHUFFLE(3, 3, 3, 2));
    } else {
        out[0] = _mm_shuffle_epi32(c, _MM_SHUFFLE(0, 0, 0, 0));
        out[1] = _mm_shuffle_epi32(c, _MM_SHUFFLE(1, 1, 1, 1));
        out[2] = _mm_shuffle_epi32(c, _MM_SHUFFLE(2, 2, 2, 2));
        out[3] = _mm_shuffle_epi32(c, _MM_SHUFFLE(3, 3, 3, 3));
    }
}

// Every display row written straight from the registers: cheaper than copying the first one.
template <int red_at, bool repeat, int scale>
static void row_sse2(const Rgb32Form &f, const uint16_t *src, int w, uint32_t *dst, int pitch) {
    int k = 0;
#pragma GCC unroll 2
    for (; k + 8 <= w; k += 8) {
        __m128i a, b, out[2 * scale];
        convert8<red_at, repeat>(_mm_loadu_si128(reinterpret_cast<const __m128i *>(src + k)), &a, &b);
        widen4<scale>(a, out);
        widen4<scale>(b, out + scale);
#pragma GCC unroll 4
        for (int i = 0; i < scale; i++) {
            __m128i *row = reinterpret_cast<__m128i *>(dst + (size_t)i * pitch + scale * k);
#pragma GCC unroll 8
            for (int j = 0; j < 2 * scale; j++) _mm_storeu_si128(row + j, out[j]);
        }
    }
    for (; k < w; k++)
        for (int i = 0; i < scale; i++) repeat_pixel(dst + (size_t)i * pitch + scale * k, form_pixel(f, src[k]), scale);
}

template <int red_at, bool repeat, int scale>
static void rows_sse2(const Rgb32Form &f, const uint16_t *src, int src_pitch, int w, int h, uint32_t *dst, int pitch) {
    for (int r = 0; r < h; r++, src += src_pitch, dst += (size_t)scale * pitch)
        row_sse2<red_at, repeat, scale>(f, src, w, dst, pitch);
}

template <int red_at, bool repeat>
static void rows_sse2_at(const Rgb32Form &f, const uint16_t *src, int src_pitch, int w, int h, uint32_t *dst,
                         int pitch, int scale) {
    switch (scale) {
    case 1: return rows_sse2<red_at, repeat, 1>(f, src, src_pitch, w, h, dst, pitch);
    case 2: return rows_sse2<red_at, repeat, 2>(f, src, src_pitch, w, h, dst, pitch);
    case 3: return rows_sse2<red_at, repeat, 3>(f, src, src_pitch, w, h, dst, pitch);
    default: return rows_sse2<red_at, repeat, 4>(f, src, src_pitch, w, h, dst, pitch);
    }
}

void rgb32_rows_sse2(const Rgb32Form &f, const uint16_t *src, int src_pitch, int w, int h, uint32_t *dst, int pitch,
                     int scale) {
    if (f.r_shift == 16)
        (f.repeat_top_bits ? rows_sse2_at<16, true> : rows_sse2_at<16, false>)(f, src, src_pitch, w, h, dst, pitch, scale);
    else
        (f.repeat_top_bits ? rows_sse2_at<0, true> : rows_sse2_at<0, false>)(f, src, src_pitch, w, h, dst, pitch, scale);
}
#endif
