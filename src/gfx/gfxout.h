// The SDL display: video mode, full screen, double size and the copies of the virtual screen.
#pragma once
#include <SDL.h>
#include <cstdint>

extern int scr_bytes_pp;          // bytes per display pixel
extern int scr_x_size, scr_y_size; // virtual screen size, from the data set
extern SDL_Color colors[256];      // display palette as last set

int gfx_init(void);
int gfx_deinit(void);
int gfx_get_fullscreen(void);
int gfx_set_fullscreen(int value);
int gfx_get_doublesize(void);
int gfx_set_doublesize(int value);
void gfx_setpalette(const unsigned char *pal, int first, int count);
void gfx_virt_cpy(const uint16_t *v);
void gfx_virt_cpyarea(const uint16_t *v, int x, int y, int width, int height);
void screen_lock(void);
void screen_unlock(void);

// For tests and tools: the display surface (nullptr when there is none) and the rectangle
// handed to SDL_UpdateRect by the last copy.
SDL_Surface *gfx_surface(void);
SDL_Rect gfx_last_update(void);
