// The virtual screen, drawing primitives, bitmap fonts, PCX images and palette files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

struct Bitmap {
    int w;             // width; also the row distance in pixels
    int h;             // height in rows
    uint16_t *pixels;  // w * h RGB565 pixels (plus ten zero rows below them)
    uint16_t key;      // transparent colour
};

extern uint16_t *vscr;  // scr_x_size * scr_y_size pixels
extern int clip_x0, clip_y0, clip_x1, clip_y1;  // inclusive clip rectangle of v_drawbmp
extern Bitmap bmp_game[2], bmp_menu, bmp_pmenu, bmp_intro;

void v_fillscr(uint16_t colour);
void v_fillbox(int x, int y, int width, int height, uint16_t colour);
void v_drawbmp(int x, int y, uint16_t key, int width, int height, const uint16_t *pixels);
// Cuts the rectangle x, y, w, h to the inclusive rectangle x0..x1, y0..y1 (to the virtual screen);
// 0 when nothing of it is left, and then the values are left as they were.
int v_cut(int *x, int *y, int *w, int *h, int x0, int y0, int x1, int y1);
int v_cut_screen(int *x, int *y, int *w, int *h);
// The one transparent copy: the width x height picture at pixels (rows stride pixels apart) goes
// to x, y, cut to the inclusive rectangle x0..x1, y0..y1 and to the virtual screen; pixels equal
// to key are left out.
void v_blit_keyed(int x, int y, const uint16_t *pixels, int stride, int width, int height, uint16_t key,
                  int x0, int y0, int x1, int y1);
// One row of it: n pixels from s to d, those equal to key left out.
void v_row_put(uint16_t *d, const uint16_t *s, int n, uint16_t key);
// n pixels from s to d, for the short runs of block rows: in fixed-size pieces that the compiler
// turns into plain moves, where a call to memcpy would cost more than the copy itself.
inline void v_row_copy(uint16_t *d, const uint16_t *s, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) memcpy(d + i, s + i, 16);
    if (n - i >= 4) {
        memcpy(d + i, s + i, 8);
        i += 4;
    }
    if (n - i >= 2) {
        memcpy(d + i, s + i, 4);
        i += 2;
    }
    if (n - i >= 1) d[i] = s[i];
}
void v_copyarea(const uint16_t *src, uint16_t *dst, int src_row, int dst_row, int sx, int sy,
                int width, int height, int dx, int dy);
void v_drawscrarea(const uint16_t *image, int x, int y, int width, int height);
// v_copyarea between images of known size: the rectangle is cut to both images.
void v_copyarea_cut(const uint16_t *src, int src_w, int src_h, uint16_t *dst, int dst_w, int dst_h,
                    int sx, int sy, int width, int height, int dx, int dy);
void virt_cpy(void);
void virt_cpyarea(int x, int y, int width, int height);

struct Font {
    Bitmap bmp;
    int first, last;
    int cell_w, cell_h;
    int grid_x, grid_y;
    int glyph_w, glyph_h;
    int cols, gap, spare;
    int left[256];
    int right[256];
};

extern Font font[2];  // 0 normal, 1 highlighted
extern int t_align;   // 1 centres text on x, anything else starts it at x

int font_load(const char *name, Font *f);
// font_load's work on open streams: the description and the glyph sheet (null: it could not be
// opened); name (without extension) is what the messages call the files.
int font_read(FILE *desc, FILE *sheet, const char *name, Font *f);
int strpixlen(const char *s, int n);
void v_print(int x, int y, int n, const char *s);
void v_printf(int x, int y, int n, const char *format, ...) __attribute__((format(printf, 4, 5)));

int pcx_load(Bitmap *b, const char *name);
int pcx_read(Bitmap *b, FILE *f);  // pcx_load on an open, seekable stream
// Writes a 24-bit PCX through a temporary file; 0 when written, else the errno value of the failure.
int pcx_save(int width, int height, const uint16_t *pixels, const unsigned char *pal, const char *path);
unsigned char *pal_load(const char *name);
// pal_load on the len bytes of a palette file already in memory; name is for the message.
unsigned char *pal_parse(const unsigned char *file, long len, const char *name);
// Run-length encodes one line of a screenshot plane into out (room for 2 * n bytes); returns
// the number of bytes written.
int pcx_rle_line(const unsigned char *line, int n, unsigned char *out);
