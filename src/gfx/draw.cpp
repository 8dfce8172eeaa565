// The virtual screen and its primitives: fills, copies, transparent bitmaps and the show calls.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include "gfx/gfxlib.h"
#include "gfx/gfxlib_test.h"
#include "gfx/gfxout.h"

uint16_t *vscr;
int clip_x0, clip_y0, clip_x1, clip_y1;
Bitmap bmp_game[2], bmp_menu, bmp_pmenu, bmp_intro;

void v_fillscr(uint16_t colour) {
    if (vscr)
        std::fill(vscr, vscr + (size_t)scr_x_size * scr_y_size, colour);
}

// Boxes that leave the virtual screen are cut at its edges.
void v_fillbox(int x, int y, int width, int height, uint16_t colour) {
    if (!vscr || !v_cut_screen(&x, &y, &width, &height))
        return;
    for (int r = y; r < y + height; r++) {
        uint16_t *row = vscr + (size_t)r * scr_x_size;
        std::fill(row + x, row + x + width, colour);
    }
}

// Worked in long long, so that no position plus size can overflow.
int v_cut(int *x, int *y, int *w, int *h, int x0, int y0, int x1, int y1) {
    const long long left = std::max<long long>(*x, x0), top = std::max<long long>(*y, y0);
    const long long right = std::min<long long>((long long)*x + *w - 1, x1);
    const long long bottom = std::min<long long>((long long)*y + *h - 1, y1);
    if (right < left || bottom < top)
        return 0;
    *x = (int)left;
    *y = (int)top;
    *w = (int)(right - left + 1);
    *h = (int)(bottom - top + 1);
    return 1;
}

int v_cut_screen(int *x, int *y, int *w, int *h) { return v_cut(x, y, w, h, 0, 0, scr_x_size - 1, scr_y_size - 1); }

// Without vector registers (the handheld's ARM) the compiler would emulate every lane in
// general registers and on the stack: one pixel at a time is several times cheaper. Where there are
// vector registers this form is built too, as v_row_put_plain, so that tests can compare the two.
#if defined(__SSE2__) || defined(__ARM_NEON)
#define ROW_PUT_ONE_BY_ONE v_row_put_plain
#else
#define ROW_PUT_ONE_BY_ONE v_row_put
#endif
void ROW_PUT_ONE_BY_ONE(uint16_t *d, const uint16_t *s, int n, uint16_t key) {
    for (int c = 0; c < n; c++)
        if (s[c] != key)
            d[c] = s[c];
}

#if defined(__SSE2__) || defined(__ARM_NEON)
// Eight pixels at a time: GCC and Clang turn this into SSE2 on x86 and NEON on ARM.
typedef uint16_t Pixels8 __attribute__((vector_size(16)));

void v_row_put(uint16_t *d, const uint16_t *s, int n, uint16_t key) {
    int c = 0;
    const Pixels8 keys = {key, key, key, key, key, key, key, key};
    for (; c + 8 <= n; c += 8) {
        Pixels8 src, dst;
        memcpy(&src, s + c, sizeof src);
        memcpy(&dst, d + c, sizeof dst);
        const Pixels8 hole = reinterpret_cast<Pixels8>(src == keys);
        dst = (dst & hole) | (src & ~hole);
        memcpy(d + c, &dst, sizeof dst);
    }
    for (; c < n; c++)
        if (s[c] != key)
            d[c] = s[c];
}
#endif

void v_blit_keyed(int x, int y, const uint16_t *pixels, int stride, int width, int height, uint16_t key,
                  int x0, int y0, int x1, int y1) {
    int cx = x, cy = y, w = width, h = height;
    if (!vscr || !pixels ||
        !v_cut(&cx, &cy, &w, &h, std::max(x0, 0), std::max(y0, 0), std::min(x1, scr_x_size - 1),
               std::min(y1, scr_y_size - 1)))
        return;
    assert(stride >= width);
    for (int r = 0; r < h; r++)
        v_row_put(vscr + (size_t)(cy + r) * scr_x_size + cx, pixels + (size_t)(cy - y + r) * stride + (cx - x), w,
                  key);
}

// Drawn inside the clipping rectangle, which is itself kept inside the virtual screen.
void v_drawbmp(int x, int y, uint16_t key, int width, int height, const uint16_t *pixels) {
    v_blit_keyed(x, y, pixels, width, width, height, key, clip_x0, clip_y0, clip_x1, clip_y1);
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
