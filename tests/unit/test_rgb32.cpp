// The conversion of the 16-bit picture for 32-bit displays: table and SSE2 forms against SDL's own.
#include <gtest/gtest.h>
#include <SDL.h>
#include <cstdint>
#include <vector>
#include "gfx/gfxout.h"

namespace {

struct Layout {
    const char *name;
    uint32_t r, g, b;  // the display's channel masks
    bool fast;  // a layout the SSE2 form knows
};

const Layout kLayouts[] = {
    {"XRGB", 0x00FF0000, 0x0000FF00, 0x000000FF, true},
    {"XBGR", 0x000000FF, 0x0000FF00, 0x00FF0000, true},
    {"RGBX", 0xFF000000, 0x00FF0000, 0x0000FF00, false},
    {"BGRX", 0x0000FF00, 0x00FF0000, 0xFF000000, false},
    {"ten bits a channel", 0x3FF00000, 0x000FFC00, 0x000003FF, false},
};

// What SDL makes of the given 16-bit pixels on a 32-bit surface of layout l.
std::vector<uint32_t> sdl_blit(const std::vector<uint16_t> &v, const Layout &l) {
    const int w = 256, rows = static_cast<int>(v.size()) / w;
    SDL_Surface *from = SDL_CreateRGBSurfaceFrom(const_cast<uint16_t *>(v.data()), w, rows, 16, w * 2, 0xF800,
                                                 0x07E0, 0x001F, 0);
    SDL_Surface *to = SDL_CreateRGBSurface(SDL_SWSURFACE, w, rows, 32, l.r, l.g, l.b, 0);
    std::vector<uint32_t> out;
    EXPECT_TRUE(from && to);
    if (from && to && SDL_BlitSurface(from, nullptr, to, nullptr) == 0)
        for (int y = 0; y < rows; y++) {
            const auto *p = reinterpret_cast<const uint32_t *>(static_cast<const char *>(to->pixels) + y * to->pitch);
            out.insert(out.end(), p, p + w);
        }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return out;
}

// The bits a display shows: the SDL2-based library fills the unused byte of a 32-bit pixel with ones,
// classic SDL with zeros, and neither reaches the screen.
uint32_t shown(const Layout &l) { return l.r | l.g | l.b; }

// The tables as the display module makes them: SDL's result for each high and each low byte alone.
Rgb32Tables tables_of(const Layout &l) {
    std::vector<uint16_t> bytes(512);
    for (int b = 0; b < 256; b++) {
        bytes[b] = static_cast<uint16_t>(b << 8);
        bytes[256 + b] = static_cast<uint16_t>(b);
    }
    const std::vector<uint32_t> out = sdl_blit(bytes, l);
    Rgb32Tables t = {};
    EXPECT_EQ(out.size(), 512u);
    for (int b = 0; b < 256 && out.size() == 512; b++) {
        t.hi[b] = out[b];
        t.lo[b] = out[256 + b];
    }
    return t;
}

// Classic SDL widens a channel by shifting it up; the SDL2-based library (1.2.50 and later) rounds
// each channel in a way of its own that no arithmetic form copies, so there the display keeps the
// tables, which TableFormGivesSdlsPictureOnEveryLayoutAndScale holds to SDL's picture.
bool library_widens_by_shifting() { return SDL_Linked_Version()->patch < 50; }

// SDL's tables with the unused byte cleared, as the SSE2 form writes it.
Rgb32Tables shown_tables_of(const Layout &l) {
    Rgb32Tables t = tables_of(l);
    for (uint32_t &e : t.hi) e &= shown(l);
    for (uint32_t &e : t.lo) e &= shown(l);
    return t;
}

std::vector<uint16_t> every_colour() {
    std::vector<uint16_t> v(65536);
    for (size_t i = 0; i < v.size(); i++) v[i] = static_cast<uint16_t>(i * 40503u);  // each value once, mixed
    return v;
}

// A row converter: the table form, or the SSE2 form where the tables have one.
struct Converter {
    Rgb32Tables tables;
    Rgb32Form form;
    bool sse2;
    void row(const uint16_t *src, int w, uint32_t *dst, int pitch, int scale) const {
#if defined(__SSE2__)
        if (sse2) {
            rgb32_rows_sse2(form, src, w, w, 1, dst, pitch, scale);
            return;
        }
#endif
        rgb32_rows_plain(tables, src, w, w, 1, dst, pitch, scale);
    }
};

// Converts all colours in rows of `width` pixels (the last row shorter) at `scale`, from an odd
// place in memory, and compares every written pixel of the scale display rows with SDL's; the
// pixel after each display row and the row below the last are guards that must stay untouched.
void expect_like_sdl(const Layout &l, bool sse2, int width, int scale) {
    Converter c = {tables_of(l), {}, sse2};
    if (sse2) {
        ASSERT_EQ(rgb32_form_find(shown_tables_of(l), &c.form), 1);
    }
    const std::vector<uint16_t> v = every_colour();
    const std::vector<uint32_t> want = sdl_blit(v, l);
    ASSERT_EQ(want.size(), v.size());
    std::vector<uint16_t> src(v.size() + 1);
    std::copy(v.begin(), v.end(), src.begin() + 1);  // rows start off the 16-byte grid
    constexpr uint32_t guard = 0xA5A5A5A5;
    const int pitch = width * scale + 1;
    std::vector<uint32_t> rows(static_cast<size_t>(pitch) * (scale + 1));
    for (size_t at = 0; at < v.size(); at += width) {
        const int w = static_cast<int>(std::min<size_t>(width, v.size() - at));
        std::fill(rows.begin(), rows.end(), guard);
        c.row(&src[1 + at], w, rows.data(), pitch, scale);
        for (int i = 0; i <= scale; i++) {
            const uint32_t *row = &rows[static_cast<size_t>(i) * pitch];
            for (int k = 0; k < pitch; k++) {
                const bool inside = i < scale && k < w * scale;
                const uint32_t mask = inside ? shown(l) : 0xFFFFFFFFu;  // the guards stay whole
                ASSERT_EQ(row[k] & mask, (inside ? want[at + k / scale] : guard) & mask)
                    << "row " << at << " display row " << i << " pixel " << k;
            }
        }
    }
}

// Row widths: shorter than a vector, a vector and a bit, the game's screen width, a prime.
const int kWidths[] = {1, 7, 9, 320, 1021};

TEST(Rgb32, TableFormGivesSdlsPictureOnEveryLayoutAndScale) {
    for (const Layout &l : kLayouts)
        for (int scale = 1; scale <= gfx_scale_max; scale++)
            for (int w : kWidths) {
                SCOPED_TRACE(testing::Message() << l.name << " scale " << scale << " width " << w);
                expect_like_sdl(l, false, w, scale);
            }
}

// The arithmetic form is taken only where it gives exactly the tables, which decide every colour,
// and only for the layouts the SSE2 form knows.
TEST(Rgb32, FormIsFoundExactlyForTheLayoutsItKnows) {
    for (const Layout &l : kLayouts) {
        SCOPED_TRACE(l.name);
        Rgb32Form f = {};
        const bool found = l.fast && library_widens_by_shifting();
        ASSERT_EQ(rgb32_form_find(shown_tables_of(l), &f), found ? 1 : 0);
        if (!found) continue;
        EXPECT_EQ(0xFFu << f.r_shift, l.r);
        EXPECT_EQ(0xFFu << f.g_shift, l.g);
        EXPECT_EQ(0xFFu << f.b_shift, l.b);
    }
}

TEST(Rgb32, FormIsNotFoundForTablesNoArithmeticMakes) {
    if (!library_widens_by_shifting()) GTEST_SKIP() << "this library's tables have no arithmetic form to spoil";
    Rgb32Tables t = shown_tables_of(kLayouts[0]);
    Rgb32Form f;
    ASSERT_EQ(rgb32_form_find(t, &f), 1);
    t.lo[0x1F] ^= 1;  // one colour off by one bit
    EXPECT_EQ(rgb32_form_find(t, &f), 0);
    t = shown_tables_of(kLayouts[0]);
    for (auto &e : t.hi) e |= 0xFF000000u;  // a constant alpha byte
    EXPECT_EQ(rgb32_form_find(t, &f), 0);
}

#if defined(__SSE2__)
TEST(Rgb32, Sse2FormGivesSdlsPictureOnEveryLayoutAndScale) {
    for (const Layout &l : kLayouts) {
        if (!l.fast) continue;
        if (!library_widens_by_shifting()) {  // the display must keep the tables here
            Rgb32Form f;
            EXPECT_EQ(rgb32_form_find(tables_of(l), &f), 0) << l.name;
            continue;
        }
        for (int scale = 1; scale <= gfx_scale_max; scale++)
            for (int w : kWidths) {
                SCOPED_TRACE(testing::Message() << l.name << " scale " << scale << " width " << w);
                expect_like_sdl(l, true, w, scale);
            }
    }
}

// Both ways of widening a channel (zeros below, or its top bits repeated: classic SDL and the
// SDL2-based one differ here), whatever the library at hand does: the SSE2 form against the tables.
TEST(Rgb32, Sse2FormMatchesTheTablesForBothWidenings) {
    const std::vector<uint16_t> v = every_colour();
    for (int repeat = 0; repeat < 2; repeat++)
        for (const Rgb32Form f : {Rgb32Form{16, 8, 0, repeat}, Rgb32Form{0, 8, 16, repeat}}) {
            SCOPED_TRACE(testing::Message() << "repeat " << repeat << " red at " << f.r_shift);
            // Tables from the SSE2 form's own single-byte results, then checked to be that form.
            Rgb32Tables t;
            std::vector<uint16_t> bytes(512);
            for (int b = 0; b < 256; b++) {
                bytes[b] = static_cast<uint16_t>(b << 8);
                bytes[256 + b] = static_cast<uint16_t>(b);
            }
            std::vector<uint32_t> out(512);
            rgb32_rows_sse2(f, bytes.data(), 512, 512, 1, out.data(), 512, 1);
            std::copy(out.begin(), out.begin() + 256, t.hi);
            std::copy(out.begin() + 256, out.end(), t.lo);
            Rgb32Form found;
            ASSERT_EQ(rgb32_form_find(t, &found), 1);
            EXPECT_EQ(found.repeat_top_bits, repeat);
            EXPECT_EQ(t.hi[0xFF] >> f.r_shift & 0xFF, repeat ? 0xFFu : 0xF8u);  // full red
            for (int scale = 1; scale <= gfx_scale_max; scale++) {
                const int w = 250, h = 256, pitch = 256 * scale;  // rows of 250 out of 256 on both sides
                std::vector<uint32_t> fast(static_cast<size_t>(pitch) * h * scale, 1), plain(fast.size(), 1);
                rgb32_rows_sse2(f, v.data(), 256, w, h, fast.data(), pitch, scale);
                rgb32_rows_plain(t, v.data(), 256, w, h, plain.data(), pitch, scale);
                ASSERT_EQ(fast, plain) << "scale " << scale;
            }
        }
}
#endif

}  // namespace
