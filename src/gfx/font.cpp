// Bitmap fonts: loading a glyph sheet and its grid description, measuring and drawing text.
#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "util/global.h"

Font font[2];
int t_align;

static constexpr size_t max_name_len = name_len_max;

// Every cell that a character first..last can use must lie inside the glyph sheet.
// Worked in long long: the values come from a file.
static int cells_inside_sheet(const Font *f) {
    if (f->glyph_w < 0 || f->glyph_h < 0)
        return 0;
    const int lo = std::max(f->first, 0), hi = std::min(f->last, 255);
    for (int c = lo; c <= hi; c++) {
        const long long k = (long long)c - f->first;
        if (k > 255)
            return 0;  // beyond the width tables
        const long long sx = (long long)f->cell_w * (k % f->cols) + f->grid_x;
        const long long sy = (k / f->cols) * (long long)f->cell_h + f->grid_y;
        if (sx < 0 || sy < 0 || sx + f->glyph_w > f->bmp.w || sy + f->glyph_h > f->bmp.h)
            return 0;
    }
    return 1;
}

// Index 0 is grid_x too; long long keeps absurd descriptions from overflowing before they are
// rejected.
static void make_width_tables(Font *f) {
    for (int k = 0; k < 256; k++) {
        const long long left = (long long)f->cell_w * (k % f->cols) + f->grid_x;
        f->left[k] = (int)left;
        f->right[k] = (int)(left + f->glyph_w);
    }
}

static int read_description(FILE *fp, Font *f) {
    if (fscanf(fp, "%d%d", &f->first, &f->last) != 2 || fscanf(fp, "%d%d", &f->cell_w, &f->cell_h) != 2 ||
        fscanf(fp, "%d%d", &f->grid_x, &f->grid_y) != 2 ||
        fscanf(fp, "%d%d", &f->glyph_w, &f->glyph_h) != 2 || fscanf(fp, "%d", &f->cols) != 1 ||
        fscanf(fp, "%d", &f->gap) != 1 || fscanf(fp, "%d", &f->spare) != 1)
        return 0;
    return f->cols > 0;
}

int font_load(const char *name, Font *f) {
    const size_t len = strlen(name);
    if (len > max_name_len) {
        fprintf(stderr, "font_load(): length of name is not sane\n");
        exit(1);
    }
    char *path = static_cast<char *>(malloc_verify(len + 5));
    snprintf(path, len + 5, "%s.txt", name);
    FILE *fp = file_open(path, "rt");
    if (!fp) {
        fprintf(stderr, "font_load(): can't open %s\n", path);
        free(path);
        return 0;
    }
    if (!read_description(fp, f)) {
        fprintf(stderr, "font_load(): bad font description in %s\n", path);
        fclose(fp);
        free(path);
        return 0;
    }
    make_width_tables(f);
    snprintf(path, len + 5, "%s.pcx", name);
    if (!pcx_load(&f->bmp, path)) {
        fprintf(stderr, "font_load(): can't open %s\n", path);
        fclose(fp);
        free(path);
        return 0;
    }
    fclose(fp);
    if (!cells_inside_sheet(f)) {
        fprintf(stderr, "font_load(): the cells of %s.txt are not all inside %s\n", name, path);
        free(f->bmp.pixels);
        f->bmp.pixels = nullptr;
        f->bmp.w = f->bmp.h = -1;
        free(path);
        return 0;
    }
    free(path);
    return 1;
}

int strpixlen(const char *s, int n) {
    const Font *f = &font[n];
    int total = 0;
    for (; *s; s++) {
        const unsigned char c = (unsigned char)*s;
        if (total > 0)
            total += f->gap;
        total += f->right[c] - f->left[c];
    }
    return total;
}

// One glyph with its top-left corner at x, y, cut at the edges of the virtual screen. A cell
// that does not lie inside the sheet (a font put together by hand) is not drawn.
static void draw_glyph(const Font *f, int k, int x, int y) {
    const int sx = f->left[k], gw = f->right[k] - f->left[k], gh = f->glyph_h;
    const long long sy = (long long)(k / f->cols) * f->cell_h + f->grid_y;
    if (!f->bmp.pixels || sx < 0 || sy < 0 || gw <= 0 || gh <= 0 || (long long)sx + gw > f->bmp.w ||
        sy + gh > f->bmp.h)
        return;
    v_blit_keyed(x, y, f->bmp.pixels + (size_t)sy * f->bmp.w + sx, f->bmp.w, gw, gh, f->bmp.key, 0, 0,
                 scr_x_size - 1, scr_y_size - 1);
}

void v_print(int x, int y, int n, const char *s) {
    assert(n == 0 || n == 1);
    const Font *f = &font[n];
    if (t_align == 1)
        x -= strpixlen(s, n) / 2;
    for (; *s; s++) {
        const int c = (unsigned char)*s;
        int k = c;  // characters without a glyph advance by the width of index c
        if (c >= f->first && c <= f->last && c - f->first < 256) {
            k = c - f->first;
            if (vscr && f->cols > 0)
                draw_glyph(f, k, x, y);
        }
        x += f->right[k] - f->left[k] + f->gap;
    }
}

void v_printf(int x, int y, int n, const char *format, ...) {
    char buf[128];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    v_print(x, y, n, buf);
}
