// The SDL display: video mode, full screen, double size and the copies of the virtual screen.
#include "gfx/gfxout.h"

int scr_bytes_pp;
int scr_x_size, scr_y_size;
SDL_Color colors[256];

int gfx_init(void) { return 0; }
int gfx_deinit(void) { return 1; }
int gfx_get_fullscreen(void) { return 0; }
int gfx_set_fullscreen(int) { return 1; }
int gfx_get_doublesize(void) { return 0; }
int gfx_set_doublesize(int) { return 1; }
void gfx_setpalette(const unsigned char *, int, int) {}
void gfx_virt_cpy(const uint16_t *) {}
void gfx_virt_cpyarea(const uint16_t *, int, int, int, int) {}
void screen_lock(void) {}
void screen_unlock(void) {}
