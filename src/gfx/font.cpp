// Bitmap fonts: loading a glyph sheet and its grid description, measuring and drawing text.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "util/global.h"
#include "util/numread.h"

Font font[2];
int t_align;

static constexpr size_t max_name_len = name_len_max;

// Limits that keep every width, advance and sheet position far inside the int range.
static constexpr int sheet_max = 65536;  // no PCX sheet is wider or higher (16-bit fields)
static constexpr int gap_max = 255;

// Every cell that a character first..last uses must lie inside the glyph sheet.
static int cells_inside_sheet(const Font *f) {
    for (int k = 0; k <= f->last - f->first; k++) {
        const long long sx = (long long)f->cell_w * (k % f->cols) + f->grid_x;
        const long long sy = (long long)(k / f->cols) * f->cell_h + f->grid_y;
        if (sx + f->glyph_w > f->bmp.w || sy + f->glyph_h > f->bmp.h)
            return 0;
    }
    return 1;
}

static void make_width_tables(Font *f) {
    for (int k = 0; k < 256; k++) {
        f->left[k] = f->cell_w * (k % f->cols) + f->grid_x;
        f->right[k] = f->left[k] + f->glyph_w;
    }
}

static int read_field(FILE *fp, int *v, int lo, int hi) { return num_read_int(fp, v) && *v >= lo && *v <= hi; }

// The eleven values, each within what a drawable font can have; a gap may overlap glyphs but never
// run the text backwards.
static int read_description(FILE *fp, Font *f) {
    return read_field(fp, &f->first, 0, 255) && read_field(fp, &f->last, f->first, 255) &&
           read_field(fp, &f->cell_w, 0, sheet_max) && read_field(fp, &f->cell_h, 0, sheet_max) &&
           read_field(fp, &f->grid_x, 0, sheet_max) && read_field(fp, &f->grid_y, 0, sheet_max) &&
           read_field(fp, &f->glyph_w, 0, sheet_max) && read_field(fp, &f->glyph_h, 0, sheet_max) &&
           read_field(fp, &f->cols, 1, 256) && read_field(fp, &f->gap, -f->glyph_w, gap_max) &&
           num_read_int(fp, &f->spare);
}

int font_read(FILE *desc, FILE *sheet, const char *name, Font *f) {
    if (!read_description(desc, f)) {
        fprintf(stderr, "font_load(): bad font description in %s.txt\n", name);
        return 0;
    }
    make_width_tables(f);
    if (!sheet || !pcx_read(&f->bmp, sheet)) {
        fprintf(stderr, "font_load(): can't open %s.pcx\n", name);
        return 0;
    }
    if (!cells_inside_sheet(f)) {
        fprintf(stderr, "font_load(): the cells of %s.txt are not all inside %s.pcx\n", name, name);
        free(f->bmp.pixels);
        f->bmp.pixels = nullptr;
        f->bmp.w = f->bmp.h = -1;
        return 0;
    }
    return 1;
}

int font_load(const char *name, Font *f) {
    const size_t len = strlen(name);
    if (len > max_name_len) {
        fprintf(stderr, "font_load(): length of name is not sane\n");
        exit(1);
    }
    char *path = static_cast<char *>(malloc_verify(len + 5));
    snprintf(path, len + 5, "%s.txt", name);
    FileGuard desc(file_open(path, "rt"));
    if (!desc.f) {
        fprintf(stderr, "font_load(): can't open %s\n", path);
        free(path);
        return 0;
    }
    snprintf(path, len + 5, "%s.pcx", name);
    FileGuard sheet(file_open(path, "rb"));
    free(path);
    return font_read(desc.f, sheet.f, name, f);
}

// Summed in long long and held to the int range: a very long string cannot overflow it.
int strpixlen(const char *s, int n) {
    const Font *f = &font[n];
    long long total = 0;
    for (; *s; s++) {
        const unsigned char c = (unsigned char)*s;
        if (total > 0)
            total += f->gap;
        total += f->right[c] - f->left[c];
        if (total > INT_MAX)
            return INT_MAX;
    }
    return (int)total;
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

// The pen position is long long so that a long string or a far-off start cannot overflow it; glyphs
// wholly off the screen are not drawn.
void v_print(int x, int y, int n, const char *s) {
    assert(n == 0 || n == 1);
    const Font *f = &font[n];
    long long pen = x;
    if (t_align == 1)
        pen -= strpixlen(s, n) / 2;
    for (; *s; s++) {
        const int c = (unsigned char)*s;
        int k = c;  // characters without a glyph advance by the width of index c
        if (c >= f->first && c <= f->last && c - f->first < 256) {
            k = c - f->first;
            if (vscr && f->cols > 0 && pen > -(long long)f->glyph_w && pen < scr_x_size)
                draw_glyph(f, k, (int)pen, y);
        }
        pen += f->right[k] - f->left[k] + f->gap;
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
