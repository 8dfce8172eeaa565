// Animated well backgrounds: the manager and the four effects.
#include "bg/bg.h"

// Meets the background interface without drawing: the init, update and done calls do nothing, and
// w0getpixel answers 0 for every position. The variables start at zero, so the pointers are null
// until other code sets them.
unsigned char *bground;
int bglevel;
unsigned char *b0;
unsigned char *w0;
int wnxs, wnys;
float alpha;
int bg2x[30], bg2a[30];
int bg3x[30], bg3a[30];

void bg_init(int) {}
void bg_update(void) {}
void bg_done(void) {}
void bg0_init(void) {}
void bg0_update(void) {}
void bg0_done(void) {}
void bg1_init(void) {}
void bg1_update(void) {}
void bg1_done(void) {}
void bg2_init(void) {}
void bg2_update(void) {}
void bg2_done(void) {}
void bg3_init(void) {}
void bg3_update(void) {}
void bg3_done(void) {}
unsigned char w0getpixel(int, int) { return 0; }
void w0putpixel(int, int, int) {}
void w0maxpixel(int, int, int) {}
void fxs_wave(void) {}
void hcone(int, int, int, int) {}
void bg1_darken(void) {}
