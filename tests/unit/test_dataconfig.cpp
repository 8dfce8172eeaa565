// The data set description "dataset.cfg": layout, sets, particle physics and frame times, and refusals.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "app/app.h"
#include "game/game.h"
#include "gfx/gfxout.h"
#include "support/test_home.h"
#include "util/global.h"

namespace {

// A 320x240 layout with 16-pixel blocks, the 5x13 wells exactly as tall as the screen allows.
const std::vector<std::vector<std::string>> good_groups = {
    {"320", "240"},                              // 1: screen          [0, 1]
    {"16", "16"},                                // 2: block           [2, 3]
    {"16", "224", "120"},                        // 3: board_left      [4..6]
    {"16", "16", "16"},                          // 4: board_top       [7..9]
    {"112", "20", "208", "20", "220", "20"},     // 5: NEXT labels     [10..15]
    {"104", "40", "200", "40", "208", "40"},     // 6: previews        [16..21]
    {"10", "60", "10", "80"},                    // 7: stat_x/stat_y 0,1 [22..25]
    {"10", "100", "10", "120"},                  // 8: 2,3             [26..29]
    {"10", "140", "10", "160"},                  // 9: 4,5             [30..33]
    {"160", "200"},                              // 10: diffx diffy    [34, 35]
    {"40", "200"},                               // 11: ts_x0 ts_x1    [36, 37]
    {"3"},                                       // 12: no_of_sets     [38]
    {"60.5", "120"},                             // 13: gravity maxdefspd [39, 40]
    {"2"},                                       // 14: particle frames [41]
    {"0.05", "0.1"},                             // 15: frame times    [42, 43]
};

// The flattened list is what gives each value the index shown in brackets beside good_groups, and
// the tests replace or cut values by that index: 39 is gravity and 41 the number of particle
// frames.
std::vector<std::string> flat(const std::vector<std::vector<std::string>> &groups) {
    std::vector<std::string> v;
    for (const auto &g : groups) v.insert(v.end(), g.begin(), g.end());
    return v;
}

// The separator goes in front of each value except the first, so the joined text neither starts
// nor ends with one.
std::string join(const std::vector<std::string> &v, const char *sep) {
    std::string s;
    for (size_t i = 0; i < v.size(); i++) s += (i ? sep : "") + v[i];
    return s;
}

// Everything dataconfig_read sets, as one comparable list.
std::vector<double> layout_values() {
    // With two particle frames the list has 44 entries: 4 sizes, 18 from the six three-slot
    // arrays, 12 status coordinates, 8 single values and 2 frame times. The size check in
    // OneLineReadsTheSameAsGrouped has to follow when a value is added here.
    std::vector<double> v = {double(scr_x_size), double(scr_y_size), double(box_x_size), double(box_y_size)};
    for (const int *a : {board_left, board_top, nx_t_x0, nx_t_y0, nx_x0, nx_y0})
        for (int i = 0; i < 3; i++) v.push_back(a[i]);
    for (int i = 0; i < 6; i++) v.insert(v.end(), {double(stat_x[i]), double(stat_y[i])});
    v.insert(v.end(), {double(diffx), double(diffy), double(ts_x0), double(ts_x1), double(no_of_sets), gravity,
                       maxdefspd, double(no_of_particle_frames)});
    // The times go last because their number depends on the file just read, so the entries before
    // them keep fixed positions.
    for (int i = 0; i < no_of_particle_frames; i++) v.push_back(particle_frame[i].time);
    return v;
}

// Gives each test a data directory holding a data set named "t" and a 5x13 well. The tests then
// write dataset.cfg there and call dataconfig_read, which leaves its results in the game's
// globals.
class DataConfigTest : public testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        // The well size is not in the file, so it has to be set before a read. With 16-pixel
        // blocks it makes a well of 80x208 pixels, and a block above and below brings the height
        // to exactly 240.
        board_x_size = 5;
        board_y_size = 13;
        std::string data = test_home() + "/data";
        dir = data + "/t";
        std::filesystem::create_directories(dir);
        // datadir owns heap memory: the old string is released before the strdup copy replaces it,
        // and TearDown clears the pointer so that the free in the next SetUp has nothing left to
        // release twice.
        free(datadir);
        datadir = strdup(data.c_str());
        strcpy(dataset, "t");
    }
    void TearDown() override {
        free(datadir);
        datadir = nullptr;
    }
    // The stream is a temporary that is destroyed at the end of the statement, which flushes and
    // closes the file before a later dataconfig_read opens it.
    void write_cfg(const std::string &text) { std::ofstream(dir + "/dataset.cfg") << text; }
    // Writes the values one group per line and reads them; returns the result, with stderr in err.
    int read_grouped(const std::vector<std::string> &values, std::string *err = nullptr) {
        // One index runs through both loops. A list cut short simply ends the text early, while
        // values beyond the 44 of good_groups are added at the end, so a test can pass a list of a
        // different length.
        std::string text;
        size_t i = 0;
        for (const auto &g : good_groups)
            for (size_t k = 0; k < g.size() && i < values.size(); k++) text += values[i++] + (k + 1 < g.size() ? " " : "\n");
        for (; i < values.size(); i++) text += values[i] + " ";
        write_cfg(text);
        // The capture is ended and collected even if the caller passes no err, since GoogleTest
        // allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        int r = dataconfig_read();
        std::string e = testing::internal::GetCapturedStderr();
        if (err) *err = e;
        return r;
    }
};

// The same values are read twice, first one group per line and then as a single line with mixed
// tabs and blanks, and the complete results are compared. Line breaks must therefore count as
// plain white space.
TEST_F(DataConfigTest, OneLineReadsTheSameAsGrouped) {
    std::string err;
    ASSERT_EQ(read_grouped(flat(good_groups), &err), 1);
    EXPECT_EQ(err, "");
    std::vector<double> grouped = layout_values();
    EXPECT_EQ(grouped.size(), 44u);
    // These spot checks pin values to their variables, which comparing two reads alone could not
    // do. The file stores x and y in turn, so nx_t_x0[2] is value 14 (220) and nx_y0[1] is value
    // 19 (40).
    EXPECT_EQ(scr_x_size, 320);
    EXPECT_EQ(board_left[1], 224);
    EXPECT_EQ(nx_t_x0[2], 220);
    EXPECT_EQ(nx_y0[1], 40);
    EXPECT_EQ(stat_x[1], 10);
    EXPECT_EQ(stat_y[5], 160);
    EXPECT_EQ(ts_x1, 200);
    EXPECT_EQ(no_of_sets, 3);
    EXPECT_FLOAT_EQ(gravity, 60.5f);
    EXPECT_FLOAT_EQ(maxdefspd, 120.0f);
    ASSERT_EQ(no_of_particle_frames, 2);
    EXPECT_FLOAT_EQ(particle_frame[0].time, 0.05f);
    EXPECT_FLOAT_EQ(particle_frame[1].time, 0.1f);
    for (int i = 0; i < 2; i++) {  // the pictures come later: the frames start out empty
        EXPECT_EQ(particle_frame[i].bmp.pixels, nullptr);
        EXPECT_EQ(particle_frame[i].bmp.w, 0);
    }

    // The text begins with a tab and ends with an empty line, so white space around the values is
    // covered as well as between them.
    write_cfg("\t" + join(flat(good_groups), "  \t ") + "\n\n");
    ASSERT_EQ(dataconfig_read(), 1);
    EXPECT_EQ(layout_values(), grouped);
}

// Values 0 to 40 are kept, the frame count at index 41 becomes 0, and the text after it would be
// refused if the reader still tried to take a time from it.
TEST_F(DataConfigTest, NoParticleFramesReadsNoTimes) {
    auto v = flat(good_groups);
    v.resize(41);
    v.push_back("0");
    v.push_back("junk that would not parse as a time");
    std::string err;
    ASSERT_EQ(read_grouped(v, &err), 1);
    EXPECT_EQ(err, "");
    EXPECT_EQ(no_of_particle_frames, 0);
}

// SetUp makes the directory but writes no file, so it is the open that fails here and not the
// parsing.
TEST_F(DataConfigTest, MissingFile) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(dataconfig_read(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "glyphfall: cannot open dataset.cfg in data dir\n");
}

// Each case spoils a single value of a good file, so the message can be traced to that value. The
// numbers sit right at the limits: a preview at x = 305 ends at 305 + 16 = 321, one pixel past the
// screen, and one at y = 193 ends at 193 + 48 = 241.
TEST_F(DataConfigTest, RefusesMissingAndImpossibleValues) {
    const char *p = "glyphfall: dataset.cfg: ";
    const std::string out = " lies outside the 320x240 screen\n";
    struct Case {
        size_t index;       // the value to change
        const char *value;  // its replacement; nullptr cuts the file short there
        std::string err;    // after the common prefix
    } cases[] = {
        {3, nullptr, "box_y_size is missing or not a number\n"},
        {29, "abc", "staty[3] is missing or not a number\n"},
        {41, nullptr, "no_of_particle_frames is missing or not a number\n"},
        {39, "x", "gravity is missing or not a number\n"},
        {43, nullptr, "particle frame time 1 is missing or not a number\n"},
        {0, "0", "scr_x_size = 0 must be 1 to 8192\n"},
        {1, "9000", "scr_y_size = 9000 must be 1 to 8192\n"},
        {3, "-16", "box_y_size = -16 must be positive and fit the screen\n"},
        {2, "400", "box_x_size = 400 must be positive and fit the screen\n"},
        {6, "400", "board_left[2] = 400" + out},
        {4, "-1", "board_left[0] = -1" + out},
        {5, "241", "board_left[1] = 241" + out},  // 241 + 80 pixels of well
        {8, "15", "board_top[1] = 15 leaves no room for the 80x208 well and a block above and below it in the "
                  "320x240 screen\n"},
        {9, "17", "board_top[2] = 17 leaves no room for the 80x208 well and a block above and below it in the "
                  "320x240 screen\n"},
        {14, "-1", "nx_t_x0[2] = -1" + out},
        {15, "240", "nx_t_y0[2] = 240" + out},
        {18, "305", "nx_x0[1] = 305" + out},  // one block wide
        {17, "193", "nx_y0[0] = 193" + out},  // three blocks high
        {32, "320", "statx[5] = 320" + out},
        {33, "240", "staty[5] = 240" + out},
        {22, "-1", "statx[0] = -1" + out},
        {34, "320", "diffx = 320" + out},
        {35, "-5", "diffy = -5" + out},
        {36, "-1", "ts_x0 = -1" + out},
        {37, "320", "ts_x1 = 320" + out},
        {38, "0", "no_of_sets = 0 must be at least 1\n"},
        {38, "-2", "no_of_sets = -2 must be at least 1\n"},
        {40, "inf", "maxdefspd = inf must be a finite number\n"},
        {41, "-1", "no_of_particle_frames = -1 must not be negative\n"},
        {41, "2147483647", "no_of_particle_frames = 2147483647 is more than 4096\n"},
        {41, "4097", "no_of_particle_frames = 4097 is more than 4096\n"},
        {41, "40", "no_of_particle_frames = 40 is more frame times than the file holds\n"},
        {41, "99999999999", "no_of_particle_frames is missing or not a number\n"},
        {0, "4294967616", "scr_x_size is missing or not a number\n"},  // 320 after wrapping
        {39, "1e40", "gravity is missing or not a number\n"},
        {42, "-0.5", "particle frame time 0 = -0.5 must be a finite non-negative number\n"},
    };
    // Each case starts from a fresh copy of the good values. Cutting at c.index removes that value
    // and those after it, so index 43 leaves the first frame time and loses the second.
    for (const Case &c : cases) {
        auto v = flat(good_groups);
        if (c.value)
            v[c.index] = c.value;
        else
            v.resize(c.index);
        std::string err;
        // The whole of stderr is compared, so a refusal has to print exactly one message and stop
        // at the first bad value.
        EXPECT_EQ(read_grouped(v, &err), 0) << c.err;
        EXPECT_EQ(err, p + c.err);
    }
}

// The counterpart of the refusals: each changed value is the last one that still fits. Coordinates
// of single points may reach 319 and 239, while the preview edges come from 304 + 16 = 320 and 192
// + 48 = 240.
TEST_F(DataConfigTest, EdgesThatFitAreAccepted) {
    auto v = flat(good_groups);
    v[6] = "240";   // board_left[2] + 80 = 320
    v[18] = "304";  // preview reaches the right edge
    v[21] = "192";  // and the bottom edge
    v[32] = "319";
    v[33] = "239";
    v[34] = "0";
    v[35] = "0";
    v[38] = "1";
    v[41] = "1";
    v[42] = "0";
    // One frame is announced, so the list ends after index 42, its only time, and that time of 0
    // is accepted.
    v.resize(43);
    std::string err;
    EXPECT_EQ(read_grouped(v, &err), 1);
    EXPECT_EQ(err, "");
}

// Nothing in the file changes, yet 14 rows make the well 224 pixels high and 16 + 224 + 16 = 256
// exceeds 240. The next SetUp puts the 13 rows back.
TEST_F(DataConfigTest, WellSizeComesFromTheBoard) {
    board_y_size = 14;  // a taller well no longer fits between the strips
    std::string err;
    EXPECT_EQ(read_grouped(flat(good_groups), &err), 0);
    EXPECT_EQ(err,
              "glyphfall: dataset.cfg: board_top[0] = 16 leaves no room for the 80x224 well and a block above and "
              "below it in the 320x240 screen\n");
}

}  // namespace
