// Floating-point RGB canvas, blending, value noise and signed distance helpers.
#include <algorithm>
#include <cmath>
#include "gen.h"

// Does the pixel arithmetic that the drawing code is built on. Colours are plain floats that
// nothing here limits to 255, so sums may run past it. A canvas keeps colour and coverage in two
// parallel row-major arrays: blending changes both, while additive light changes colour alone. The
// noise depends only on position and seed, and the distance helpers return negative values inside
// a shape.
Col operator+(Col a, Col b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Col operator*(Col a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Col mix(Col a, Col b, float t) { return a * (1.0f - t) + b * t; }
Col rgb(float r, float g, float b) { return {r, g, b}; }

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float smoothstep(float e0, float e1, float x) {
    float t = clampf((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Canvas::Canvas(int width, int height, Col fill, float a)
    : w(width), h(height), px((size_t)width * height, fill), alpha((size_t)width * height, a) {}

void Canvas::blend(int x, int y, Col c, float a) {
    if (!inside(x, y) || a <= 0.0f) return;
    a = std::min(a, 1.0f);
    size_t i = (size_t)y * w + x;
    px[i] = mix(px[i], c, a);
    // Coverage builds up without passing 1: 0.5 blended over 0.5 gives 0.75.
    alpha[i] = alpha[i] + (1.0f - alpha[i]) * a;
}

void Canvas::add(int x, int y, Col c) {
    if (!inside(x, y)) return;
    Col &p = px[(size_t)y * w + x];
    p = p + c;
}

void Canvas::blit(const Canvas &src, int dx, int dy) {
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++) {
            float a = src.alpha[(size_t)y * src.w + x];
            if (a >= 0.5f) blend(dx + x, dy + y, src.at(x, y), 1.0f);
        }
}

static uint32_t hash2(int x, int y, uint32_t seed) {
    uint32_t h = (uint32_t)x * 0x8da6b343u ^ (uint32_t)y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

static float lattice(int x, int y, uint32_t seed) { return (float)(hash2(x, y, seed) & 0xffff) / 65535.0f; }

float value_noise(float x, float y, uint32_t seed) {
    // floor, not a plain cast, keeps cells even below zero: -0.5 falls in cell -1 with fraction
    // 0.5.
    int xi = (int)std::floor(x), yi = (int)std::floor(y);
    float fx = x - (float)xi, fy = y - (float)yi;
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = lattice(xi, yi, seed), b = lattice(xi + 1, yi, seed);
    float c = lattice(xi, yi + 1, seed), d = lattice(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

float fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; o++) {
        sum += amp * value_noise(x, y, seed + (uint32_t)o * 101u);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    // Dividing by the summed amplitudes keeps the result in [0, 1] for any octave count from 1 up.
    return sum / norm;
}

float sd_polygon(const Vec2 *v, size_t n, float px, float py) {
    float d = 1e9f;
    bool in = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        float wx = px - v[i].x, wy = py - v[i].y;
        // Nearest point of the edge, held between its ends; neighbouring vertices must differ, or
        // the divisor is zero.
        float t = clampf((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // Even-odd crossing test. The one-sided comparison counts a shared vertex once and skips
        // horizontal edges, whose height would divide by zero.
        if ((v[i].y > py) != (v[j].y > py) &&
            px < (v[j].x - v[i].x) * (py - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            in = !in;
    }
    return (in ? -1.0f : 1.0f) * std::sqrt(d);
}

float sd_round_box(float px, float py, float cx, float cy, float hw, float hh, float r) {
    float qx = std::fabs(px - cx) - hw + r, qy = std::fabs(py - cy) - hh + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
