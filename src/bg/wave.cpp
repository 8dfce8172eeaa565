// Wave ribbon: a fading blue ribbon drawn one stroke per row into w0, no blur.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "bg/bg.h"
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

void bg1_update(void) {
    fxs_wave();
    bg1_darken();
    memcpy(bground, w0, (size_t)wnxs * wnys);
}

void bg1_done(void) {
    free(w0);
    w0 = nullptr;
}

// The float/double mix below is deliberate: the ribbon's shape must come out the same on every
// machine, so each operation keeps the precision it was designed with.
void fxs_wave(void) {
    const float inv_height = 1.0f / (float)wnys;
    const int c = wnxs / 2;
    for (int y = 0; y < wnys; y++) {
        float s = 1.0f;
        for (int k = 0; k < 2; k++) {
            const float t = kFreq[k] * (float)y * inv_height + kSpeed[k] * alpha;
            const float t2 = 2.0f * t;
            s = (float)((double)s * (double)kAmp[k] * std::sin((double)t2 * M_PI));
        }
        const float cx = (float)c + (float)c * s;
        hcone((int)cx, y, kStrokeHalfWidth, kStrokePeak);
    }
    alpha = (float)((double)alpha + 0.06);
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
    if (r <= kMaxCachedR) {
        const unsigned char *s = stroke_for(r, h);
        for (int col = lo; col <= hi; col++) row[col] = std::max(row[col], s[col - x + r]);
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
