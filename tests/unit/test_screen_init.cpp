// Loading the display and every picture, block set and font of a data set; the block animations.
#include <gtest/gtest.h>
#include <cstdint>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include "app/app.h"
#include "bg/bg.h"
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "support/tiny_dataset.h"
#include "util/global.h"

namespace {

using tinydata::BOX;

// Runs screen_init against a small data set written to a temporary directory. SetUp points the
// datadir and dataset globals at that directory. load then writes the files, releases what an
// earlier load left, sets the layout globals and calls screen_init. The loaded pictures, palette
// and animations live in program-wide globals, so TearDown has to release them before the next
// test.
class ScreenInit : public testing::Test {
protected:
    std::string root;
    // Backing store for the global particle_frame, which points into this vector. Assigning to it
    // can move the storage, so layout sets the pointer again right after.
    std::vector<ParticleFrame> pframes;

    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array and not
        // a string literal.
        char tmpl[] = "/tmp/gf-data-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        std::filesystem::create_directory(root + "/tiny");
        // datadir is treated as a heap string: the old one is freed and the new one comes from
        // strdup, so this free works again in the next SetUp.
        free(datadir);
        datadir = strdup(root.c_str());
        strcpy(dataset, "tiny");
    }
    void TearDown() override {
        release_screen();
        // With an error_code, remove_all reports a failed clean-up there instead of throwing out
        // of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // The program keeps what screen_init loads until it ends; a test that loads again lets go first.
    static void drop(Bitmap &b) {
        // Freeing null does nothing, and the reset leaves null behind, so dropping the same bitmap
        // twice in a row is harmless. That happens when a test releases before loading and
        // TearDown releases again.
        free(b.pixels);
        b = Bitmap{-1, -1, nullptr, 0};
    }
    // Must run before layout changes no_of_sets, because the loop over piece uses the count that
    // the last load ran with. After a refused load some pictures may not have been reached, so it
    // depends on their pointers being null.
    void release_screen() {
        free(vscr);
        free(bground);
        free(mypal);
        vscr = nullptr;
        bground = nullptr;
        mypal = nullptr;
        for (Bitmap *b : {&bmp_menu, &bmp_pmenu, &bmp_game[0], &bmp_game[1], &bmp_intro}) drop(*b);
        for (Font &f : font) drop(f.bmp);
        if (piece) {
            // A set has six colours, and colour c of set s sits at s * 6 + c - 1.
            for (int i = 0; i < no_of_sets * 6; i++) {
                free(piece[i].pixels);
                free(piece[i].frame_times);
                free(piece[i].rows);
            }
            free(piece);
            piece = nullptr;
        }
        // Only the pixels are freed here; the frames themselves belong to the vector.
        for (ParticleFrame &f : pframes) drop(f.bmp);
    }

    // The layout that dataset.cfg of the tiny data set describes.
    void layout(const tinydata::Spec &spec) {
        scr_x_size = tinydata::SCR_W;
        scr_y_size = tinydata::SCR_H;
        // With 4 pixel boxes the 5 by 13 board makes a well of 20 by 52 pixels, the source of the
        // 20 pixel limit on particles and of the 20 * 52 background checked below.
        box_x_size = box_y_size = BOX;
        board_x_size = 5;
        board_y_size = 13;
        no_of_sets = spec.sets;
        no_of_particle_frames = spec.particle_frames;
        // At least one element is kept, so particle_frame is a valid pointer even when the spec
        // asks for no frames. The picture starts out empty, but the time of 0.25 is already set,
        // as if read from the description.
        pframes.assign(spec.particle_frames > 0 ? spec.particle_frames : 1, ParticleFrame{{-1, -1, nullptr, 0}, 0.25f});
        particle_frame = pframes.data();
        setn = 0;
    }
    // Returns what screen_init returns. The write is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    int load(const tinydata::Spec &spec = tinydata::Spec()) {
        EXPECT_TRUE(tinydata::write(root + "/tiny", spec));
        release_screen();
        layout(spec);
        return screen_init();
    }
};

TEST_F(ScreenInit, LoadsEverything) {
    tinydata::Spec spec;
    layout(spec);
    // layout puts setn back to 0, so set 1 is chosen after it. For the same reason this test calls
    // screen_init itself: load would run layout again and lose the choice.
    setn = 1;
    ASSERT_TRUE(tinydata::write(root + "/tiny", spec));
    ASSERT_EQ(screen_init(), 1);

    ASSERT_NE(vscr, nullptr);
    vscr[tinydata::SCR_W * tinydata::SCR_H - 1] = 1;  // the whole screen is there
    ASSERT_NE(bground, nullptr);
    for (int i = 0; i < 20 * 52; i++) ASSERT_EQ(bground[i], 0) << i;

    // game.col: 8 bytes of header, then 8-bit components brought down to 6 bits.
    ASSERT_NE(mypal, nullptr);
    // For example component 60 is stored as 300 & 255 = 44 and comes out as 44 >> 2 = 11.
    for (int i = 0; i < 768; i++) ASSERT_EQ(mypal[i], ((i * 5) & 255) >> 2) << i;
    // RGB565 has five bits for red and blue, so their lowest bit is dropped; green keeps all six.
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(mypalx[i], ((mypal[i * 3] >> 1) << 11) | (mypal[i * 3 + 1] << 5) | (mypal[i * 3 + 2] >> 1));

    EXPECT_EQ(bmp_menu.w, 80);
    EXPECT_EQ(bmp_pmenu.w, 40);
    EXPECT_EQ(bmp_pmenu.h, 30);
    EXPECT_EQ(bmp_game[0].pixels[3], tinydata::rgb565(9));
    EXPECT_EQ(bmp_game[1].pixels[2 * 80], tinydata::rgb565(4));
    EXPECT_EQ(bmp_intro.pixels[5], tinydata::rgb565(85));

    for (int s = 0; s < 2; s++)
        for (int c = 1; c <= 6; c++) {
            SCOPED_TRACE(testing::Message() << "set " << s << " colour " << c);
            const BlockAnim &a = piece[s * 6 + c - 1];
            ASSERT_EQ(a.frames, tinydata::frames_of(c));
            EXPECT_EQ(a.key, 0xF81F);
            for (int k = 0; k < a.frames; k++) {
                // Times differ by frame and by set, so a mix-up of either shows: frame 2 of set 1
                // lasts 0.05 * 3 + 0.01 = 0.16 s.
                EXPECT_FLOAT_EQ(a.frame_times[k], 0.05f * (k + 1) + 0.01f * s);
                // Frames are stacked downwards in one strip BOX pixels wide, so this is the pixel
                // at x 2, y 1 of frame k. The next check takes the top left pixel of the frame,
                // which holds the key colour.
                EXPECT_EQ(a.pixels[(k * BOX + 1) * BOX + 2], tinydata::rgb565(tinydata::block_index(s, c, k, 2, 1)));
                EXPECT_EQ(a.pixels[k * BOX * BOX], 0xF81F);
            }
        }
    // The animations start on frame 0 with the first frame time of the set in use.
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(p_curframe[k], 0);
        // 0.06 is the first time of set 1 (0.05 + 0.01). Set 0 would give 0.05, so this also
        // proves that setn was followed.
        EXPECT_FLOAT_EQ(p_timeleft[k], 0.06f);
    }
    for (int j = 0; j < 2; j++) {
        EXPECT_EQ(particle_frame[j].bmp.w, 6);
        EXPECT_EQ(particle_frame[j].bmp.pixels[1], tinydata::rgb565(200 + j));
        EXPECT_EQ(particle_frame[j].bmp.key, 0xF81F);
        EXPECT_FLOAT_EQ(particle_frame[j].time, 0.25f);  // as the description gave it
    }
    EXPECT_EQ(font[0].glyph_w, 2);  // fontn
    EXPECT_EQ(font[1].glyph_w, 3);  // fonth
}

// The two pictures are removed as well, so the load can succeed only if screen_init does not ask
// for them when the count is 0.
TEST_F(ScreenInit, WithoutParticleFramesNoParticlePictureIsNeeded) {
    tinydata::Spec spec;
    spec.particle_frames = 0;
    spec.missing = {"pa0.pcx", "pa1.pcx"};
    EXPECT_EQ(load(spec), 1);
}

// The picture is 7 pixels wide but frames are stored 4 wide, so rows must be copied one by one
// using the width of the source. A straight copy would start row 1 with column 4 of row 0.
TEST_F(ScreenInit, ABlockPictureWiderThanABlockIsCutToTheBlock) {
    tinydata::Spec spec;
    spec.size["s00p2.pcx"] = {7, 12};
    ASSERT_EQ(load(spec), 1);
    const BlockAnim &a = piece[1];
    for (int k = 0; k < 3; k++)
        for (int y = 0; y < BOX; y++)
            for (int x = 0; x < BOX; x++)
                ASSERT_EQ(a.pixels[(k * BOX + y) * BOX + x], tinydata::rgb565(tinydata::block_index(0, 2, k, x, y)))
                    << k << " " << x << "," << y;
}

// Every refusal: screen_init gives 0, and the one-line message (if any) names the file and the value.
TEST_F(ScreenInit, RefusesWhatTheGameCannotUse) {
    // change edits the default spec before the data set is written, so each case differs from a
    // good data set only in what it names.
    struct Case {
        const char *name;
        std::function<void(tinydata::Spec &)> change;
        const char *message;  // the whole of standard error, or nullptr when it is not ours to say
    };
    // Needed sizes follow from the 4 pixel box and the frame count: colour 2 has 3 frames and
    // needs 4x12. A lone missing s01p6.pcx is reported as a missing picture, but with s01p1.pcx
    // and s01p2.pcx both gone the message blames the number of sets declared.
    const Case cases[] = {
        {"block set text missing", [](tinydata::Spec &s) { s.missing = {"s01p3.txt"}; },
         "glyphfall: cannot open s01p3.txt in data dir\n"},
        {"no frames", [](tinydata::Spec &s) { s.text["s00p2.txt"] = "0\n"; },
         "glyphfall: s00p2.txt gives 0 frames, a block needs at least 1\n"},
        {"negative frames", [](tinydata::Spec &s) { s.text["s00p5.txt"] = "-4\n"; },
         "glyphfall: s00p5.txt gives -4 frames, a block needs at least 1\n"},
        {"no frame count", [](tinydata::Spec &s) { s.text["s01p1.txt"] = "many\n"; },
         "glyphfall: s01p1.txt has no frame count\n"},
        {"a frame time missing", [](tinydata::Spec &s) { s.text["s00p2.txt"] = "3 0.1\n0.2\n"; },
         "glyphfall: s00p2.txt gives 3 frames but no time for frame 2\n"},
        {"block picture too short", [](tinydata::Spec &s) { s.size["s00p2.pcx"] = {4, 11}; },
         "glyphfall: s00p2.pcx is 4x11 pixels, 3 frames need 4x12\n"},
        {"more frames than the picture holds", [](tinydata::Spec &s) { s.text["s01p6.txt"] = "2 0.1 0.1\n"; },
         "glyphfall: s01p6.pcx is 4x4 pixels, 2 frames need 4x8\n"},
        {"block picture too narrow", [](tinydata::Spec &s) { s.size["s01p4.pcx"] = {3, 4}; },
         "glyphfall: s01p4.pcx is 3x4 pixels, 1 frames need 4x4\n"},
        {"game screen too short", [](tinydata::Spec &s) { s.size["g1p.pcx"] = {80, 71}; },
         "glyphfall: g1p.pcx is 80x71 pixels, the screen needs 80x72\n"},
        {"game screen too narrow", [](tinydata::Spec &s) { s.size["g2p.pcx"] = {79, 72}; },
         "glyphfall: g2p.pcx is 79x72 pixels, the screen needs 80x72\n"},
        {"menu picture wider than the screen", [](tinydata::Spec &s) { s.size["menu.pcx"] = {81, 72}; },
         "glyphfall: menu.pcx is 81x72 pixels, the screen needs 80x72\n"},
        {"intro picture too small", [](tinydata::Spec &s) { s.size["logo.pcx"] = {40, 30}; },
         "glyphfall: logo.pcx is 40x30 pixels, the screen needs 80x72\n"},
        {"pause panel too wide", [](tinydata::Spec &s) { s.size["pmenu.pcx"] = {81, 30}; },
         "glyphfall: pmenu.pcx is 81x30 pixels, larger than the 80x72 screen\n"},
        {"pause panel too high", [](tinydata::Spec &s) { s.size["pmenu.pcx"] = {20, 73}; },
         "glyphfall: pmenu.pcx is 20x73 pixels, larger than the 80x72 screen\n"},
        {"particle as wide as the well", [](tinydata::Spec &s) { s.size["pa1.pcx"] = {20, 6}; },
         "glyphfall: pa1.pcx is 20 pixels wide, it must be narrower than the 20 pixel well\n"},
        {"no block sets", [](tinydata::Spec &s) { s.sets = 0; },
         "glyphfall: dataset.cfg gives 0 block sets, at least 1 is needed\n"},
        {"picture missing", [](tinydata::Spec &s) { s.missing = {"g2p.pcx"}; }, "glyphfall: g2p.pcx is missing\n"},
        {"block picture missing", [](tinydata::Spec &s) { s.missing = {"s01p6.pcx"}; },
         "glyphfall: s01p6.pcx is missing\n"},
        {"particle picture missing", [](tinydata::Spec &s) { s.missing = {"pa1.pcx"}; },
         "glyphfall: pa1.pcx is missing\n"},
        {"more block sets declared than there are", [](tinydata::Spec &s) { s.missing = {"s01p1.pcx", "s01p2.pcx"}; },
         "glyphfall: dataset.cfg declares 2 block sets, but the data set has no s01p1.pcx\n"},
        {"palette missing", [](tinydata::Spec &s) { s.missing = {"game.col"}; }, nullptr},
        {"font description missing", [](tinydata::Spec &s) { s.missing = {"fontn.txt"}; }, nullptr},
        {"font picture missing", [](tinydata::Spec &s) { s.missing = {"fonth.pcx"}; }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The directory is emptied for each case, otherwise a file the spec leaves out would still
        // be there from the case before.
        std::filesystem::remove_all(root + "/tiny");
        std::filesystem::create_directory(root + "/tiny");
        tinydata::Spec spec;
        c.change(spec);
        testing::internal::CaptureStderr();
        const int result = load(spec);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 0);
        // Where message is null the text is not compared, but the load must still be refused.
        if (c.message) {
            EXPECT_EQ(err, c.message);
        }
    }
}

// A picture that is there but cannot be read ends start-up with one line naming it.
TEST_F(ScreenInit, DamagedPicturesAreNamed) {
    struct Case {
        const char *file;
        size_t keep;  // bytes of the good file kept; SIZE_MAX: replaced by junk
        const char *why;
    } cases[] = {
        {"menu.pcx", 0, "is empty"},
        {"logo.pcx", 200, "is truncated or not an 8-bit PCX picture"},
        {"g1p.pcx", SIZE_MAX, "is truncated or not an 8-bit PCX picture"},
        {"s00p3.pcx", 100, "is truncated or not an 8-bit PCX picture"},
        {"pa0.pcx", 0, "is empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove_all(root + "/tiny");
        std::filesystem::create_directory(root + "/tiny");
        tinydata::Spec spec;
        ASSERT_TRUE(tinydata::write(root + "/tiny", spec));
        const std::string path = root + "/tiny/" + c.file;
        if (c.keep == SIZE_MAX) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(2000, '\x5a');
        } else {
            // A keep of 0 leaves an existing but empty file, which has its own message, unlike one
            // cut off part way.
            std::filesystem::resize_file(path, c.keep);
        }
        // load would write the good files over the damaged one, so its remaining steps are
        // repeated here without the write.
        release_screen();
        layout(spec);
        testing::internal::CaptureStderr();
        EXPECT_EQ(screen_init(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("glyphfall: ") + c.file + " " + c.why + "\n");
    }
}

// 19 is the widest picture allowed in a 20 pixel well; the refusal cases above test 20 itself.
TEST_F(ScreenInit, ParticleFrameJustNarrowerThanTheWellIsAccepted) {
    tinydata::Spec spec;
    spec.size["pa0.pcx"] = {19, 6};
    EXPECT_EQ(load(spec), 1);
}

TEST(ScreenSetpal, SixBitTriplesBecomeRgb565) {
    struct Case {
        unsigned char r, g, b;
        uint16_t want;
    };
    // Worked through for the last case: 62 >> 1 = 31 gives 0xF800, 32 << 5 gives 0x0400 and 3 >> 1
    // = 1, together 0xFC01. In the case of three ones, red and blue shift down to nothing and only
    // green remains.
    const Case cases[] = {{63, 63, 63, 0xFFFF}, {0, 63, 0, 0x07E0}, {0, 0, 0, 0x0000}, {63, 0, 0, 0xF800},
                          {0, 0, 63, 0x001F},   {1, 1, 1, 0x0020},  {62, 32, 3, 0xFC01}};
    unsigned char pal[768] = {};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        pal[i * 7 * 3] = cases[i].r;  // spread over the table, entries 0, 7, 14, ...
        pal[i * 7 * 3 + 1] = cases[i].g;
        pal[i * 7 * 3 + 2] = cases[i].b;
    }
    // The last entry is set too, so a conversion that stops short of 256 entries is noticed.
    pal[255 * 3] = 63;
    mypal = pal;
    // Filled with a value that no check expects, so the 0 found in entry 1 must have been written
    // by screen_setpal.
    for (auto &v : mypalx) v = 0x1234;
    screen_setpal();
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) EXPECT_EQ(mypalx[i * 7], cases[i].want) << i;
    EXPECT_EQ(mypalx[255], 0xF800);
    EXPECT_EQ(mypalx[1], 0);
    // pal is a local array. Left in mypal it would dangle, and release_screen in the other fixture
    // would try to free it.
    mypal = nullptr;
}

// Drives pieces_anim_update and pieces_checkfnum with hand-made frame times and no pictures. It
// points the global piece at its own array, which holds two sets of six colours.
class BlockAnimation : public testing::Test {
protected:
    // Owns the frame times that anims points to, under the same index, so both have to live
    // equally long.
    std::vector<float> times[12];
    BlockAnim anims[12] = {};
    void SetUp() override {
        framerate = 50.0f;
        // Set 0: colour 1 one frame of 0.045 s; colour 2 frames of 0.03, 0.015 and 0.05 s; colour 3 eight
        // frames; the rest one frame. Set 1: colour 1 three frames, the rest one frame.
        set(0, 1, {0.045f});
        set(0, 2, {0.03f, 0.015f, 0.05f});
        set(0, 3, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.3f, 0.1f, 0.1f});
        for (int c = 4; c <= 6; c++) set(0, c, {1.0f});
        set(1, 1, {0.2f, 0.4f, 0.6f});
        for (int c = 2; c <= 6; c++) set(1, c, {0.7f});
        piece = anims;
        no_of_sets = 2;
        setn = 0;
        // The state a fresh load leaves: frame 0 with its whole time still to run.
        for (int k = 0; k < 6; k++) {
            p_curframe[k] = 0;
            p_timeleft[k] = anims[k].frame_times[0];
        }
    }
    // anims is part of the fixture and not from the heap, so the global must let go of it before
    // the fixture is destroyed and before release_screen could free it.
    void TearDown() override { piece = nullptr; }
    // The vector is stored first and its data pointer taken afterwards, since the storage it
    // replaces is gone. Replacing a colour does not touch p_timeleft, so a test that does so sets
    // the remaining time itself.
    void set(int s, int c, std::vector<float> t) {
        times[s * 6 + c - 1] = std::move(t);
        anims[s * 6 + c - 1] = BlockAnim{static_cast<int>(times[s * 6 + c - 1].size()), times[s * 6 + c - 1].data(),
                                         nullptr, 0, nullptr};
    }
};

// One turn is 0.02 s: a frame changes when its time runs out, at most one step per turn.
TEST_F(BlockAnimation, FramesAdvanceOnTheirTimesOneStepPerTurn) {
    struct Step {
        int frame1;
        float left1;
        int frame2;
        float left2;
    };
    // Time overrun on one frame is taken off the next. In the third step colour 2 has 0.005 - 0.02
    // = -0.015 left, and adding the 0.05 of frame 2 gives 0.035.
    const Step steps[] = {
        {0, 0.025f, 0, 0.010f},  // 0.045-0.02; 0.03-0.02
        {0, 0.005f, 1, 0.005f},  // colour 2: 0.01-0.02 < 0, frame 1 (0.015)
        {0, 0.030f, 2, 0.035f},  // colour 1's single frame starts again; colour 2 frame 2 (0.05)
        {0, 0.010f, 2, 0.015f},
        {0, 0.035f, 0, 0.025f},  // colour 2 back to frame 0 (0.03) after its last frame
        {0, 0.015f, 0, 0.005f},
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; i++) {
        SCOPED_TRACE(i);
        pieces_anim_update();
        EXPECT_EQ(p_curframe[0], steps[i].frame1);
        EXPECT_NEAR(p_timeleft[0], steps[i].left1, 1e-5);
        EXPECT_EQ(p_curframe[1], steps[i].frame2);
        EXPECT_NEAR(p_timeleft[1], steps[i].left2, 1e-5);
    }
}

// Each turn takes 0.02 s and the new frame gives back only 0.001 s, so the debt grows by 0.019 a
// turn, from 0.001 to about -0.132 after seven turns. The frame still moves by one each time and
// wraps from 4 to 0 on turn 5.
TEST_F(BlockAnimation, AFrameShorterThanATurnIsMadeUpLater) {
    set(0, 4, {0.001f, 0.001f, 0.001f, 0.001f, 0.001f});
    p_timeleft[3] = 0.001f;
    for (int turn = 1; turn <= 7; turn++) {
        pieces_anim_update();
        EXPECT_EQ(p_curframe[3], turn % 5) << turn;  // exactly one step per turn
    }
    EXPECT_LT(p_timeleft[3], 0.0f);  // still owed
}

// Colour 1 has one frame in set 0 and three in set 1, so reaching frame 1 shows that set 1's
// frames were used.
TEST_F(BlockAnimation, TheSetInUseIsTheOneThatAdvances) {
    setn = 1;
    p_timeleft[0] = 0.01f;
    pieces_anim_update();
    EXPECT_EQ(p_curframe[0], 1);
    EXPECT_NEAR(p_timeleft[0], 0.39f, 1e-5);  // -0.01 + set 1's second frame time
}

// A frame number beyond the new set's last frame becomes that last frame, and its time restarts in
// full instead of keeping what was left of the old frame.
TEST_F(BlockAnimation, SwitchingSetsBringsFramesIntoRangeWithAFullTime) {
    p_curframe[0] = 0;
    p_curframe[2] = 5;  // colour 3 of set 0 shows frame 5 of 8
    p_timeleft[2] = 0.01f;
    setn = 1;
    pieces_checkfnum();
    EXPECT_EQ(p_curframe[2], 0);  // set 1 colour 3 has a single frame
    EXPECT_FLOAT_EQ(p_timeleft[2], 0.7f);

    // Back the other way: frame 2 exists for colour 1 in set 1 but not in set 0, where it has a
    // single frame of 0.045 s.
    setn = 0;
    p_curframe[0] = 2;
    pieces_checkfnum();
    EXPECT_EQ(p_curframe[0], 0);
    EXPECT_FLOAT_EQ(p_timeleft[0], 0.045f);

    // From frame 5 to a colour with 3 frames: frame 2.
    p_curframe[0] = 5;
    setn = 1;
    pieces_checkfnum();
    EXPECT_EQ(p_curframe[0], 2);
    EXPECT_FLOAT_EQ(p_timeleft[0], 0.6f);
}

}  // namespace
