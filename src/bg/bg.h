// Animated well backgrounds: the manager and the four effects.
#pragma once
#include <array>

extern unsigned char *bground;  // one byte per well pixel, shown through palette entries 160..255
extern int bglevel;             // current effect, 0..3
extern unsigned char *b0;       // heat buffer of the fire effects
extern unsigned char *w0;       // brightness buffer of the wave effect
extern int wnxs, wnys;
extern float alpha;             // wave phase, runs on across levels and games
extern int bg2x[30], bg2a[30];  // wandering flame sources
extern int bg3x[30], bg3a[30];  // flickering flame sources

extern unsigned bg_steps;  // background steps taken so far; each may draw from rand()
// Changes whenever the bytes of bground may have changed: every step, start and palette of an
// effect counts it on, and so must anything else that writes bground (the well drawing keeps the
// effect's picture in screen pixels until it changes).
extern unsigned bg_version;
inline void bg_changed(void) { bg_version++; }

void bg_init(int level);
void bg_update(void);
void bg_done(void);

void bg0_init(void);
void bg0_update(void);
void bg0_done(void);
void bg1_init(void);
void bg1_update(void);
void bg1_done(void);
void bg2_init(void);
void bg2_update(void);
void bg2_done(void);
void bg3_init(void);
void bg3_update(void);
void bg3_done(void);

unsigned char w0getpixel(int x, int y);
void w0putpixel(int x, int y, int value);
void w0maxpixel(int x, int y, int value);
void fxs_wave(void);
float wave_phase_next(float phase);        // the phase one step on
// The phase climbs from 0 and stops here, where a step is less than half the float's spacing.
constexpr float wave_phase_max = 1048576.0f;
int wave_centre(int y, float phase);        // the ribbon's centre column on row y of w0 at a phase
int wave_centre_exact(int y, float phase);  // the same, worked out in full with the double sine
void hcone(int x, int y, int r, int h);
void bg1_darken(void);

// Palette entry of a background byte. The spark fire keeps heat above 95 in bground (it is fed
// back into the fire), so the well drawing must show those bytes as the brightest entry, 255.
inline int bg_palette_index(unsigned char v) { return 160 + (v > 95 ? 95 : v); }

// What the effects share.
struct BgRamp {
    unsigned char mul, add;  // 6-bit component at ramp position i: mul * i + add
};
using BgPalette = std::array<std::array<BgRamp, 3>, 3>;  // [ramp][red, green, blue]

void bg_setpal(const BgPalette &pal);  // entries 160..255 of mypal, then screen_setpal()
void bg_fire_init(void);               // zeroed b0, cleared bground
void bg_fire_done(void);
void bg_fire_rise(int rows);           // row y of b0 takes row y + rows, top row first
void bg_fire_blur(void);               // 3 x 3 mean of b0 into the inner pixels of bground
void bg_fire_feedback(void);           // bground back into b0
void bg_fire_step(int rows);           // the rise, the blur and the feedback in one pass
void bg_flamebase(int x, int a);       // flame base of strength a at column x of b0's bottom row
