// The virtual screen and its primitives: fills, copies, transparent bitmaps and the show calls.
#include <algorithm>
#include <climits>
#include <cstring>
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"

uint16_t *vscr;
int clip_x0, clip_y0, clip_x1, clip_y1;
Bitmap bmp_game[2], bmp_menu, bmp_pmenu, bmp_intro;

// start + len, kept in int range for absurd lengths.
static int end_of(int start, int len) {
    return (int)std::clamp((long long)start + len, (long long)INT_MIN, (long long)INT_MAX);
}

void v_fillscr(uint16_t colour) {
    if (vscr)
        std::fill(vscr, vscr + (size_t)scr_x_size * scr_y_size, colour);
}

// Boxes that leave the virtual screen are cut at its edges.
void v_fillbox(int x, int y, int width, int height, uint16_t colour) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(end_of(x, width), scr_x_size);
    const int y1 = std::min(end_of(y, height), scr_y_size);
    if (!vscr || x1 <= x0 || y1 <= y0)
        return;
    for (int r = y0; r < y1; r++) {
        uint16_t *row = vscr + (size_t)r * scr_x_size;
        std::fill(row + x0, row + x1, colour);
    }
}

// Drawn inside the clipping rectangle, which is itself kept inside the virtual screen.
void v_drawbmp(int x, int y, uint16_t key, int width, int height, const uint16_t *pixels) {
    if (width <= 0 || height <= 0)
        return;
    const int cx0 = std::max({x, clip_x0, 0});
    const int cx1 = std::min({end_of(x, width) - 1, clip_x1, scr_x_size - 1});
    const int ry0 = std::max({y, clip_y0, 0});
    const int ry1 = std::min({end_of(y, height) - 1, clip_y1, scr_y_size - 1});
    if (!vscr || !pixels || ry1 < ry0 || cx1 < cx0)
        return;
    const int n = cx1 - cx0 + 1;
    for (int r = ry0; r <= ry1; r++) {
        const uint16_t *s = pixels + (size_t)(r - y) * width + (cx0 - x);
        uint16_t *d = vscr + (size_t)r * scr_x_size + cx0;
        for (int j = 0; j < n; j++)
            if (s[j] != key)
                d[j] = s[j];
    }
}

// The shared body of the copies: the rectangle is cut to [0, w) x [0, h) of both images.
// A negative position cuts the same number of columns (rows) off the start on both sides.
// Worked in long long so that no sum of positions and sizes can overflow.
void v_copyarea_cut(const uint16_t *src, int src_w, int src_h, uint16_t *dst, int dst_w, int dst_h,
                    int sx, int sy, int width, int height, int dx, int dy) {
    if (!src || !dst || width <= 0 || height <= 0)
        return;
    const long long skip_x = std::max({0LL, -(long long)sx, -(long long)dx});
    const long long skip_y = std::max({0LL, -(long long)sy, -(long long)dy});
    const long long x0 = sx + skip_x, u0 = dx + skip_x, y0 = sy + skip_y, v0 = dy + skip_y;
    const long long w = std::min({width - skip_x, src_w - x0, dst_w - u0});
    const long long h = std::min({height - skip_y, src_h - y0, dst_h - v0});
    if (w <= 0 || h <= 0)
        return;
    for (long long i = 0; i < h; i++)
        memcpy(dst + (size_t)(v0 + i) * dst_w + u0, src + (size_t)(y0 + i) * src_w + x0,
               (size_t)w * sizeof(uint16_t));
}

// The images' heights are not known here: columns are cut to the row lengths and negative
// positions are cut off, but the caller keeps the rows below the images' last rows.
void v_copyarea(const uint16_t *src, uint16_t *dst, int src_row, int dst_row, int sx, int sy,
                int width, int height, int dx, int dy) {
    v_copyarea_cut(src, src_row, INT_MAX, dst, dst_row, INT_MAX, sx, sy, width, height, dx, dy);
}

void v_drawscrarea(const uint16_t *image, int x, int y, int width, int height) {
    v_copyarea_cut(image, scr_x_size, scr_y_size, vscr, scr_x_size, scr_y_size, x, y, width, height,
                   x, y);
}

void virt_cpy(void) { gfx_virt_cpy(vscr); }

void virt_cpyarea(int x, int y, int width, int height) { gfx_virt_cpyarea(vscr, x, y, width, height); }
