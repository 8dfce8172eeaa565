// Fuzz target: a font description and its glyph sheet (the two joined by a zero byte), loaded
// from memory, then measured and drawn at the screen's edges.
#include <climits>
#include <cstdlib>
#include <vector>
#include "fuzz_support.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"

static std::vector<uint16_t> screen;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet();
    scr_x_size = 64;
    scr_y_size = 32;
    screen.assign((size_t)scr_x_size * scr_y_size, 0);
    vscr = screen.data();
    return 0;
}

static void exercise(void) {
    static const char text[] = "Glyph Fall \x01\x7f\xff 0123456789";
    const int w = strpixlen(text, 0);
    if (w < 0) abort();  // widths never wrap
    const int xs[] = {INT_MIN, -w, -1, 0, scr_x_size / 2, scr_x_size - 1, INT_MAX};
    for (int align = 0; align < 2; align++) {
        t_align = align;
        for (int x : xs) {
            v_print(x, -3, 0, text);
            v_print(x, scr_y_size - 2, 0, text);
        }
    }
    t_align = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const FuzzParts p = fuzz_split(data, size);
    FILE *desc = fuzz_stream(p.a, p.a_len);
    FILE *sheet = fuzz_stream(p.b, p.b_len);
    Font f{};
    if (font_read(desc, sheet, "fuzz", &f)) {
        font[0] = f;
        exercise();
        free(f.bmp.pixels);
        font[0] = Font{};
    }
    fclose(desc);
    fclose(sheet);
    return 0;
}
