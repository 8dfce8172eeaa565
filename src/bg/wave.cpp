// Wave ribbon: a fading blue ribbon drawn one stroke per row into w0, no blur.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "bg/bg.h"
#include "bg/wave_rows.h"
#include "game/well.h"
#include "util/global.h"

// Shape of the ribbon: s(y) is the product of these two sine factors.
static constexpr float kFreq[2] = {2.0f, 0.3f};
static constexpr float kSpeed[2] = {-0.3f, 0.7f};
static constexpr float kAmp[2] = {1.0f, 1.0f};
static constexpr int kStrokeHalfWidth = 30;
static constexpr int kStrokePeak = 90;

static constexpr BgPalette kWavePalette = {{
    {{{0, 0}, {0, 0}, {2, 0}}},    // black to blue
    {{{0, 0}, {2, 0}, {0, 63}}},   // blue to cyan
    {{{2, 0}, {0, 63}, {0, 63}}},  // cyan to white
}};

static constexpr int kMaxCachedR = 127;

void bg1_init(void) {
    wnxs = board_x_pix_size;
    wnys = board_y_pix_size;
    w0 = (unsigned char *)calloc_verify((size_t)wnxs * wnys, 1);
    bg_setpal(kWavePalette);
}

// A stroke touches only its own row, so each row is drawn, faded and shown before the next:
// the same bytes as the whole stroke pass, the whole fade and a copy into bground.
void bg1_update(void) {
    for (int y = 0; y < wnys; y++) {
        hcone(wave_centre(y, alpha), y, kStrokeHalfWidth, kStrokePeak);
        fade_row(w0 + (size_t)y * wnxs, bground + (size_t)y * wnxs, wnxs);
    }
    alpha = wave_phase_next(alpha);
}

void bg1_done(void) {
    free(w0);
    w0 = nullptr;
}

// The float/double mix below is deliberate: the ribbon's shape must come out the same on every
// machine, so each operation keeps the precision it was designed with. This is the ribbon's
// centre column on row y as it has always been worked out; wave_centre gives the same column faster.
int wave_centre_exact(int y, float phase) {
    const float inv_height = 1.0f / (float)wnys;
    const int c = wnxs / 2;
    float s = 1.0f;
    for (int k = 0; k < 2; k++) {
        const float t = kFreq[k] * (float)y * inv_height + kSpeed[k] * phase;
        const float t2 = 2.0f * t;
        s = (float)((double)s * (double)kAmp[k] * std::sin((double)t2 * M_PI));
    }
    const float cx = (float)c + (float)c * s;
    return (int)cx;
}

// ---- The fast form: the same float argument, its sine from a table in fixed point, and the
// exact form only for the few rows whose centre lies too near a column boundary to be sure. ----

static constexpr int kSineBits = 30;              // sine values in units of 2^-30
static constexpr int kQuarterBits = 10;           // 1024 table steps per quarter period
static constexpr int64_t kDoubtBand = 1 << 20;    // 2^-10 of a column: far above the table's error
static std::array<int32_t, (1 << kQuarterBits) + 1> quarter_sine;
static std::vector<float> row_term[2];            // kFreq[k] * y * inv_height, as the exact form has it
static int row_terms_for = -1;

static void wave_tables_make(void) {
    if (quarter_sine[1 << kQuarterBits] == 0)
        for (int i = 0; i <= 1 << kQuarterBits; i++)
            quarter_sine[i] = (int32_t)std::lround(std::sin(i * (M_PI / 2) / (1 << kQuarterBits)) * (1 << kSineBits));
    if (row_terms_for == wnys) return;
    const float inv_height = 1.0f / (float)wnys;
    for (int k = 0; k < 2; k++) {
        row_term[k].resize((size_t)wnys);
        for (int y = 0; y < wnys; y++) row_term[k][(size_t)y] = kFreq[k] * (float)y * inv_height;
    }
    row_terms_for = wnys;
}

// t's fraction of a turn (t mod 1) in units of 2^-32, from the float's bits: sin(2t * pi) has period 1 in t.
static uint32_t turn_fraction(float t) {
    uint32_t bits;
    memcpy(&bits, &t, 4);
    const int e = (int)(bits >> 23 & 0xFF);
    uint32_t m = bits & 0x7FFFFF;
    if (e == 0xFF) return 0;  // no such phase in play; the exact form is asked below anyway
    if (e) m |= 0x800000;
    const int shift = (e ? e : 1) - 150 + 32;  // t = m * 2^(e - 150); fraction * 2^32 = m * 2^shift mod 2^32
    uint32_t f;
    if (shift >= 32)
        f = 0;
    else if (shift >= 0)
        f = m << shift;
    else
        f = shift > -32 ? m >> -shift : 0;
    return (bits >> 31) ? 0u - f : f;
}

// sin(2 * pi * f / 2^32) in units of 2^-30, interpolated between the quarter table's steps.
static int32_t sine_of_fraction(uint32_t f) {
    const uint32_t quadrant = f >> 30;
    uint32_t q = f & 0x3FFFFFFF;                  // position within the quarter, 30 bits
    if (quadrant & 1) q = 0x40000000 - q;         // the second and fourth quarters run back
    const uint32_t i = q >> (30 - kQuarterBits), part = q & ((1u << (30 - kQuarterBits)) - 1);
    int32_t v = quarter_sine[i];
    if (part) v += (int32_t)(((int64_t)(quarter_sine[i + 1] - v) * part) >> (30 - kQuarterBits));
    return (quadrant & 2) ? -v : v;
}

int wave_centre(int y, float phase) {
    wave_tables_make();
    int64_t s = (int64_t)1 << kSineBits;
    for (int k = 0; k < 2; k++) {
        const float t = row_term[k][(size_t)y] + kSpeed[k] * phase;
        s = (s * sine_of_fraction(turn_fraction(t))) >> kSineBits;
    }
    const int64_t c = wnxs / 2;
    const int64_t cx = (c << kSineBits) + c * s;  // in units of 2^-30 of a column
    const int64_t part = cx & (((int64_t)1 << kSineBits) - 1);
    if (cx < kDoubtBand || part < kDoubtBand || part > ((int64_t)1 << kSineBits) - kDoubtBand)
        return wave_centre_exact(y, phase);
    return (int)(cx >> kSineBits);
}

float wave_phase_next(float phase) { return (float)((double)phase + 0.06); }

void fxs_wave(void) {
    for (int y = 0; y < wnys; y++) hcone(wave_centre(y, alpha), y, kStrokeHalfWidth, kStrokePeak);
    alpha = wave_phase_next(alpha);
}

static unsigned char cone_value(int d, int r, int h) {
    if (r == 0) return (unsigned char)h;  // 0 * (1 / 0) has no value: a one-pixel cone is its peak
    const float v = (float)h * ((float)(r - d) * (1.0f / (float)r));
    return (unsigned char)(unsigned)(int)v;
}

// The ribbon draws the same cone on every row, so its profile is worked out once.
static std::array<unsigned char, 2 * kMaxCachedR + 1> stroke;
static int stroke_r = -1, stroke_h;

static const unsigned char *stroke_for(int r, int h) {
    if (r != stroke_r || h != stroke_h) {
        for (int dx = -r; dx <= r; dx++) stroke[dx + r] = cone_value(std::abs(dx), r, h);
        stroke_r = r;
        stroke_h = h;
    }
    return stroke.data();
}

// w0maxpixel over the stroke, with the range test done once for the whole row.
void hcone(int x, int y, int r, int h) {
    if (r < 0 || y < 0 || y >= wnys) return;
    unsigned char *row = w0 + (size_t)y * wnxs;
    const int lo = std::max(x - r, 0), hi = std::min(x + r, wnxs - 1);
    if (lo > hi) return;
    if (r <= kMaxCachedR) {
        max_row(row + lo, stroke_for(r, h) + (lo - x + r), hi - lo + 1);
    } else {
        for (int col = lo; col <= hi; col++) row[col] = std::max(row[col], cone_value(std::abs(col - x), r, h));
    }
}

// v * 125 / 128 (a shift by 7) on eight bytes at once: split into even and odd bytes, each in a
// 16-bit lane where v * 125 < 2^15 cannot carry into the next lane.
static uint64_t fade8(uint64_t v) {
    constexpr uint64_t kLow = 0x00FF00FF00FF00FFull;
    const uint64_t even = ((v & kLow) * 125 >> 7) & kLow;
    const uint64_t odd = (((v >> 8) & kLow) * 125 >> 7) & kLow;
    return even | odd << 8;
}

void bg1_darken(void) {
    const size_t n = (size_t)wnxs * wnys;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        memcpy(&v, w0 + i, 8);
        v = fade8(v);
        memcpy(w0 + i, &v, 8);
    }
    for (; i < n; i++) w0[i] = (unsigned char)(w0[i] * 125 >> 7);
}
