// The default data set "gf320" as the game loads it: layout, texts measured with the game's fonts,
// pictures read by the game's PCX reader against ImageMagick, and the whole start-up load.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "app/app.h"
#include "dataset_check.h"
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"
#include "menus/menus.h"
#include "util/global.h"

using namespace dscheck;

namespace {

// The right and bottom edges are exclusive: x + w is the first column outside the rectangle.
struct Rect {
    int x, y, w, h;
};

// Equality is allowed because the edges are exclusive, so a rectangle that ends at x + w = 320
// still fills the last column, 319.
bool on_screen(Rect r) { return r.x >= 0 && r.y >= 0 && r.x + r.w <= scr_x_size && r.y + r.h <= scr_y_size; }
// The comparisons are strict, so rectangles that merely touch do not overlap: one ending at x =
// 100 and another starting there pass.
bool overlap(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }
std::ostream &operator<<(std::ostream &o, Rect r) {
    return o << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

// Needs font 0 to be loaded already. FontsShareMetricsAndKeepLinesNarrow checks that font 1 has
// the same height, which lets this one value serve for both.
int line_h() { return font[0].glyph_h; }
Rect text_at(int x, int y, const std::string &s) { return {x, y, strpixlen(s.c_str(), 0), line_h()}; }
// The half width is rounded down, so text of odd width reaches one pixel further to the right: 33
// pixels around x = 160 cover 144 to 176.
Rect text_centred(int x, int y, const std::string &s, int fnt = 0) {
    int w = strpixlen(s.c_str(), fnt);
    return {x - w / 2, y, w, font[fnt].glyph_h};
}
// A well with room for the frame drawn around it in the pictures.
Rect well(int slot) {
    // Four pixels are added on each side, hence 8 in each size: the 80x208 well becomes 88x216.
    return {board_left[slot] - 4, board_top[slot] - 4, board_x_size * box_x_size + 8, board_y_size * box_y_size + 8};
}
// A preview is a piece standing upright, one block wide and three high, which is 16x48 pixels
// here.
Rect preview(int slot) { return {nx_x0[slot], nx_y0[slot], box_x_size, 3 * box_y_size}; }
Rect next_label(int slot) { return text_centred(nx_t_x0[slot], nx_t_y0[slot], "NEXT"); }
// Six blocks wide and centred on diffx: with 16-pixel blocks it is 96 pixels wide and starts 48 to
// the left of diffx.
Rect indicator() { return {diffx - 6 * box_x_size / 2, diffy, 6 * box_x_size, box_y_size}; }

// The description and both fonts, loaded once for the whole program (the loaders keep their buffers).
struct Loaded {
    int cfg = 0, fonth = 0, fontn = 0;
    // The order matters: the directory and data set name must be set before anything is loaded,
    // and the board size before dataconfig_read, which checks the well against the screen. The
    // results are kept instead of tested here, since a constructor is no place for a fatal
    // assertion.
    Loaded() {
        datadir = strdup(GF_DATA_DIR);
        std::snprintf(dataset, sizeof dataset, "gf320");
        board_x_size = 5;
        board_y_size = 13;
        cfg = dataconfig_read();
        fonth = font_load("fonth", &font[1]);
        fontn = font_load("fontn", &font[0]);
    }
};

// The static is built on the first call, so the loading happens once no matter which test runs
// first or whether the tests are filtered.
const Loaded &loaded() {
    static const Loaded l;
    return l;
}

class Gf320 : public testing::Test {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests never measure
    // with a layout or font that failed to load. The first line here also triggers the load.
    void SetUp() override {
        ASSERT_EQ(loaded().cfg, 1) << "dataset.cfg must load";
        ASSERT_EQ(loaded().fonth, 1);
        ASSERT_EQ(loaded().fontn, 1);
    }
};

// Lines of one menu screen: first line's y and the texts, one per line height.
struct Screen {
    // The name is used in failure messages only; the position and the texts are what gets checked.
    const char *what;
    int y0;
    std::vector<std::string> lines;
};

// Must be called after the load, because the positions depend on the screen height and font
// height. The texts are copies of what the menus show with long values filled in, so a new or
// longer menu line has to be entered here too.
std::vector<Screen> menu_screens() {
    int h = line_h(), mid = scr_y_size / 2;
    // This starting text is a lower bound: a key name replaces it only if it has more characters.
    // Length in characters is enough to find the widest because the font has a fixed width.
    std::string longest_key = "keypad return";
    char name[32];
    for (int k = 0; k <= 322; k++) {  // the longest name the game gives any key
        // Emptied before each call so that a code for which nothing is written cannot be measured
        // with the name of the key before it.
        name[0] = 0;
        key_2_str(k, name);
        if (std::strlen(name) > longest_key.size()) longest_key = name;
    }
    // The empty strings hold the place of blank rows, as each text is placed by its index. The
    // line for Escape pressed once starts four line heights below the key prompt, on the row of
    // "Escape and Return are bound".
    return {
        {"main menu", mid - (5 * h) / 2, {"1P Game", "2P vs. Game", "Options", "Instructions", "Exit to system"}},
        {"options", mid - 4 * h,
         {"Difficulty:Medium", "Starting Level:10", "Block Set:1", "Background:Yes", "Intro:Yes", "Redefine P1 keys",
          "Redefine P2 keys", "Return to Main Menu"}},
        {"key list", mid - 3 * h,
         {"Move piece left:" + longest_key, "Move piece right:" + longest_key, "Shift piece up:" + longest_key,
          "Shift piece down:" + longest_key, "Drop piece:" + longest_key, "Return to Options Menu"}},
        {"key prompt", mid - h / 2 - 2 * h,
         {"Shift down", "", "Please press the desired key", "", "Escape and Return are bound",
          "only when pressed twice"}},
        {"key prompt, Escape pressed once", mid - h / 2 + 2 * h, {"Press Escape again to bind it"}},
        {"top scores", mid - 4 * h, {"Top Scores"}},
    };
}

}  // namespace

TEST_F(Gf320, DescriptionGivesTheScreenBlocksSetsAndParticles) {
    EXPECT_EQ(scr_x_size, 320);
    EXPECT_EQ(scr_y_size, 240);
    EXPECT_EQ(box_x_size, 16);
    EXPECT_EQ(box_y_size, 16);
    EXPECT_GE(no_of_sets, 2);
    EXPECT_GT(gravity, 0.0f);
    EXPECT_GT(maxdefspd, 0.0f);
    ASSERT_GE(no_of_particle_frames, 2);
    for (int k = 0; k < no_of_particle_frames; k++) EXPECT_GT(particle_frame[k].time, 0.0f) << k;
}

TEST_F(Gf320, WellsStripsPreviewsAndLabelsFitWithoutOverlap) {
    // Slot 2 is the well of a one-player game and slots 0 and 1 share the screen with two players.
    // Overlap is therefore checked within a mode, not between the two layouts.
    const std::vector<std::vector<int>> modes = {{2}, {0, 1}};
    for (const auto &slots : modes) {
        std::vector<Rect> parts;
        for (int s : slots) {
            SCOPED_TRACE(s);
            // The strips are one block high, directly above and below the well, and must be on the
            // screen too. The last of 13 rows starts 12 * 16 = 192 pixels down, so the lower strip
            // starts at 208.
            int bw = board_x_size * box_x_size, bh = board_y_size * box_y_size;
            EXPECT_TRUE(on_screen(well(s))) << well(s);
            EXPECT_TRUE(on_screen({board_left[s], board_top[s] - box_y_size, bw, box_y_size})) << "strip above";
            int below = board_top[s] + box_y_size * (board_y_size - 1) + box_y_size;
            EXPECT_TRUE(on_screen({board_left[s], below, bw, box_y_size})) << "strip below";
            EXPECT_EQ(below + box_y_size, board_top[s] + bh + box_y_size);
            EXPECT_TRUE(on_screen(preview(s))) << preview(s);
            EXPECT_TRUE(on_screen(next_label(s))) << next_label(s);
            EXPECT_FALSE(overlap(next_label(s), preview(s)));
            parts.insert(parts.end(), {well(s), preview(s), next_label(s)});
        }
        // Starting b at a + 1 compares each pair once and no part with itself: 3 pairs for one
        // player, 15 for two.
        for (size_t a = 0; a < parts.size(); a++)
            for (size_t b = a + 1; b < parts.size(); b++)
                EXPECT_FALSE(overlap(parts[a], parts[b])) << parts[a] << " and " << parts[b];
    }
}

// Even indexes of stat_x and stat_y place the labels and odd ones the values. Each must stay clear
// of the well, the preview, the NEXT label and the other status texts.
TEST_F(Gf320, OnePlayerStatusFitsBesideTheWell) {
    // Labels in font 0, values in font 1 at their widest.
    const std::vector<Rect> status = {text_at(stat_x[0], stat_y[0], "Score:"), text_at(stat_x[1], stat_y[1], "99999999"),
                                      text_at(stat_x[2], stat_y[2], "Level:"), text_at(stat_x[3], stat_y[3], "99"),
                                      text_at(stat_x[4], stat_y[4], "Blocks:"), text_at(stat_x[5], stat_y[5], "999")};
    for (size_t i = 0; i < status.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(on_screen(status[i])) << status[i];
        for (Rect other : {well(2), preview(2), next_label(2)}) EXPECT_FALSE(overlap(status[i], other)) << status[i];
        for (size_t j = i + 1; j < status.size(); j++) EXPECT_FALSE(overlap(status[i], status[j])) << j;
    }
    // text_at measures in font 0 even for the values, so the checks above hold for font 1 only as
    // long as both fonts give the same width.
    EXPECT_EQ(strpixlen("99", 1), strpixlen("99", 0)) << "both fonts measure alike";
}

TEST_F(Gf320, FontsShareMetricsAndKeepLinesNarrow) {
    for (int n = 0; n < 2; n++) {
        SCOPED_TRACE(n);
        EXPECT_EQ(font[n].first, 32);
        EXPECT_EQ(font[n].last, 126);
        // At most 10 pixels per character leaves room for 32 characters across the 320-pixel
        // screen.
        EXPECT_LE(font[n].glyph_w + font[n].gap, 10);
        EXPECT_EQ(font[n].glyph_w, font[0].glyph_w);
        EXPECT_EQ(font[n].glyph_h, font[0].glyph_h);
        EXPECT_EQ(font[n].gap, font[0].gap);
        // Character 126 is glyph 126 - 32 = 94, counted from 0. Its column is the remainder and
        // its row the quotient: on a grid of 16 columns it would be column 14 of row 5, and its
        // far edges must lie inside the font picture.
        EXPECT_LE(font[n].grid_x + font[n].cell_w * (94 % font[n].cols) + font[n].glyph_w, font[n].bmp.w);
        EXPECT_LE(font[n].grid_y + font[n].cell_h * (94 / font[n].cols) + font[n].glyph_h, font[n].bmp.h);
    }
}

// The indicator itself has to be on the screen first; then each line is placed as the menu would
// centre it and compared with the indicator's rectangle.
TEST_F(Gf320, EveryMenuLineFitsAndClearsTheDifficultyIndicator) {
    EXPECT_TRUE(on_screen(indicator())) << indicator();
    for (const Screen &sc : menu_screens())
        for (size_t k = 0; k < sc.lines.size(); k++) {
            const std::string &s = sc.lines[k];
            SCOPED_TRACE(std::string(sc.what) + ": " + s);
            int y = sc.y0 + (int)k * line_h();
            // Both fonts are tried so that a line fits whichever of the two it is drawn in.
            for (int fnt = 0; fnt < 2; fnt++) {
                Rect r = text_centred(scr_x_size / 2, y, s, fnt);
                EXPECT_LE(r.w, scr_x_size);
                EXPECT_TRUE(on_screen(r)) << r;
                EXPECT_FALSE(overlap(r, indicator())) << r;
            }
        }
}

TEST_F(Gf320, HighScoreRowsFitTheirColumns) {
    // The same start as the "top scores" heading in menu_screens. The five rows begin three lines
    // below it, so they run from one line above the middle of the screen to three lines below.
    int y0 = scr_y_size / 2 - 4 * line_h();
    const std::string name = "Wanderingstarlit_";  // a long name with the entry cursor
    for (int i = 0; i < 5; i++) {
        int y = y0 + (i + 3) * line_h();
        Rect n = text_at(ts_x0, y, name), s = text_at(ts_x1, y, "00000000");
        EXPECT_TRUE(on_screen(n)) << n;
        EXPECT_TRUE(on_screen(s)) << s;
        EXPECT_LE(n.x + n.w, ts_x1) << "names end before the scores";
        EXPECT_FALSE(overlap(s, indicator()));
        EXPECT_FALSE(overlap(n, indicator()));
    }
}

// The name entry measures names in the data set's own font: the longest name it takes, with the
// cursor after it, ends a blank before the score column; one more letter would touch the scores.
TEST_F(Gf320, TheLongestNameTheEntryTakesEndsBeforeTheScores) {
    for (char letter : {'W', 'i', '_'}) {  // a fixed-width font: every letter measures alike
        SCOPED_TRACE(letter);
        // The limit of 39 ends the search even if topten_name_fits accepted any length. n stays at
        // the last length that was accepted, since n + 1 is what gets tried.
        int n = 0;
        while (n < 39 && topten_name_fits(std::string(n + 1, letter).c_str(), 1)) n++;
        EXPECT_EQ(n, 16) << "8-pixel letters from x = 56, scores at x = 200";
        // Sixteen letters, the cursor and a blank are 18 * 8 = 144 pixels, and 56 + 144 = 200 just
        // meets the score column. With seventeen letters the end is at 208.
        Rect longest = text_at(ts_x0, 0, std::string(n, letter) + "_ ");
        Rect one_more = text_at(ts_x0, 0, std::string(n + 1, letter) + "_ ");
        EXPECT_LE(longest.x + longest.w + font[0].gap, ts_x1);
        EXPECT_GT(one_more.x + one_more.w + font[0].gap, ts_x1);
        // Without the cursor the same seventeen letters take 136 pixels and end at 192, so a name
        // refused during entry can still be shown from the table.
        EXPECT_TRUE(topten_name_fits(std::string(n + 1, letter).c_str(), 0)) << "a stored name has no cursor";
    }
}

// Messages shown in both kinds of game may be wider than the well as long as they stay on the
// screen, but WINNER, LOSER and TIE must fit inside it, because another well stands beside it.
TEST_F(Gf320, BoardMessagesStayOnScreen) {
    int bw = board_x_size * box_x_size, bh = board_y_size * box_y_size;
    struct Msg {
        const char *text;
        bool two_player_only;
    };
    for (int s = 0; s < 3; s++)
        for (Msg m : {Msg{"PAUSED", false}, Msg{"Level 99", false}, Msg{"GAME OVER", false},
                      Msg{"GAME COMPLETED", false}, Msg{"WINNER", true}, Msg{"LOSER", true}, Msg{"TIE", true}}) {
            // Slot 2 belongs to the one-player layout, where these messages have no use.
            if (m.two_player_only && s == 2) continue;
            Rect r = text_centred(board_left[s] + bw / 2, board_top[s] + bh / 2 - line_h(), m.text);
            EXPECT_TRUE(on_screen(r)) << m.text << " on slot " << s << " " << r;
            if (!m.two_player_only) continue;
            EXPECT_LE(r.w, bw) << m.text << " fits the well";
        }
}

// What a drawing call puts on a blank screen over a blank game picture: the box around it.
template <class Draw>
Rect drawn_box(Draw draw) {
    // Both buffers are zero, so anything the call copies from the game picture leaves the screen
    // blank and what remains non-zero was drawn by the call. Pixels drawn in pure black would not
    // be noticed.
    std::vector<uint16_t> screen((size_t)scr_x_size * scr_y_size, 0), picture(screen.size() + 16, 0);
    // The drawing code works on globals, so these are saved before they are pointed at the local
    // buffers.
    uint16_t *const old_vscr = vscr;
    const Bitmap old_game[2] = {bmp_game[0], bmp_game[1]};
    vscr = screen.data();
    bmp_game[0] = bmp_game[1] = Bitmap{scr_x_size, scr_y_size, picture.data(), 0xF81F};
    draw();
    // Has to happen before the function returns, as the vectors are freed then and the globals
    // would be left pointing at released memory.
    vscr = old_vscr;
    bmp_game[0] = old_game[0];
    bmp_game[1] = old_game[1];
    // The box starts inside out, so the first pixel found sets all four edges. If none is found x1
    // stays -1, which marks an empty drawing.
    int x0 = scr_x_size, y0 = scr_y_size, x1 = -1, y1 = -1;
    for (int y = 0; y < scr_y_size; y++)
        for (int x = 0; x < scr_x_size; x++)
            if (screen[(size_t)y * scr_x_size + x]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    // The found edges are inclusive, hence the + 1: columns 10 to 14 give a width of 5.
    return x1 < 0 ? Rect{0, 0, 0, 0} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The match score stands between the wells' frames, below the picture's "VS" in the middle; the
// line under a finished game keeps clear of the wells, previews and labels of both layouts.
TEST_F(Gf320, MatchScoreAndResultLineKeepClearOfTheGameScreen) {
    // Loaded does not set the pixel sizes, so they are worked out here: 80 and 208. The vertical
    // limits below use the second one.
    board_x_pix_size = board_x_size * box_x_size;
    board_y_pix_size = board_y_size * box_y_size;
    players = 2;
    match_on = 1;
    // Covers no wins, one digit and two digits; the other player gets half, rounded down, so the
    // last pass shows 99 and 49.
    for (int wins : {0, 7, 99}) {
        SCOPED_TRACE(wins);
        match_wins[0] = wins;
        match_wins[1] = wins / 2;
        Rect r = drawn_box([] { match_score_draw(0); });
        EXPECT_GT(r.w, 0);
        Rect left = well(0), right = well(1);
        EXPECT_GE(r.x, left.x + left.w) << r;
        EXPECT_LE(r.x + r.w, right.x) << r;
        // The score has to lie in the lower half of the wells: its top at least half a line below
        // their middle, its bottom no lower than their last row.
        EXPECT_GE(r.y, board_top[0] + board_y_pix_size / 2 + line_h() / 2) << "below the middle's VS " << r;
        EXPECT_LE(r.y + r.h, board_top[0] + board_y_pix_size) << r;
    }
    const std::vector<std::vector<int>> modes = {{2}, {0, 1}};
    for (int on : {0, 1}) {
        for (const auto &slots : modes) {
            SCOPED_TRACE(testing::Message() << "match " << on << " wells " << slots.size());
            players = (int)slots.size();
            match_on = on;
            Rect r = drawn_box([] { result_hint_draw(0); });
            // An empty box would pass the checks that follow, being on the screen and overlapping
            // nothing, so it has to be ruled out first.
            EXPECT_GT(r.w, 0);
            EXPECT_TRUE(on_screen(r)) << r;
            for (int sl : slots)
                for (Rect other : {well(sl), preview(sl), next_label(sl)})
                    EXPECT_FALSE(overlap(r, other)) << r << " and " << other;
        }
    }
    // Puts the globals back to a one-player game without a match, because later tests in the same
    // program share them. The checks above are non-fatal, so this is reached even when one fails.
    players = 1;
    match_on = 0;
}

TEST_F(Gf320, PauseMenuLinesFitOnTheCentredPanel) {
    Bitmap b{};
    ASSERT_EQ(pcx_load(&b, "pmenu.pcx"), 1);
    EXPECT_LT(b.w, scr_x_size);
    EXPECT_LT(b.h, scr_y_size);
    // The panel is centred from the picture's own size, so a new picture of another size moves the
    // limits with it.
    Rect panel{(scr_x_size - b.w) / 2, (scr_y_size - b.h) / 2, b.w, b.h};
    // Four lines starting two line heights above the middle are centred vertically. They must keep
    // 4 pixels from the panel's sides and 2 from its top and bottom.
    int h = line_h(), y0 = scr_y_size / 2 - 2 * h;
    const char *lines[] = {"Back to Game", "Exit to Main Menu", "Block Set:1", "Background:Yes"};
    for (int k = 0; k < 4; k++)
        for (int fnt = 0; fnt < 2; fnt++) {
            Rect r = text_centred(scr_x_size / 2, y0 + k * h, lines[k], fnt);
            EXPECT_GE(r.x, panel.x + 4) << lines[k];
            EXPECT_LE(r.x + r.w, panel.x + panel.w - 4) << lines[k];
            EXPECT_GE(r.y, panel.y + 2) << lines[k];
            EXPECT_LE(r.y + r.h, panel.y + panel.h - 2) << lines[k];
        }
    free(b.pixels);
}

TEST_F(Gf320, GameReaderAndImageMagickSeeTheSamePixels) {
    for (const std::string &name : all_pictures()) {
        SCOPED_TRACE(name);
        Bitmap b{};
        ASSERT_EQ(pcx_load(&b, name.c_str()), 1);
        std::vector<uint8_t> rgb = magick_rgb(set_dir + "/" + name);
        ASSERT_EQ(rgb.size(), (size_t)b.w * b.h * 3);
        // Mismatches are counted and checked once per picture, as a check per pixel could print
        // thousands of failures for one bad file.
        size_t differ = 0, keyed = 0;
        for (size_t i = 0; i < (size_t)b.w * b.h; i++) {
            // Reduces ImageMagick's 8 bits per colour to the 5-6-5 layout of the game by dropping
            // the low bits. Magenta (255, 0, 255) becomes 31 << 11 | 0 | 31 = 0xF81F, the
            // transparent key checked below.
            uint16_t want = (uint16_t)((rgb[i * 3] >> 3) << 11 | (rgb[i * 3 + 1] >> 2) << 5 | (rgb[i * 3 + 2] >> 3));
            differ += b.pixels[i] != want;
            keyed += b.pixels[i] == b.key;
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_EQ(b.key, 0xF81F) << "transparent magenta";
        for (const PictureSpec &fs : full_screen) {
            if (name != fs.name) continue;
            EXPECT_EQ(b.w, scr_x_size);
            EXPECT_EQ(b.h, scr_y_size);
            EXPECT_EQ(keyed, 0u) << "full-screen pictures have no transparent pixels";
        }
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (name.rfind("pa", 0) == 0) {
            EXPECT_LT(b.w, board_x_size * box_x_size) << "particles are narrower than the well";
        }
        if (name[0] == 's') {
            // The last four characters, the extension, are replaced to find the text file beside
            // the picture. Its leading number is the frame count, and the frames are stacked
            // vertically: 4 frames of 16-pixel blocks need a height of 64.
            std::vector<uint8_t> txt = read_bytes(set_dir + "/" + name.substr(0, name.size() - 4) + ".txt");
            int frames = std::atoi(std::string(txt.begin(), txt.end()).c_str());
            EXPECT_EQ(b.w, box_x_size);
            EXPECT_EQ(b.h, frames * box_y_size);
        }
        free(b.pixels);
    }
}

// The whole start-up load: video under the dummy driver, palette, pictures, blocks, particles, fonts.
TEST_F(Gf320, ScreenInitLoadsEverything) {
    for (Font &f : font) {  // screen_init loads the fonts again
        free(f.bmp.pixels);
        f.bmp.pixels = nullptr;
    }
    ASSERT_EQ(screen_init(), 1);
    for (Bitmap *b : {&bmp_game[0], &bmp_game[1], &bmp_menu, &bmp_intro}) {
        EXPECT_EQ(b->w, scr_x_size);
        EXPECT_EQ(b->h, scr_y_size);
        EXPECT_NE(b->pixels, nullptr);
    }
    EXPECT_LT(bmp_pmenu.w, scr_x_size);
    EXPECT_LT(bmp_pmenu.h, scr_y_size);
    ASSERT_NE(piece, nullptr);
    int animated = 0;
    // There are six pieces to a set, stored one set after another, so two sets give 12 entries.
    for (int i = 0; i < no_of_sets * 6; i++) {
        SCOPED_TRACE(i);
        ASSERT_GE(piece[i].frames, 1);
        ASSERT_NE(piece[i].frame_times, nullptr);
        ASSERT_NE(piece[i].pixels, nullptr);
        for (int k = 0; k < piece[i].frames; k++) EXPECT_GT(piece[i].frame_times[k], 0.0f);
        animated += piece[i].frames > 1;
        EXPECT_EQ(piece[i].key, 0xF81F);
    }
    // At least one block has to have several frames; otherwise the loading of animated blocks
    // would go untested.
    EXPECT_GT(animated, 0);
    for (int k = 0; k < no_of_particle_frames; k++) {
        EXPECT_GT(particle_frame[k].bmp.w, 0);
        EXPECT_LT(particle_frame[k].bmp.w, board_x_size * box_x_size) << k;
    }
    std::vector<uint8_t> col = read_bytes(set_dir + "/game.col");
    ASSERT_NE(mypal, nullptr);
    // The colours start after the first 8 bytes of the file, 256 entries of 3 bytes. The shift
    // turns the range 0 to 255 into 0 to 63, so 255 is expected as 63.
    for (int i = 0; i < 768; i++) EXPECT_EQ(mypal[i], col[8 + (size_t)i] >> 2) << i;
    EXPECT_EQ(font[0].glyph_h, font[1].glyph_h);
}
