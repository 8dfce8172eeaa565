// The generated data set "gf320" checked without the game's code: file formats, pixels as
// ImageMagick reads them, layout arithmetic, sounds, determinism, size and generation time.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include "dataset_check.h"

using namespace dscheck;
namespace fs = std::filesystem;

namespace {

// One extra run of the generator, into a directory of its own, with the intended pixels dumped.
struct Rerun {
    std::string dir, dump;
    // Starts as a failure value, so the check for 0 passes only after the run has stored a status
    // of 0.
    int status = -1;
    Rerun() {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // array and not a string literal.
        char tmpl[] = "/tmp/gf-dataset-XXXXXX";
        std::string base = mkdtemp(tmpl);
        // The set and the dump are sibling directories, so listing the rebuilt set does not pick
        // up the dump files.
        dir = base + "/gf320";
        dump = base + "/dump";
        run(generator_cmd + " '" + dir + "' --dump '" + dump + "'", &status);
    }
};

// The static is built on the first call, so the generator runs once per process however many tests
// ask, and each test that needs it can also run alone.
const Rerun &rerun() {
    static const Rerun r;
    return r;
}

// Takes numbers separated by any whitespace, line breaks included, and stops without an error at
// the first token that is not a number. Callers therefore check the size before they index the
// result.
std::vector<double> numbers(const std::string &text) {
    std::istringstream in(text);
    std::vector<double> v;
    double d;
    while (in >> d) v.push_back(d);
    return v;
}

// Blank lines are dropped so they don't shift the group numbers: "3 4", an empty line and "5" give
// {3, 4} and {5}. A line that starts with something other than a number still counts, as an empty
// group.
std::vector<std::vector<double>> lines_of_numbers(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::vector<double>> v;
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t\r") != std::string::npos) v.push_back(numbers(line));
    return v;
}

}  // namespace

TEST(DatasetGenerator, RerunGivesIdenticalBytesAndStaysSmall) {
    const Rerun &r = rerun();
    // Must stop here on failure: directory_iterator throws if the rerun left no directory to list.
    ASSERT_EQ(r.status, 0);
    uintmax_t total = 0;
    std::set<std::string> built, rebuilt;
    for (auto &e : fs::directory_iterator(set_dir)) {
        built.insert(e.path().filename().string());
        total += e.file_size();
    }
    for (auto &e : fs::directory_iterator(r.dir)) rebuilt.insert(e.path().filename().string());
    // Sets make the order of the listings irrelevant. This also catches a file that exists only in
    // the rerun, which the byte comparison below would miss because it walks the built names.
    EXPECT_EQ(built, rebuilt);
    EXPECT_LT(total, 2u * 1024 * 1024);
    for (const std::string &name : built)
        EXPECT_TRUE(read_bytes(set_dir + "/" + name) == read_bytes(r.dir + "/" + name)) << name << " differs";
}

TEST(DatasetGenerator, RejectsBadArguments) {
    // Starts at 0, the value that fails the check, so the first run has to report an error itself.
    int status = 0;
    run(generator_cmd + " 2>/dev/null", &status);
    EXPECT_NE(status, 0);
    // The first call names no output directory; this one names a path whose parents do not exist.
    run(generator_cmd + " /nonexistent-dir/x/y 2>/dev/null", &status);
    EXPECT_NE(status, 0);
}

TEST(DatasetPcx, EveryPictureIsAn8BitRunLengthPcxThatImageMagickReadsAsIntended) {
    for (const std::string &name : all_pictures()) {
        SCOPED_TRACE(name);
        std::string path = set_dir + "/" + name;
        Pcx p = decode_pcx(read_bytes(path));
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.manufacturer, 10);
        EXPECT_EQ(p.version, 5);
        EXPECT_EQ(p.encoding, 1);
        EXPECT_EQ(p.bpp, 8);
        EXPECT_EQ(p.planes, 1);
        // Together with the next two checks this leaves one legal row length, the width rounded up
        // to even: 16 for a picture 15 or 16 pixels wide.
        EXPECT_EQ(p.bpl % 2, 0);
        EXPECT_GE(p.bpl, p.w);
        EXPECT_LE(p.bpl, p.w + 1);
        EXPECT_EQ(p.palette_marker, 12);
        EXPECT_EQ(p.data_bytes_used, p.data_bytes) << "image data must end at the palette marker";
        // Entry 255 is the transparent magenta; no visible colour may turn into the same RGB565 value.
        EXPECT_EQ(p.r(255), 255);
        EXPECT_EQ(p.g(255), 0);
        EXPECT_EQ(p.b(255), 255);
        // Only entries that some pixel uses are compared, so unused palette entries may hold
        // anything.
        std::set<int> used(p.idx.begin(), p.idx.end());
        for (int i : used) {
            if (i == 255) continue;
            EXPECT_NE(p.rgb565(i), p.rgb565(255)) << "entry " << i;
        }

        std::vector<uint8_t> mine;
        for (uint8_t i : p.idx) mine.insert(mine.end(), {p.r(i), p.g(i), p.b(i)});
        // Cutting four characters removes ".pcx", so pa0.pcx is compared with pa0.rgb: three bytes
        // per pixel, row after row.
        std::vector<uint8_t> intended = read_bytes(rerun().dump + "/" + name.substr(0, name.size() - 4) + ".rgb");
        EXPECT_TRUE(mine == intended) << "decoded pixels differ from the generator's intention";
        std::string size = std::to_string(p.w) + "x" + std::to_string(p.h);
        std::vector<uint8_t> id = run("identify -format '%wx%h' '" + path + "' 2>/dev/null");
        EXPECT_EQ(std::string(id.begin(), id.end()), size);
        // An independent reader catches a mistake that the generator and decode_pcx might share.
        EXPECT_TRUE(magick_rgb(path) == intended) << "ImageMagick reads other pixels";
    }
}

TEST(DatasetPcx, PictureSizesAndTransparency) {
    for (const PictureSpec &s : full_screen) {
        Pcx p = decode_pcx(read_bytes(set_dir + "/" + s.name));
        EXPECT_EQ(p.w, s.w) << s.name;
        EXPECT_EQ(p.h, s.h) << s.name;
        EXPECT_EQ(std::count(p.idx.begin(), p.idx.end(), 255), 0) << s.name << " must be fully opaque";
    }
    Pcx pm = decode_pcx(read_bytes(set_dir + "/pmenu.pcx"));
    EXPECT_LT(pm.w, 320);
    EXPECT_LT(pm.h, 240);
    EXPECT_EQ(pm.idx.front(), 255) << "rounded corners of the pause panel are transparent";
    // Pixels are stored row by row without padding, so the middle is row h/2 times the width plus
    // w/2: for 100 x 60 that is 30 * 100 + 50 = 3050.
    EXPECT_NE(pm.idx[(size_t)(pm.h / 2) * pm.w + pm.w / 2], 255) << "its middle is solid";
    for (int k = 0; k < 5; k++) {
        Pcx pa = decode_pcx(read_bytes(set_dir + "/pa" + std::to_string(k) + ".pcx"));
        SCOPED_TRACE(k);
        EXPECT_GT(pa.w, 0);
        // The well is 5 columns of 16 pixels, which makes 80.
        EXPECT_LT(pa.w, 80) << "particle frames must be narrower than the well";
        EXPECT_LT(std::count(pa.idx.begin(), pa.idx.end(), 255), (long)pa.idx.size()) << "frame shows something";
    }
    // The first frame shown (the highest number) is the big spark, the last a small ember.
    EXPECT_GT(decode_pcx(read_bytes(set_dir + "/pa4.pcx")).w, decode_pcx(read_bytes(set_dir + "/pa0.pcx")).w);
}

TEST(DatasetBlocks, EveryColourHasFramesTimesAndAMatchingImage) {
    int animated = 0, still = 0;
    for (int s = 0; s < 2; s++)
        for (int c = 1; c <= 6; c++) {
            char file[16];
            std::snprintf(file, sizeof file, "s%02dp%d", s, c);
            std::string base = set_dir + "/" + file;
            SCOPED_TRACE(base);
            // The text holds the frame count and then one time per frame, so a block with 3 frames
            // has 4 numbers.
            std::vector<double> v = numbers(read_text(base + ".txt"));
            ASSERT_GE(v.size(), 2u);
            int frames = (int)v[0];
            ASSERT_GE(frames, 1);
            ASSERT_EQ((int)v.size(), frames + 1);
            for (int k = 1; k <= frames; k++) EXPECT_GT(v[(size_t)k], 0.0);
            (frames > 1 ? animated : still)++;
            Pcx p = decode_pcx(read_bytes(base + ".pcx"));
            EXPECT_EQ(p.w, 16);
            EXPECT_EQ(p.h, frames * 16);
            // Each frame is a visible block: most of its 16 x 16 pixels are drawn.
            for (int f = 0; f < frames; f++) {
                // Frames are stacked downwards, 16 * 16 = 256 pixels each, so frame 2 starts at
                // pixel 512.
                auto first = p.idx.begin() + (long)f * 256;
                EXPECT_GT(256 - std::count(first, first + 256, 255), 160) << "frame " << f;
            }
        }
    // The set as a whole must contain both kinds, blocks with several frames and blocks with one.
    EXPECT_GT(animated, 0);
    EXPECT_GT(still, 0);
}

TEST(DatasetBlocks, ColoursOfASetAreFarApart) {
    // Mean colour of each block's first frame inside its outline (the outline is the same near black
    // for every colour, so it tells none apart); every pair must differ clearly.
    for (int s = 0; s < 2; s++) {
        std::vector<std::array<double, 3>> mean;
        for (int c = 1; c <= 6; c++) {
            char file[16];
            std::snprintf(file, sizeof file, "s%02dp%d.pcx", s, c);
            Pcx p = decode_pcx(read_bytes(set_dir + "/" + file));
            std::array<double, 3> m{0, 0, 0};
            int n = 0;
            // Both coordinates are checked because the pixels form one flat array: x = -1 would
            // otherwise read the end of the row above.
            auto drawn = [&p](int x, int y) { return x >= 0 && y >= 0 && x < 16 && y < 16 && p.idx[(size_t)(y * 16 + x)] != 255; };
            // Pixel i lies at column i % 16, row i / 16, so 37 is (5, 2). It counts only if it and
            // its four direct neighbours are drawn, which leaves out the rim of the block.
            for (int i = 0; i < 256; i++)
                if (drawn(i % 16, i / 16) && drawn(i % 16 - 1, i / 16) && drawn(i % 16 + 1, i / 16) &&
                    drawn(i % 16, i / 16 - 1) && drawn(i % 16, i / 16 + 1)) {
                    m[0] += p.r(p.idx[(size_t)i]), m[1] += p.g(p.idx[(size_t)i]), m[2] += p.b(p.idx[(size_t)i]);
                    n++;
                }
            for (double &x : m) x /= n;
            mean.push_back(m);
        }
        for (int a = 0; a < 6; a++)
            for (int b = a + 1; b < 6; b++) {
                // Straight-line distance in RGB: means of (200, 40, 40) and (40, 200, 40) differ
                // by 160 in two channels, which gives about 226.
                double d = std::hypot(mean[a][0] - mean[b][0], mean[a][1] - mean[b][1], mean[a][2] - mean[b][2]);
                EXPECT_GT(d, 60.0) << "set " << s << " colours " << a + 1 << " and " << b + 1;
            }
    }
}

TEST(DatasetFonts, DescriptionsAndSheetsCoverPrintableAscii) {
    for (const char *name : {"fontn", "fonth"}) {
        SCOPED_TRACE(name);
        std::vector<double> v = numbers(read_text(set_dir + "/" + name + ".txt"));
        ASSERT_EQ(v.size(), 11u);
        int first = (int)v[0], last = (int)v[1], cell_w = (int)v[2], cell_h = (int)v[3], gx = (int)v[4],
            gy = (int)v[5], glyph_w = (int)v[6], glyph_h = (int)v[7], cols = (int)v[8], gap = (int)v[9];
        EXPECT_EQ(first, 32);
        EXPECT_EQ(last, 126);
        EXPECT_LE(glyph_w + gap, 10) << "30-character menu lines must fit 320 pixels";
        EXPECT_GE(glyph_h, 9);
        // cols is a divisor below, so a zero has to end the test here.
        ASSERT_GT(cols, 0);
        Pcx p = decode_pcx(read_bytes(set_dir + "/" + name + ".pcx"));
        // 126 - 32 = 94; in a sheet of 16 columns that glyph sits in column 14 of row 5.
        int k_last = last - first;
        EXPECT_LE(gx + cell_w * (k_last % cols) + glyph_w, p.w);
        EXPECT_LE(gy + cell_h * (k_last / cols) + glyph_h, p.h);
        // Counts the opaque pixels in a character's glyph box only, not in the rest of its cell.
        // The space must have none and every other character at least one.
        auto ink = [&](int c) {
            int k = c - first, x0 = gx + cell_w * (k % cols), y0 = gy + cell_h * (k / cols), n = 0;
            for (int y = 0; y < glyph_h; y++)
                for (int x = 0; x < glyph_w; x++) n += p.idx[(size_t)(y0 + y) * p.w + x0 + x] != 255;
            return n;
        };
        EXPECT_EQ(ink(' '), 0);
        for (int c = 33; c <= 126; c++) EXPECT_GT(ink(c), 0) << "character " << c;
    }
    // The highlighted font is visibly different: its pixels are another colour.
    Pcx n = decode_pcx(read_bytes(set_dir + "/fontn.pcx")), h = decode_pcx(read_bytes(set_dir + "/fonth.pcx"));
    int differ = 0;
    // Compares the same position in both sheets, and only where both have ink. Colours are
    // compared, not indices, since two indices may stand for one colour.
    for (size_t i = 0; i < n.idx.size(); i++)
        if (n.idx[i] != 255 && h.idx[i] != 255 && n.rgb565(n.idx[i]) != h.rgb565(h.idx[i])) differ++;
    EXPECT_GT(differ, 2000);
}

TEST(DatasetConfig, FifteenGroupsWithALayoutThatFitsTheScreen) {
    auto g = lines_of_numbers(read_text(set_dir + "/dataset.cfg"));
    ASSERT_EQ(g.size(), 15u);
    // Sizes of the first 14 groups, checked before any value is indexed. The size of the 15th
    // depends on the frame count in the 14th, so it is checked further down.
    const size_t counts[] = {2, 2, 3, 3, 6, 6, 4, 4, 4, 2, 2, 1, 2, 1};
    for (size_t i = 0; i < 14; i++) ASSERT_EQ(g[i].size(), counts[i]) << "group " << i + 1;
    int sw = (int)g[0][0], sh = (int)g[0][1], bw = (int)g[1][0], bh = (int)g[1][1];
    EXPECT_EQ(sw, 320);
    EXPECT_EQ(sh, 240);
    EXPECT_EQ(bw, 16);
    EXPECT_EQ(bh, 16);
    for (int s = 0; s < 3; s++) {
        int left = (int)g[2][(size_t)s], top = (int)g[3][(size_t)s];
        SCOPED_TRACE(s);
        EXPECT_GE(left, 0);
        EXPECT_LE(left + 5 * bw, sw);
        EXPECT_GE(top - bh, 0) << "strip above the well";
        // 13 rows and one strip of 16 pixels take 224 of the 240 lines. As the strip above needs
        // top to be at least 16, only 16 satisfies both checks.
        EXPECT_LE(top + 13 * bh + bh, sh) << "strip below the well";
        // Group 6 holds x, y pairs, so s = 2 reads elements 4 and 5. The area checked is one block
        // wide and three high, 16 x 48.
        int px = (int)g[5][(size_t)s * 2], py = (int)g[5][(size_t)s * 2 + 1];
        EXPECT_GE(px, 0);
        EXPECT_GE(py, 0);
        EXPECT_LE(px + bw, sw);
        EXPECT_LE(py + 3 * bh, sh);
    }
    EXPECT_EQ((int)g[11][0], 2) << "two block sets";
    EXPECT_GT(g[12][0], 0.0);
    EXPECT_GT(g[12][1], 0.0);
    int frames = (int)g[13][0];
    EXPECT_EQ(frames, 5);
    ASSERT_EQ(g[14].size(), (size_t)frames);
    for (double t : g[14]) EXPECT_GT(t, 0.0);
    for (int k = 0; k < frames; k++)
        EXPECT_TRUE(fs::exists(set_dir + "/pa" + std::to_string(k) + ".pcx")) << k;
}

TEST(DatasetPalette, GameColHasHeaderAndFullPalette) {
    std::vector<uint8_t> col = read_bytes(set_dir + "/game.col");
    // 8 header bytes and 256 entries of 3 bytes make 776.
    ASSERT_EQ(col.size(), 776u);
    std::set<int> distinct;
    // Packs the three bytes of an entry into one int so the set can count distinct colours. Entry
    // i starts at byte 8 + 3 * i, so entry 159 takes bytes 485 to 487.
    for (int i = 0; i < 160; i++) distinct.insert(col[8 + i * 3] << 16 | col[9 + i * 3] << 8 | col[10 + i * 3]);
    EXPECT_GT(distinct.size(), 150u) << "the game's own entries are real ramps, not filler";
}

TEST(DatasetSounds, SamplesAreShortQuietEnoughAndFadeInAndOut) {
    struct Case {
        const char *name;
        double min_s, max_s;
    };
    for (const Case &c : {Case{"sfx0.snd", 0.1, 0.6}, Case{"sfx1.snd", 0.04, 0.3}, Case{"sfx2.snd", 0.4, 2.0}}) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = read_bytes(set_dir + "/" + c.name);
        ASSERT_EQ(b.size() % 2, 0u);
        std::vector<int> s;
        // The low byte comes first, and the cast to int16_t restores the sign: bytes 0x00 0x80
        // become -32768.
        for (size_t i = 0; i + 1 < b.size(); i += 2) s.push_back((int16_t)(b[i] | b[i + 1] << 8));
        // Counts one channel at 44100 samples per second, so 22050 samples last 0.5 s.
        double seconds = (double)s.size() / 44100.0;
        EXPECT_GE(seconds, c.min_s);
        EXPECT_LE(seconds, c.max_s);
        int peak = 0;
        for (int v : s) peak = std::max(peak, std::abs(v));
        // Two sounds at this peak add up to at most 32766, which still fits a signed 16-bit
        // sample.
        EXPECT_LE(peak, 16383);
        EXPECT_GT(peak, 8000) << "audible";
        // A sound that begins or ends far from zero makes an audible click.
        EXPECT_LE(std::abs(s.front()), 64);
        EXPECT_LE(std::abs(s.back()), 64);
        int ramp = 0;  // the first and last millisecond stay well below the peak
        // 44 samples are about 1 ms at 44100 per second; the index runs inwards from both ends at
        // once.
        for (int i = 0; i < 44; i++) ramp = std::max({ramp, std::abs(s[(size_t)i]), std::abs(s[s.size() - 1 - (size_t)i])});
        EXPECT_LT(ramp, peak / 2);
    }
}
