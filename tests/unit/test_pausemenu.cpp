// The pause menu over the frozen game.
#include <gtest/gtest.h>
#include <cstring>
#include "bg/bg.h"
#include "support/menu_env.h"

using namespace menu_env;

namespace {

// Each test queues its input first, since pause_menu() does not return until a key or a close
// request ends the menu. What happened is then read from the globals it leaves behind: pausemenu,
// endgame, quit and the settings.
class PauseMenu : public MenuTest {
protected:
    // The base SetUp runs first, so the values set here are laid over its state. pausemenu starts
    // at 1 so that a test can see the menu set it back to 0.
    void SetUp() override {
        MenuTest::SetUp();
        pausemenu = 1;
        for (int i = 0; i < 2; i++) {
            player[i] = Player{};
            player[i].num = i;
        }
    }
};

TEST_F(PauseMenu, BackToGameLeavesTheGameRunning) {
    press(13);
    pause_menu();
    EXPECT_EQ(pausemenu, 0);
    EXPECT_EQ(endgame, 0);
    EXPECT_EQ(quit, 0);
    EXPECT_FALSE(timed_out);
}

TEST_F(PauseMenu, ExitToMainMenuEndsTheGame) {
    // One step down from the first line reaches the second, where 13 ends the game.
    press_all({274, 13});
    pause_menu();
    EXPECT_EQ(endgame, 1);
    EXPECT_EQ(pausemenu, 0);
    EXPECT_FALSE(timed_out);
}

TEST_F(PauseMenu, SelectionStopsAtBothEnds) {
    // If the up key wrapped to the last line, the down key would wrap back to Back to Game and
    // endgame would stay 0.
    press_all({273, 274, 13});  // up on the first line, then down: Exit to Main Menu
    pause_menu();
    EXPECT_EQ(endgame, 1);

    // The first half left endgame at 1, which would hide a wrong choice in the second half.
    endgame = 0;
    dbackground = 1;
    press_all({274, 274, 274, 274, 274, 276});  // down past the last line stays on Background
    press_all({273, 273, 273, 13});
    pause_menu();
    EXPECT_EQ(dbackground, 0);
    EXPECT_EQ(endgame, 0);
    EXPECT_FALSE(timed_out);
}

// One key press on one line: line is the number of steps down from the top, value points to the
// global that the line changes, and want is its value after key.
struct SettingCase {
    int line;
    int *value;
    int start, key, want;
};

TEST_F(PauseMenu, BlockSetAndBackgroundLines) {
    // setn stays within 0 to 2 and dbackground within 0 to 1: a key that would pass a limit leaves
    // the value alone. 13 changes neither setting.
    const SettingCase cases[] = {
        {2, &setn, 0, 276, 0},        {2, &setn, 0, 275, 1},        {2, &setn, 2, 275, 2},
        {2, &setn, 2, 276, 1},        {3, &dbackground, 1, 276, 0}, {3, &dbackground, 0, 275, 1},
        {3, &dbackground, 1, 275, 1}, {3, &dbackground, 0, 13, 0},  {2, &setn, 1, 13, 1},
    };
    for (const SettingCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " " << c.start << " " << c.key);
        // The close request of the previous case left quit at 1.
        quit = 0;
        *c.value = c.start;
        // A nonzero mark, so that the reset to 0 can be seen even when setn itself does not
        // change.
        p_curframe[2] = 9;
        for (int i = 0; i < c.line; i++) press(274);
        press(c.key);
        // None of the keys tried on these two lines leaves the menu, so a close request has to end
        // it.
        push_quit();
        pause_menu();
        EXPECT_EQ(*c.value, c.want);
        EXPECT_EQ(pausemenu, 0);
        EXPECT_EQ(endgame, 0);
        if (c.line == 2 && c.key != 13) {
            EXPECT_EQ(p_curframe[2], 0);  // frames checked also at the limits
        }
    }
}

TEST_F(PauseMenu, LeftAndRightOnTheFirstLinesDoNothing) {
    // setn starts in the middle of its range, so a step in either direction would show.
    setn = 1;
    dbackground = 1;
    press_all({276, 275, 274, 276, 275, 273, 13});
    pause_menu();
    EXPECT_EQ(setn, 1);
    EXPECT_EQ(dbackground, 1);
    EXPECT_EQ(endgame, 0);
    EXPECT_FALSE(timed_out);
}

// Escape, which opened the menu, and P go back to the game from any line, changing nothing.
TEST_F(PauseMenu, EscapeAndPGoBackToTheGameFromAnyLine) {
    // The cast gives both list elements the type int, which the deduced list type needs.
    for (int key : {27, (int)'p'})
        for (int line = 0; line < 4; line++) {
            SCOPED_TRACE(testing::Message() << key << " on line " << line);
            pausemenu = 1;
            setn = 1;
            dbackground = 1;
            for (int i = 0; i < line; i++) press(274);
            press(key);
            // This key waits behind the one that closes the menu and must still be unread
            // afterwards.
            press('z');
            pause_menu();
            EXPECT_FALSE(timed_out);
            EXPECT_EQ(pausemenu, 0);
            EXPECT_EQ(endgame, 0);
            EXPECT_EQ(quit, 0);
            EXPECT_EQ(setn, 1);
            EXPECT_EQ(dbackground, 1);
            EXPECT_EQ(key_get_press(), 'z');  // the menu ended in the frame of the key
        }
}

TEST_F(PauseMenu, NeverTimesOut) {
    // No key is queued before clock reading 1500, so the menu has to stay open until then by
    // itself.
    step_clock::at(1500, [] { press(13); });
    pause_menu();
    EXPECT_FALSE(timed_out);
    EXPECT_GE(step_clock::readings, 1500);
    EXPECT_EQ(pausemenu, 0);
}

TEST_F(PauseMenu, CloseRequestEndsIt) {
    // A close request sets quit and also clears pausemenu, with no key pressed.
    push_quit();
    pause_menu();
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(pausemenu, 0);
}

TEST_F(PauseMenu, CountsOnlyDrawnFrames) {
    // The same seven keys are handled in both cases, but the larger clock step leaves a single
    // counted frame: dispframenum goes from 10 to 17 with step 20000 and to 11 with step 40000.
    const struct {
        long step;
        int frames;
    } cases[] = {{20000, 7}, {40000, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        step_clock::install(c.step);
        dispframenum = 10;
        press_all({274, 274, 274, 273, 273, 273, 13});
        pause_menu();
        EXPECT_FALSE(timed_out);
        EXPECT_EQ(dispframenum, 10 + c.frames);
    }
}

TEST_F(PauseMenu, BackgroundMovesBehindTheMenuOnceItHasStarted) {
    const size_t n = (size_t)board_x_pix_size * board_y_pix_size;
    // The background moves only when it is switched on and no start frames are left; each of the
    // other two cases breaks one of these conditions.
    const struct {
        int dbg, frames_left;
        bool moves;
    } cases[] = {{1, 0, true}, {1, 500, false}, {0, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dbg << " " << c.frames_left);
        quit = 0;
        bg_init(1);  // clears the buffer
        dbackground = c.dbg;
        bgnumframes = c.frames_left;
        // The reading count carries on from case to case, so the key is timed relative to it. The
        // 30 readings in between give the background time to move.
        step_clock::at(step_clock::readings + 30, [] { press(13); });
        pause_menu();
        bg_done();
        bool moved = false;
        // The buffer was cleared before the menu ran, so one nonzero pixel is enough to prove
        // movement.
        for (size_t i = 0; i < n; i++) moved |= bground[i] != 0;
        EXPECT_EQ(moved, c.moves);
        EXPECT_EQ(bgnumframes, c.frames_left);  // the black start is not counted down here
    }
}

TEST_F(PauseMenu, DrawsThePanelOverTheFrozenGame) {
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        players = n;
        // A tiny clip rectangle shows that the drawing sets the clip back to the full screen by
        // itself.
        clip_x0 = clip_y0 = 5;
        clip_x1 = clip_y1 = 6;
        pause_menu_draw(2);
        EXPECT_EQ(clip_x0, 0);
        EXPECT_EQ(clip_y0, 0);
        EXPECT_EQ(clip_x1, scr_x_size - 1);
        EXPECT_EQ(clip_y1, scr_y_size - 1);
        // the panel is centred: 120 x 60 at (100, 90)
        EXPECT_EQ(count_in_rect(panel_colour, 100, 90, 120, 60) + count_in_rect(font0_colour, 100, 90, 120, 60) +
                      count_in_rect(font1_colour, 100, 90, 120, 60),
                  120 * 60);
        EXPECT_EQ(count_in_rect(panel_colour, 0, 0, 320, 90), 0);
        // the game picture of this number of players lies around it
        EXPECT_EQ(vscr[scr_x_size * scr_y_size - 1], game_colour + n - 1);
        // wells are black while the background is still starting
        const int slot = n == 1 ? 2 : 0;
        EXPECT_EQ(vscr[(board_top[slot] + 1) * scr_x_size + board_left[slot] + 1], 0);
        // four lines from 120 - 20, the selected one in font 1
        const char *const lines[4] = {"Back to Game", "Exit to Main Menu", "Block Set:0", "Background:Yes"};
        for (int k = 0; k < 4; k++) {
            // A character fills 80 pixels of its font's colour, spaces included: "Back to Game"
            // has 12 characters and gives 960.
            const int glyphs = (int)strlen(lines[k]) * 80;
            EXPECT_EQ(count_in_rows(k == 2 ? font1_colour : font0_colour, 100 + 10 * k, 10), glyphs) << k;
        }
        EXPECT_EQ(count_in_rows(box_colour(0, 1), 0, scr_y_size), 0);  // no difficulty indicator
    }
}

}  // namespace
