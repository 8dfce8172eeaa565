// Animated well backgrounds: the manager and the four effects.
#pragma once

extern unsigned char *bground;  // one byte per well pixel, shown through palette entries 160..255
extern int bglevel;             // current effect, 0..3
extern unsigned char *b0;       // heat buffer of the fire effects
extern unsigned char *w0;       // brightness buffer of the wave effect
extern int wnxs, wnys;
extern float alpha;             // wave phase, runs on across levels and games
extern int bg2x[30], bg2a[30];  // wandering flame sources
extern int bg3x[30], bg3a[30];  // flickering flame sources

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
void hcone(int x, int y, int r, int h);
void bg1_darken(void);
