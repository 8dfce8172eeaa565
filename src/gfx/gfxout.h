// The display: video mode, full screen, window scale and the copies of the virtual screen.
#pragma once
#include <cstdint>

extern int scr_bytes_pp;           // bytes per display pixel: 2, or 4 on a 32-bit display
extern int scr_x_size, scr_y_size; // virtual screen size, from the data set

int gfx_init(void);
int gfx_deinit(void);
int gfx_get_fullscreen(void);
int gfx_set_fullscreen(int value);
// Full screen on when it is off and off otherwise; what the setter returns.
int gfx_toggle_fullscreen(void);

// The window shows every virtual pixel as a square of scale x scale display pixels.
constexpr int gfx_scale_max = 4;
int gfx_get_scale(void);
int gfx_set_scale(int scale);  // brought into 1..gfx_scale_max
int gfx_cycle_scale(void);     // 1, 2, ... gfx_scale_max and back to 1
// The configuration's double-size switch: on for any scale above 1; switching it on gives scale 2.
int gfx_get_doublesize(void);
int gfx_set_doublesize(int value);
void gfx_setpalette(const unsigned char *pal, int first, int count);
void gfx_virt_cpy(const uint16_t *v);
void gfx_virt_cpyarea(const uint16_t *v, int x, int y, int width, int height);
// A turn's copies go to the display in one call, so that it never shows part of a turn's picture
// with the rest of the one before: SDL over SDL2 presents the whole window at every call, and two
// wells drawn one after the other would show out of step.
void gfx_batch_begin(void);
void gfx_batch_end(void);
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
// Calls that have handed rectangles to SDL so far: each one shows its rectangles at once.
int gfx_display_calls(void);
// Entry i (0..255) of the display palette as last set, and a way to put one there.
DisplayColor gfx_color(int i);
void gfx_color_put(int i, DisplayColor c);

// ---- The picture converted for a 32-bit display: h rows of w pixels from src (src_pitch pixels
// between rows), each pixel written as a square of scale x scale (scale 1 to 4) from dst on, pitch
// pixels between display rows.

// What each high and each low byte of an RGB565 pixel becomes: a pixel is the two entries or-ed.
struct Rgb32Tables {
    uint32_t hi[256], lo[256];
};
void rgb32_rows_plain(const Rgb32Tables &t, const uint16_t *src, int src_pitch, int w, int h, uint32_t *dst,
                      int pitch, int scale);
// The same by arithmetic: each channel widened to 8 bits (its low bits zero, or its top bits
// repeated) and put at a byte position of the pixel.
struct Rgb32Form {
    int r_shift, g_shift, b_shift;  // 16, 8, 0 or 0, 8, 16
    int repeat_top_bits;
};
// 1 and the form when one the fast form knows gives every entry of the tables, 0 when none does.
int rgb32_form_find(const Rgb32Tables &t, Rgb32Form *f);
#if defined(__SSE2__)
void rgb32_rows_sse2(const Rgb32Form &f, const uint16_t *src, int src_pitch, int w, int h, uint32_t *dst, int pitch,
                     int scale);
#endif
// Off: the table form even where the processor has a faster one (for tests comparing the two).
void gfx_allow_fast_conversion(int on);
