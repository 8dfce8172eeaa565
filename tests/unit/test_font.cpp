// Bitmap fonts: measuring, drawing (aligned, formatted, cut at the screen's edges) and loading.
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>
#include "gfx_test_util.h"

namespace {

constexpr uint16_t KEY = 0xF81F;

// Sheet pixel (x, y) holds 0x4000 + y * 256 + x (never the key), so a drawn pixel tells where
// in the sheet it came from.
uint16_t sheet_value(int x, int y) { return (uint16_t)(0x4000 + y * 256 + x); }

// The font of the worked example: first 32, last 127, cols 16, cells 10 x 12 from (1, 2),
// glyphs 8 x 9, gap 1. Width tables as the loader makes them.
struct TestFont {
    std::vector<uint16_t> sheet;
    explicit TestFont(int n = 0, int glyph_w = 8, int gap = 1) {
        Font &f = font[n];
        f.first = 32, f.last = 127, f.cell_w = 10, f.cell_h = 12, f.grid_x = 1, f.grid_y = 2;
        f.glyph_w = glyph_w, f.glyph_h = 9, f.cols = 16, f.gap = gap, f.spare = 0;
        f.bmp.w = 160, f.bmp.h = 72;
        sheet.resize((size_t)f.bmp.w * (f.bmp.h + 10));
        for (int y = 0; y < f.bmp.h; y++)
            for (int x = 0; x < f.bmp.w; x++)
                sheet[(size_t)y * f.bmp.w + x] = sheet_value(x, y);
        f.bmp.pixels = sheet.data();
        f.bmp.key = KEY;
        for (int k = 0; k < 256; k++) {
            f.left[k] = f.cell_w * (k % f.cols) + f.grid_x;
            f.right[k] = f.left[k] + f.glyph_w;
        }
    }
    ~TestFont() {
        font[0].bmp.pixels = nullptr;
        font[1].bmp.pixels = nullptr;
    }
};

// Checks that the glyph at sheet (sx, sy) sits at screen (x, y), cut at the screen's edges.
void expect_glyph(const GuardedScreen &s, int x, int y, int sx, int sy, int gw = 8, int gh = 9) {
    for (int i = 0; i < gh; i++)
        for (int j = 0; j < gw; j++) {
            if (x + j < 0 || x + j >= s.w || y + i < 0 || y + i >= s.h)
                continue;
            ASSERT_EQ(s.at(x + j, y + i), sheet_value(sx + j, sy + i)) << "glyph pixel " << j << "," << i;
        }
}

class Text : public testing::Test {
  protected:
    void SetUp() override { t_align = 0; }
    void TearDown() override { t_align = 0; }
};

TEST_F(Text, GlyphsComeFromTheirCells) {
    TestFont tf;
    GuardedScreen s(200, 100);
    v_print(10, 20, 0, "Aa");
    expect_glyph(s, 10, 20, 11, 26);  // "A": index 33, cell column 1, row 2
    expect_glyph(s, 19, 20, 11, 50);  // "a": index 65, cell column 1, row 4
    EXPECT_EQ(s.count_not(0), 2 * 8 * 9);
    EXPECT_TRUE(s.margins_intact());
}

TEST_F(Text, Measuring) {
    TestFont tf;
    struct Case {
        const char *s;
        int width;
    } cases[] = {{"", 0}, {"a", 8}, {"abc", 26}, {"\xC8\x01z", 26}};
    for (const Case &c : cases)
        EXPECT_EQ(strpixlen(c.s, 0), c.width) << c.s;
}

TEST_F(Text, CentredTextStartsHalfItsWidthLeft) {
    TestFont tf;
    GuardedScreen s(200, 100);
    t_align = 1;
    v_print(100, 10, 0, "abc");
    expect_glyph(s, 87, 10, 11, 50);
    for (int y = 0; y < 100; y++)
        ASSERT_EQ(s.at(86, y), 0);
    EXPECT_EQ(s.at(87, 10), sheet_value(11, 50));
    EXPECT_EQ(s.at(87 + 25, 10), sheet_value(31 + 7, 50));  // last column of "c": index 67, cell column 3
    EXPECT_EQ(s.at(87 + 26, 10), 0);
}

TEST_F(Text, KeyPixelsOfTheSheetAreNotDrawn) {
    TestFont tf;
    GuardedScreen s(200, 100, 0x1111);
    tf.sheet[(size_t)26 * 160 + 11] = KEY;  // top-left pixel of "A"
    tf.sheet[(size_t)30 * 160 + 15] = KEY;
    v_print(0, 0, 0, "A");
    EXPECT_EQ(s.at(0, 0), 0x1111);
    EXPECT_EQ(s.at(4, 4), 0x1111);
    EXPECT_EQ(s.at(1, 0), sheet_value(12, 26));
    EXPECT_EQ(s.count_not(0x1111), 8 * 9 - 2);
}

TEST_F(Text, CharactersWithoutGlyphsAdvance) {
    TestFont tf;
    for (const char *gap : {"A\xC8" "A", "A\x1F" "A"}) {  // 200 is above last, 31 below first
        GuardedScreen s(200, 100);
        v_print(0, 0, 0, gap);
        expect_glyph(s, 0, 0, 11, 26);
        expect_glyph(s, 18, 0, 11, 26);
        EXPECT_EQ(s.count_not(0), 2 * 8 * 9);
    }
}

TEST_F(Text, PrintfFormatsAndCutsAt127Characters) {
    TestFont tf(0, 1, 0);  // one-pixel glyphs without a gap: one column per character
    GuardedScreen s(300, 20);
    v_printf(0, 0, 0, "%s", std::string(200, 'A').c_str());
    for (int x = 0; x < 300; x++)
        ASSERT_EQ(s.at(x, 0), x < 127 ? sheet_value(11, 26) : 0) << x;

    GuardedScreen s2(300, 20);
    v_printf(0, 0, 0, "%d%c", 42, '!');
    EXPECT_EQ(s2.at(0, 0), sheet_value(1 + 10 * (('4' - 32) % 16), 2 + 12 * (('4' - 32) / 16)));
    EXPECT_EQ(s2.at(2, 0), sheet_value(1 + 10 * (('!' - 32) % 16), 2));
    EXPECT_EQ(s2.at(3, 0), 0);
}

TEST_F(Text, CentredPrintfMeasuresTheFormattedText) {
    TestFont tf;
    GuardedScreen s(200, 100);
    t_align = 1;
    v_printf(100, 10, 0, "%s", "abc");
    expect_glyph(s, 87, 10, 11, 50);
    EXPECT_EQ(s.at(86, 10), 0);
}

TEST_F(Text, TextPastTheScreenEdgesIsCut) {
    TestFont tf;
    struct Case {
        int x, y;
    } cases[] = {{-4, -3}, {195, 95}, {-30, 50}, {150, -8}, {250, 10}, {10, 150}, {-100, -100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        GuardedScreen s(200, 100);
        v_print(c.x, c.y, 0, "AAAA");
        for (int n = 0; n < 4; n++)
            expect_glyph(s, c.x + 9 * n, c.y, 11, 26);
        EXPECT_TRUE(s.margins_intact());
    }
    // A high-score name of 39 characters is wider than this screen.
    GuardedScreen s(200, 100);
    t_align = 1;
    v_print(100, 50, 0, std::string(39, 'W').c_str());
    EXPECT_EQ(s.count_not(0) > 0, true);
    EXPECT_TRUE(s.margins_intact());
}

// A font whose cells are not all inside its sheet (put together by hand) draws only the glyphs
// it can find and never reads outside the sheet.
TEST_F(Text, CellsOutsideTheSheetAreNotDrawn) {
    TestFont tf;
    font[0].bmp.h = 40;  // rows of cells 3 and below are gone
    GuardedScreen s(200, 100);
    v_print(0, 0, 0, "Aa");
    expect_glyph(s, 0, 0, 11, 26);
    for (int x = 9; x < 200; x++)
        for (int y = 0; y < 100; y++)
            ASSERT_EQ(s.at(x, y), 0);
}

// Loading, through a sheet written as a PCX in the test's data set.
class FontLoad : public testing::Test {
  protected:
    std::string ds;
    void SetUp() override { ds = use_test_dataset(); }
    void TearDown() override {
        for (Font &f : font) {
            free(f.bmp.pixels);
            f.bmp.pixels = nullptr;
        }
    }
    // A w x h sheet: pixel (x, y) uses palette index (x + y) % 255; index 255 is the key colour.
    void write_sheet(const std::string &name, int w, int h) {
        PcxSpec p;
        p.xmax = w - 1, p.ymax = h - 1, p.bytes_per_line = w;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                p.data.push_back(0xC1);
                p.data.push_back((uint8_t)((x + y) % 255));
            }
        for (int i = 0; i < 255; i++)
            set_pal(p, i, i, 255 - i, (i * 7) & 0xFF);
        set_pal(p, 255, 255, 0, 255);
        write_bytes(ds + "/" + name + ".pcx", build_pcx(p));
    }
    void write_desc(const std::string &name, const std::string &text) {
        write_bytes(ds + "/" + name + ".txt", std::vector<uint8_t>(text.begin(), text.end()));
    }
};

TEST_F(FontLoad, LoadsTheDescriptionAndTheSheet) {
    write_sheet("fontn", 160, 72);
    write_desc("fontn", "32 127\n10 12\n1 2\n8 9\n16\n1\n5\n");
    Font &f = font[0];
    ASSERT_EQ(font_load("fontn", &f), 1);
    EXPECT_EQ(f.first, 32);
    EXPECT_EQ(f.last, 127);
    EXPECT_EQ(f.cell_w, 10);
    EXPECT_EQ(f.cell_h, 12);
    EXPECT_EQ(f.grid_x, 1);
    EXPECT_EQ(f.grid_y, 2);
    EXPECT_EQ(f.glyph_w, 8);
    EXPECT_EQ(f.glyph_h, 9);
    EXPECT_EQ(f.cols, 16);
    EXPECT_EQ(f.gap, 1);
    EXPECT_EQ(f.spare, 5);
    EXPECT_EQ(f.bmp.w, 160);
    EXPECT_EQ(f.bmp.h, 72);
    EXPECT_EQ(f.bmp.key, rgb565_of(255, 0, 255));
    EXPECT_EQ(f.left[0], 1);
    EXPECT_EQ(f.right[0], 9);
    EXPECT_EQ(f.left[33], 11);
    EXPECT_EQ(f.left[255], 10 * 15 + 1);
    EXPECT_EQ(f.right[255], 10 * 15 + 9);

    GuardedScreen s(200, 100);
    v_print(0, 0, 0, "A");  // sheet (11, 26): index (11 + 26) % 255
    const int i = 37;
    EXPECT_EQ(s.at(0, 0), rgb565_of(i, 255 - i, (i * 7) & 0xFF));
}

TEST_F(FontLoad, MissingFilesNameTheFile) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(font_load("nofont", &font[0]), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "font_load(): can't open nofont.txt\n");

    write_desc("nosheet", "32 127 10 12 1 2 8 9 16 1 0");
    testing::internal::CaptureStderr();
    EXPECT_EQ(font_load("nosheet", &font[0]), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "font_load(): can't open nosheet.pcx\n");
    EXPECT_EQ(font[0].bmp.pixels, nullptr);
}

TEST_F(FontLoad, BadDescriptionsFailWithAMessageNamingTheFile) {
    write_sheet("bad", 160, 72);
    const char *cases[] = {
        "",                                   // nothing
        "32 127 10 12 1 2 8 9 16 1",          // ten values
        "32 127 10 12 x 2 8 9 16 1 0",        // not a number
        "32 127 10 12 1 2 8 9 0 1 0",         // cols 0
        "32 127 10 12 1 2 8 9 -3 1 0",        // cols below 0
        "32 128 10 12 1 2 8 9 16 1 0",        // 128 needs a seventh row of cells
        "32 127 10 12 1 2 10 9 16 1 0",       // glyphs of the last column leave the sheet
        "32 127 10 12 -1 2 8 9 16 1 0",       // left of the sheet
        "32 127 10 12 1 -2 8 9 16 1 0",       // above the sheet
        "32 127 10 12 1 2 8 -1 16 1 0",       // negative height
        "-5 127 10 12 1 2 8 9 16 1 0",        // index of 127 beyond the width tables
        "0 255 1000000000 12 1 2 8 9 16 1 0", // absurd cell width
        "127 32 10 12 1 2 8 9 16 1 0",        // first after last
        "32 300 10 12 1 2 8 9 16 1 0",        // last beyond the character codes
        "32 127 10 12 1 2 8 9 16 2147483647 0",   // a gap that overflows any advance
        "32 127 10 12 1 2 8 9 16 -2147483648 0",  // and one that runs backwards
        "32 127 10 12 1 2 8 9 16 -9 0",           // text one pixel backwards per character
        "32 127 10 12 1 2 8 9 16 1 99999999999",  // a value beyond the int range
        "32 127 2147483647 12 1 2 8 9 2 1 0",     // cell widths that wrap around
        "32 127 10 12 1 2 8 9 300 1 0",           // more columns than characters
    };
    for (const char *desc : cases) {
        SCOPED_TRACE(desc);
        write_desc("bad", desc);
        testing::internal::CaptureStderr();
        EXPECT_EQ(font_load("bad", &font[0]), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("bad.txt"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(font[0].bmp.pixels, nullptr);
    }
}

// The widest font a description may give: text far longer or far further right than any screen
// is measured without wrapping and drawn without touching memory off the screen.
TEST_F(Text, HugeWidthsNeitherWrapNorDrawOffTheScreen) {
    TestFont tf(0, 65536, 255);
    GuardedScreen s(200, 100);
    const std::string text(40000, 'A');
    EXPECT_EQ(strpixlen(text.c_str(), 0), INT_MAX);
    EXPECT_EQ(strpixlen("AA", 0), 2 * 65536 + 255);
    font[0].bmp.pixels = nullptr;  // every glyph lies outside this sheet: only the pens move
    v_print(INT_MAX - 10, 0, 0, text.c_str());
    v_print(INT_MIN, 0, 0, text.c_str());
    t_align = 1;
    v_print(0, 0, 0, text.c_str());
    EXPECT_TRUE(s.margins_intact());
}

TEST_F(FontLoad, AnInsaneNameEndsTheProgram) {
    const std::string name(8193, 'f');
    EXPECT_EXIT(font_load(name.c_str(), &font[0]), testing::ExitedWithCode(1),
                "font_load\\(\\): length of name is not sane");
}

}  // namespace
