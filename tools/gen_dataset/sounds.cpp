// Synthesised effects: a sparkling burst, a soft landing thud and a falling game-over phrase.
#include <algorithm>
#include <cmath>
#include "gen.h"

// Builds three short effects as float samples and passes each to finish, which brings them to one
// common peak and to 16 bits. Because of that scaling, the factors inside a sound set only the
// balance between its parts, not its final loudness.
static constexpr int rate = 44100;
static constexpr float two_pi = 6.2831853f;
static constexpr float peak = 15000.0f;  // comfortably below half of full scale

// Scales to the peak, adds short fades against clicks, converts to 16 bits.
static std::vector<int16_t> finish(std::vector<float> s) {
    // The tiny start value keeps pure silence from dividing by zero.
    float m = 1e-9f;
    for (float v : s) m = std::max(m, std::fabs(v));
    size_t n = s.size(), in = rate / 500, out = rate / 200;  // 2 ms in, 5 ms out
    std::vector<int16_t> o(n);
    for (size_t i = 0; i < n; i++) {
        float g = 1.0f;
        if (i < in) g = (float)i / (float)in;
        // n - 1 - i cannot wrap because i stays below n. Taking the smaller gain covers sounds so
        // short that both fades overlap.
        if (n - 1 - i < out) g = std::min(g, (float)(n - 1 - i) / (float)out);
        o[i] = (int16_t)std::lround(clampf(s[i] / m * peak * g, -16383.0f, 16383.0f));
    }
    return o;
}

std::vector<int16_t> sound_blow() {
    Rng rng(0x5eed0001u);
    size_t n = rate * 32 / 100;
    std::vector<float> s(n);
    float lp = 0, phase = 0;
    for (size_t i = 0; i < n; i++) {
        float t = (float)i / rate;
        float cutoff = 0.5f * std::exp(-t * 9.0f) + 0.04f;  // the noise darkens as it dies away
        // One-pole low-pass: lp moves by the fraction cutoff toward each new noise sample, so a
        // smaller cutoff passes less treble.
        lp += cutoff * ((rng.unit() * 2 - 1) - lp);
        float noise = lp * std::exp(-t * 14.0f) * 1.6f;
        float f = 1500.0f * std::exp(-t * 3.0f) + 500.0f;
        // The phase is summed step by step because the pitch glides from 2000 Hz to about 1070 Hz;
        // the sine of f * t would bend it wrongly.
        phase += two_pi * f / rate;
        float chime = (std::sin(phase) + 0.4f * std::sin(2.01f * phase)) * std::exp(-t * 18.0f) * 0.5f;
        s[i] = noise + chime;
    }
    return finish(s);
}

std::vector<int16_t> sound_land() {
    Rng rng(0x5eed0002u);
    size_t n = rate * 13 / 100;
    std::vector<float> s(n);
    float phase = 0, lp = 0;
    for (size_t i = 0; i < n; i++) {
        float t = (float)i / rate;
        float f = 55.0f + 75.0f * std::exp(-t * 40.0f);
        phase += two_pi * f / rate;
        lp += 0.08f * ((rng.unit() * 2 - 1) - lp);
        // The noise dies three times as fast as the tone, so it colours only the impact.
        s[i] = std::sin(phase) * std::exp(-t * 30.0f) + lp * std::exp(-t * 90.0f) * 0.8f;
    }
    return finish(s);
}

std::vector<int16_t> sound_gameover() {
    static constexpr float notes[] = {392.0f, 329.6f, 261.6f, 196.0f};  // G4 E4 C4 G3
    static constexpr float lengths[] = {0.2f, 0.2f, 0.2f, 0.55f};
    std::vector<float> s;
    for (int k = 0; k < 4; k++) {
        size_t n = (size_t)(lengths[k] * rate);
        // Restarting the phase causes no click, since env starts at 0 and rel ends near 0.
        float phase = 0;
        for (size_t i = 0; i < n; i++) {
            float t = (float)i / rate;
            float vib = k == 3 ? 1.0f + 0.006f * std::sin(two_pi * 5.5f * t) : 1.0f;
            phase += two_pi * notes[k] * vib / rate;
            float env = std::min(1.0f, t / 0.01f) * std::exp(-t * (k == 3 ? 3.5f : 6.0f));
            float rel = std::min(1.0f, (float)(n - i) / (rate * 0.015f));
            s.push_back((std::sin(phase) + 0.35f * std::sin(2 * phase) + 0.12f * std::sin(3 * phase)) * env * rel);
        }
    }
    return finish(s);
}
