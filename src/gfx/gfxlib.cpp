// The virtual screen, drawing primitives, bitmap fonts, PCX images and palette files.
#include "gfx/gfxlib.h"

// Defines the drawing state that callers share, zero or null at program start, and drawing calls
// that return at once without touching it.
uint16_t *vscr;
int clip_x0, clip_y0, clip_x1, clip_y1;
Bitmap bmp_game[2], bmp_menu, bmp_pmenu, bmp_intro;
Font font[2];
int t_align;

void v_fillscr(uint16_t) {}
void v_fillbox(int, int, int, int, uint16_t) {}
void v_drawbmp(int, int, uint16_t, int, int, const uint16_t *) {}
void v_copyarea(const uint16_t *, uint16_t *, int, int, int, int, int, int, int, int) {}
void v_drawscrarea(const uint16_t *, int, int, int, int) {}
void virt_cpy(void) {}
void virt_cpyarea(int, int, int, int) {}
int font_load(const char *, Font *) { return 0; }
// Any text measures 0 pixels, so centring by half this width leaves x unchanged.
int strpixlen(const char *, int) { return 0; }
void v_print(int, int, int, const char *) {}
void v_printf(int, int, int, const char *, ...) {}
int pcx_load(Bitmap *, const char *) { return 0; }
void pcx_save(int, int, const uint16_t *, const unsigned char *, const char *) {}
// Null for every name, so callers must test the result before reading colours.
unsigned char *pal_load(const char *) { return nullptr; }
