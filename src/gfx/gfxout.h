// The display: video mode, full screen, double size and the copies of the virtual screen.
#pragma once
#include <cstdint>

extern int scr_bytes_pp;           // bytes per display pixel: 2, or 4 on a 32-bit display
extern int scr_x_size, scr_y_size; // virtual screen size, from the data set

int gfx_init(void);
int gfx_deinit(void);
int gfx_get_fullscreen(void);
int gfx_set_fullscreen(int value);
int gfx_get_doublesize(void);
int gfx_set_doublesize(int value);
// Switch full screen (double size) on when it is off and off otherwise; what the setter returns.
int gfx_toggle_fullscreen(void);
int gfx_toggle_doublesize(void);
void gfx_setpalette(const unsigned char *pal, int first, int count);
void gfx_virt_cpy(const uint16_t *v);
void gfx_virt_cpyarea(const uint16_t *v, int x, int y, int width, int height);
void screen_lock(void);
void screen_unlock(void);

// ---- For tests and tools: the display and the palette as plain values. ----

// The display's depth for the next mode: 16 or 32, or 0 for what the display itself has.
void gfx_force_depth(int bits);

struct DisplayInfo {
    uint16_t *pixels;    // 32-bit pixels on a 32-bit display
    int w, h;            // in display pixels
    int pitch_px;        // row distance in pixels
    int bits_per_pixel;
    int fullscreen;      // the mode was made full screen
};
struct DisplayRect {
    int x, y, w, h;
};
struct DisplayColor {
    uint8_t r, g, b, unused;
};

// Fills d (when not null) with the display; 0 when there is none.
int gfx_display_info(DisplayInfo *d);
// The rectangle handed to the display by the last copy.
DisplayRect gfx_last_update(void);
// Entry i (0..255) of the display palette as last set, and a way to put one there.
DisplayColor gfx_color(int i);
void gfx_color_put(int i, DisplayColor c);
