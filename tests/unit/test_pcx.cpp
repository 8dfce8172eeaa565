// PCX images and palette files: the reader against hand-made and ImageMagick files, the
// screenshot writer byte for byte and read back by ImageMagick, and malformed input.
#include <gtest/gtest.h>
#include <dirent.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "gfx_test_util.h"

namespace {

// Counts the entries of /proc/self/fd. The count includes "." and ".." and the descriptor opened
// for the listing itself, so only the difference between two calls means anything: equal counts
// before and after show that no file was left open.
int open_fds() {
    int n = 0;
    DIR *d = opendir("/proc/self/fd");
    while (d && readdir(d))
        n++;
    if (d)
        closedir(d);
    return n;
}

// Tests build a PcxSpec, write it into the test data set and load it by its bare name into b. The
// key starts at a known value so that a test can tell whether the loader touched it.
class Pcx : public testing::Test {
  protected:
    std::string ds;
    Bitmap b{};
    void SetUp() override {
        ds = use_test_dataset();
        b.key = 0x1234;
    }
    // The pixels belong to the test and are released with free(). After a refused load the pointer
    // is null, which free() accepts.
    void TearDown() override { free(b.pixels); }
    void write(const std::string &name, const std::vector<uint8_t> &bytes) { write_bytes(ds + "/" + name, bytes); }
    // Rows are stored one after another, b.w pixels each, so this is valid only after a successful
    // load.
    uint16_t px(int x, int y) const { return b.pixels[(size_t)y * b.w + x]; }
};

// A small valid file with runs, literals, a line wider than the image and a run across a line
// end. Neither its data nor its palette holds the byte 12, so a shortened file cannot find a
// palette marker by chance.
PcxSpec small_valid() {
    PcxSpec p;
    // The maximums are inclusive, so a width is xmax - xmin + 1: 4 - 0 + 1 = 5.
    p.xmax = 4, p.ymax = 2, p.bytes_per_line = 6;  // 5 x 3, one extra byte per line
    p.data = {0xC3, 1, 2, 3, 4,         // row 0: 1 1 1 2 3 | extra byte 4
              0xC5, 5, 0x06,            // row 1: 5 5 5 5 5 | 6 dropped
              0xC0, 9,                  // nothing
              7, 8, 0xC4, 9};           // row 2: 7 8 9 9 9 (9 the extra byte)
    for (int i = 0; i < 256; i++)
        set_pal(p, i, (i * 5 + 13) & 0xFF, (i * 3 + 13) & 0xFF, 255 - i);
    // The formulas above do produce a 12: the blue of entry 243 is 255 - 243. It becomes 13 here,
    // and the expected colours are later taken from this changed palette.
    for (uint8_t &v : p.palette)
        if (v == 12)
            v = 13;
    return p;
}

// The palette holds three bytes per entry, so entry i starts at 3 * i. Tests use this to turn a
// palette index into the 16-bit pixel they expect.
uint16_t pal565(const PcxSpec &p, int i) { return rgb565_of(p.palette[3 * i], p.palette[3 * i + 1], p.palette[3 * i + 2]); }

TEST_F(Pcx, LoadsRunsLiteralsAndLineEnds) {
    const PcxSpec p = small_valid();
    write("img.pcx", build_pcx(p));
    ASSERT_EQ(pcx_load(&b, "img.pcx"), 1);
    ASSERT_EQ(b.w, 5);
    ASSERT_EQ(b.h, 3);
    // The palette indices after decoding, without the sixth byte of each line: 0xC5, 5 fills row 1
    // and the 6 after it is dropped, while the zero-length run 0xC0, 9 adds nothing.
    const int want[3][5] = {{1, 1, 1, 2, 3}, {5, 5, 5, 5, 5}, {7, 8, 9, 9, 9}};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(px(x, y), pal565(p, want[y][x])) << x << "," << y;
    // The transparent colour is the converted palette entry 255, whether or not a pixel uses it.
    EXPECT_EQ(b.key, pal565(p, 255));
    // The buffer holds ten rows more than the picture is high, here 13 rows of 5 pixels, and b.h
    // does not count them.
    for (int i = 5 * 3; i < 5 * 13; i++)  // ten spare rows, all 0
        ASSERT_EQ(b.pixels[i], 0) << i;
}

TEST_F(Pcx, PaletteConversion) {
    PcxSpec p;
    p.xmax = 3, p.bytes_per_line = 4;
    p.data = {0, 1, 2, 3};
    set_pal(p, 0, 255, 255, 255);
    set_pal(p, 1, 255, 0, 0);
    set_pal(p, 2, 0, 255, 0);
    // The smallest components that survive the conversion: 8 >> 3, 4 >> 2 and 8 >> 3 are each 1,
    // which gives 0x0800 + 0x0020 + 0x0001 = 0x0821.
    set_pal(p, 3, 8, 4, 8);
    write("pal.pcx", build_pcx(p));
    ASSERT_EQ(pcx_load(&b, "pal.pcx"), 1);
    EXPECT_EQ(px(0, 0), 0xFFFF);
    EXPECT_EQ(px(1, 0), 0xF800);
    EXPECT_EQ(px(2, 0), 0x07E0);
    EXPECT_EQ(px(3, 0), 0x0821);
}

TEST_F(Pcx, ExtraLineBytesAreDroppedAndRunsCrossLineEnds) {
    PcxSpec p;
    p.xmax = 2, p.ymax = 2, p.bytes_per_line = 4;  // 3 wide, a fourth byte per line
    // Row 0: 1 2 then a run of 5 threes: 3 | (3 dropped) | 3 3 3 on row 1 ... row 2: 4 5 6.
    p.data = {1, 2, 0xC5, 3, 0xC1, 4, 4, 5, 6};
    // Steps of 32 stay distinct in the five bits of red: 32 >> 3 = 4, so neighbouring indices
    // differ by 4.
    for (int i = 0; i < 8; i++)
        set_pal(p, i, i * 32, 0, 0);
    write("lines.pcx", build_pcx(p));
    ASSERT_EQ(pcx_load(&b, "lines.pcx"), 1);
    ASSERT_EQ(b.w, 3);
    const int want[3][3] = {{1, 2, 3}, {3, 3, 3}, {4, 5, 6}};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(px(x, y), rgb565_of(want[y][x] * 32, 0, 0)) << x << "," << y;
}

TEST_F(Pcx, NonZeroMinimumsAndAnAllTransparentImage) {
    PcxSpec p;
    // The size comes from the difference of the bounds: 13 - 10 + 1 = 4 wide and 21 - 20 + 1 = 2
    // high. The single run 0xC8 covers these eight pixels.
    p.xmin = 10, p.ymin = 20, p.xmax = 13, p.ymax = 21, p.bytes_per_line = 4;
    p.data = {0xC8, 255};
    set_pal(p, 255, 0, 255, 255);
    write("key.pcx", build_pcx(p));
    ASSERT_EQ(pcx_load(&b, "key.pcx"), 1);
    EXPECT_EQ(b.w, 4);
    EXPECT_EQ(b.h, 2);
    EXPECT_EQ(b.key, rgb565_of(0, 255, 255));
    GuardedScreen s(8, 8, 0x3333);
    clip_x0 = clip_y0 = 0;
    clip_x1 = clip_y1 = 7;
    // Each pixel equals the key, so drawing the picture must leave the screen as it was.
    v_drawbmp(1, 1, b.key, b.w, b.h, b.pixels);
    EXPECT_EQ(s.count_not(0x3333), 0);
}

// Every header check, the marker, impossible sizes and data that ends early.
TEST_F(Pcx, MalformedFilesAreRefused) {
    // Each case changes one aspect of a file that otherwise loads, so the refusal can be put down
    // to that change. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Case {
        const char *what;
        void (*change)(PcxSpec &);
    } cases[] = {
        {"manufacturer", [](PcxSpec &p) { p.manufacturer = 11; }},
        {"encoding", [](PcxSpec &p) { p.encoding = 0; }},
        {"bits per pixel", [](PcxSpec &p) { p.bpp = 1; }},
        {"planes", [](PcxSpec &p) { p.planes = 3; }},
        {"palette marker", [](PcxSpec &p) { p.marker = 10; }},
        {"x max below x min", [](PcxSpec &p) { p.xmin = 5, p.xmax = 3; }},
        {"y max below y min", [](PcxSpec &p) { p.ymin = 1, p.ymax = 0; }},
        {"width 0", [](PcxSpec &p) { p.xmin = 1, p.xmax = 0; }},
        {"huge", [](PcxSpec &p) { p.xmax = 65535, p.ymax = 65535, p.bytes_per_line = 65535; }},
        {"wide", [](PcxSpec &p) { p.xmax = 65535, p.bytes_per_line = 65535; }},
        {"data too short", [](PcxSpec &p) { p.data.resize(p.data.size() - 1); }},
        {"data runs short in a run", [](PcxSpec &p) { p.data = {0xC3, 1}; }},
        {"no data", [](PcxSpec &p) { p.data.clear(); }},
        {"bytes per line 0", [](PcxSpec &p) { p.bytes_per_line = 0; }},
    };
    // Taken before the first load and compared after the last, so a refusal that leaves its file
    // open shows up as a higher count.
    const int fds = open_fds();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PcxSpec p = small_valid();
        c.change(p);
        write("bad.pcx", build_pcx(p));
        b.key = 0x4321;
        EXPECT_EQ(pcx_load(&b, "bad.pcx"), 0);
        // A refused load leaves -1 for both sizes and a null pixel pointer, so a caller can
        // recognise an empty record.
        EXPECT_EQ(b.w, -1);
        EXPECT_EQ(b.h, -1);
        EXPECT_EQ(b.pixels, nullptr);
    }
    EXPECT_EQ(open_fds(), fds);
}

// Enough data to be plausible, but more pixels than any picture of the game could need.
TEST_F(Pcx, DimensionsTooLargeToAllocateAreRefused) {
    PcxSpec p;
    p.xmax = 65535, p.ymax = 1014, p.bytes_per_line = 65535;
    // A pair 0xFF, 0xFF is a run of 63 pixels. The picture has 65536 * 1015 = 66519040 pixels, and
    // the 1055859 whole pairs here give 66519117, so the file cannot be refused for lack of data.
    p.data.assign((size_t)65536 * 1015 * 2 / 63 + 4, 0xFF);  // runs of 63 that cover every pixel
    write("large.pcx", build_pcx(p));
    EXPECT_EQ(pcx_load(&b, "large.pcx"), 0);
    EXPECT_EQ(b.pixels, nullptr);
}

TEST_F(Pcx, EveryShortenedFileIsRefused) {
    const std::vector<uint8_t> whole = build_pcx(small_valid());
    const int fds = open_fds();
    // Covers each length from an empty file up to one that lacks just the last palette byte.
    for (size_t len = 0; len < whole.size(); len++) {
        write("cut.pcx", std::vector<uint8_t>(whole.begin(), whole.begin() + len));
        ASSERT_EQ(pcx_load(&b, "cut.pcx"), 0) << "length " << len;
        ASSERT_EQ(b.pixels, nullptr);
    }
    EXPECT_EQ(open_fds(), fds);
    // The complete file must load, which shows that the refusals above came from the missing
    // bytes.
    write("cut.pcx", whole);
    EXPECT_EQ(pcx_load(&b, "cut.pcx"), 1);
}

TEST_F(Pcx, MissingFileEmptiesTheRecord) {
    // Sizes other than -1, so that the test can see the loader overwrite them.
    b.w = b.h = 7;
    EXPECT_EQ(pcx_load(&b, "none.pcx"), 0);
    EXPECT_EQ(b.w, -1);
    EXPECT_EQ(b.h, -1);
    EXPECT_EQ(b.pixels, nullptr);
    EXPECT_EQ(b.key, 0x1234);  // the key is kept
}

// Pictures written by ImageMagick, 8-bit single plane, odd and even widths.
TEST_F(Pcx, ReadsImageMagickFiles) {
    const int colours[6][3] = {{255, 0, 0}, {0, 0, 255}, {8, 4, 8}, {255, 255, 255}, {0, 0, 0}, {64, 128, 200}};
    for (int w : {37, 40}) {
        SCOPED_TRACE(w);
        const int h = 11;
        std::vector<int> index((size_t)w * h);
        std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Row 0 starts with five pixels of colour 0 and then five of colour 1; row 1
                // starts with colour 1. With width 37 the last run of a row is cut to two pixels.
                const int i = (x / 5 + y) % 6;  // runs of five, shifted per row
                index[(size_t)y * w + x] = i;
                for (int c : colours[i])
                    ppm += (char)c;
            }
        write("src.ppm", std::vector<uint8_t>(ppm.begin(), ppm.end()));
        int status = 0;
        run_command("convert '" + ds + "/src.ppm' -type Palette -colors 6 'PCX:" + ds + "/im.pcx' 2>&1", &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(run_command("identify -format '%m %w %h' '" + ds + "/im.pcx'"),
                  "PCX " + std::to_string(w) + " " + std::to_string(h));
        const std::vector<uint8_t> file = read_bytes(ds + "/im.pcx");
        ASSERT_GT(file.size(), 128u);
        // Checks that the converter really wrote the variant under test before the loader is
        // blamed for a failure.
        ASSERT_EQ(file[3], 8);   // bits per pixel
        ASSERT_EQ(file[65], 1);  // planes
        ASSERT_EQ(pcx_load(&b, "im.pcx"), 1);
        ASSERT_EQ(b.w, w);
        ASSERT_EQ(b.h, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Compares colours and not palette indices, because the converter may order its
                // palette differently from the table above.
                const int *c = colours[index[(size_t)y * w + x]];
                ASSERT_EQ(px(x, y), rgb565_of(c[0], c[1], c[2])) << x << "," << y;
            }
        // The next load replaces the pointer, so this buffer has to be released now. Setting it to
        // null keeps TearDown from freeing it again.
        free(b.pixels);
        b.pixels = nullptr;
    }
}

TEST(PcxEncoder, RunLengthCases) {
    struct Case {
        // A run byte holds its length in the low six bits, so 63 is the longest: seventy fives
        // become 63 + 7, or 0xFF, 5, 0xC7, 5. A single value from 0xC0 up needs a run of one,
        // since alone it would read as a run byte; 0xBF can stand alone.
        std::vector<uint8_t> in, out;
    } cases[] = {
        {std::vector<uint8_t>(70, 5), {0xFF, 0x05, 0xC7, 0x05}},
        {{0xC5}, {0xC1, 0xC5}},
        {{0x10, 0x10}, {0xC2, 0x10}},
        {{0x10}, {0x10}},
        {std::vector<uint8_t>(63, 0xFF), {0xFF, 0xFF}},
        {std::vector<uint8_t>(64, 0xC0), {0xFF, 0xC0, 0xC1, 0xC0}},
        {{1, 2, 2, 0xBF, 0xC0}, {1, 0xC2, 2, 0xBF, 0xC1, 0xC0}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        // The worst case doubles the input, when each byte needs its own run byte. The extra
        // element gives even the empty input a real buffer.
        std::vector<uint8_t> out(2 * c.in.size() + 1, 0xEE);
        const int n = pcx_rle_line(c.in.data(), (int)c.in.size(), out.data());
        out.resize(n);
        EXPECT_EQ(out, c.out) << "input of " << c.in.size() << " bytes";
    }
}

class Screenshot : public testing::Test {
  protected:
    std::string path;
    std::vector<unsigned char> pal = std::vector<unsigned char>(768);
    void SetUp() override {
        path = test_home() + "/shot.pcx";
        // Palette components have six bits, 0 to 63. The writer multiplies them by 4, so the
        // largest becomes 252 and still fits in a byte.
        for (int i = 0; i < 768; i++)
            pal[i] = (unsigned char)(i % 64);
        // The writer puts the screen size into the header, separately from the size of the
        // picture, so it is fixed here for the byte comparison.
        scr_x_size = 320;
        scr_y_size = 240;
    }
};

TEST_F(Screenshot, WritesHeaderPlanesAndPaletteByteForByte) {
    // 0x0841 has red 1, green 2 and blue 1, which widen to 1 << 3, 2 << 2 and 1 << 3: 8 in each
    // plane. Seventy of them need two runs, 63 + 7.
    std::vector<uint16_t> img(70 * 2, 0x0841);  // row 0: seventy times 8, 8, 8
    img[70] = 0xFFFF;                           // row 1 starts with white, then 69 black
    for (int i = 71; i < 140; i++)
        img[i] = 0;
    pcx_save(70, 2, img.data(), pal.data(), path.c_str());
    const std::vector<uint8_t> f = read_bytes(path);

    std::vector<uint8_t> want(128, 0);
    want[0] = 10, want[1] = 5, want[2] = 1, want[3] = 8;
    // The header stores the largest coordinates, so 70 x 2 gives 69 and 1.
    put16(want, 8, 69);
    put16(want, 10, 1);
    want[65] = 3;
    put16(want, 66, 70);
    put16(want, 68, 1);
    put16(want, 70, 320);
    put16(want, 72, 240);
    // A row is written as three planes one after another, red, green and blue, and each plane is
    // packed by itself. In row 0 the three are identical.
    for (int plane = 0; plane < 3; plane++)
        want.insert(want.end(), {0xFF, 0x08, 0xC7, 0x08});
    // Row 1: red 248, green 252, blue 248 for the white pixel, then runs of 0.
    for (uint8_t first : {248, 252, 248})
        want.insert(want.end(), {0xC1, first, 0xFF, 0x00, 0xC6, 0x00});
    want.push_back(12);
    for (int i = 0; i < 768; i++)
        want.push_back((uint8_t)(pal[i] * 4));
    EXPECT_EQ(f, want);
}

TEST_F(Screenshot, ImageMagickReadsTheColoursBack) {
    const int w = 37, h = 13;  // odd width: bytes per line is the width
    std::vector<uint16_t> img((size_t)w * h);
    // The unsigned multiplication wraps around and scatters the values over the 16-bit colours, so
    // that long runs are unlikely outside the one set below.
    for (int i = 0; i < w * h; i++)
        img[i] = (uint16_t)(i * 2654435761u >> 7);
    img[0] = 0xFFFF;
    for (int i = 1; i < 20; i++)
        img[i] = 0xF800;  // a run
    pcx_save(w, h, img.data(), pal.data(), path.c_str());

    EXPECT_EQ(run_command("identify -format '%w %h' '" + path + "'"), std::to_string(w) + " " + std::to_string(h));
    int status = 0;
    const std::string rgb = run_command("convert '" + path + "' -depth 8 rgb:-", &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(rgb.size(), (size_t)w * h * 3);
    for (int i = 0; i < w * h; i++) {
        const uint16_t p = img[i];
        // The writer shifts the bits up and leaves the low ones 0, so full white reads back as
        // 248, 252, 248 and not as 255.
        ASSERT_EQ((uint8_t)rgb[3 * i], (p >> 8) & 0xF8) << i;
        ASSERT_EQ((uint8_t)rgb[3 * i + 1], (p >> 3) & 0xFC) << i;
        ASSERT_EQ((uint8_t)rgb[3 * i + 2], (p << 3) & 0xFF) << i;
    }
    EXPECT_EQ((uint8_t)rgb[0], 248);
    EXPECT_EQ((uint8_t)rgb[1], 252);
    EXPECT_EQ((uint8_t)rgb[2], 248);
}

TEST_F(Screenshot, APathThatCannotBeCreatedWritesNothing) {
    std::vector<uint16_t> img(4, 0);
    testing::internal::CaptureStderr();
    // The directory does not exist, so the file cannot be created; the writer must return without
    // printing a message.
    pcx_save(2, 2, img.data(), pal.data(), (test_home() + "/no/such/dir/shot.pcx").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

class Palette : public testing::Test {
  protected:
    std::string ds;
    void SetUp() override { ds = use_test_dataset(); }
};

TEST_F(Palette, LoadsSixBitComponents) {
    // Eight leading bytes and 256 * 3 components make 776; the five bytes after them must not
    // disturb the result.
    std::vector<uint8_t> f(776 + 5, 0xAB);  // anything after the palette is ignored
    for (int i = 0; i < 768; i++)
        f[8 + i] = (uint8_t)i;
    f[8] = 252, f[9] = 0, f[10] = 128;
    write_bytes(ds + "/game.col", f);
    unsigned char *pal = pal_load("game.col");
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(pal[0], 63);
    EXPECT_EQ(pal[1], 0);
    EXPECT_EQ(pal[2], 32);
    // Components lose their two low bits. The index wraps at 256 before the shift, just as it did
    // when the file was filled.
    for (int i = 3; i < 768; i++)
        ASSERT_EQ(pal[i], (uint8_t)i >> 2) << i;
    free(pal);
}

TEST_F(Palette, ShortAndMissingFilesGiveNone) {
    // 775 is one byte short of 8 + 768; the exact length 776 is tested below and loads.
    for (size_t len : {0, 8, 100, 775}) {
        write_bytes(ds + "/short.col", std::vector<uint8_t>(len, 40));
        testing::internal::CaptureStderr();
        EXPECT_EQ(pal_load("short.col"), nullptr) << len;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "pal_load(): short.col is too short for a palette\n");
    }
    write_bytes(ds + "/exact.col", std::vector<uint8_t>(776, 40));
    unsigned char *pal = pal_load("exact.col");
    ASSERT_NE(pal, nullptr);
    // The last component shows that the whole file was read: 40 >> 2 = 10.
    EXPECT_EQ(pal[767], 10);
    free(pal);

    testing::internal::CaptureStderr();
    EXPECT_EQ(pal_load("none.col"), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("none.col not found"), std::string::npos) << err;
}

}  // namespace
