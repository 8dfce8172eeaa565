// The options screen, the key lists and the key prompt.
#include <gtest/gtest.h>
#include <vector>
#include <cstdio>
#include <string>
#include "cpu/cpu.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "sound/sound.h"
#include "support/menu_env.h"
#include "support/test_home.h"
#include "util/settings_file.h"

using namespace menu_env;

namespace {

class Options : public MenuTest {};

struct StepCase {
    int line;
    int *value;
    int start;
    int key;
    int want;
};

TEST_F(Options, LeftAndRightStayWithinEachLinesRange) {
    const StepCase cases[] = {
        {0, &piecetypes, 5, 276, 4},    {0, &piecetypes, 5, 275, 6},    {0, &piecetypes, 4, 276, 4},
        {0, &piecetypes, 6, 275, 6},    {0, &piecetypes, 7, 276, 6},    {0, &piecetypes, 7, 275, 7},
        {0, &piecetypes, 3, 275, 4},    {0, &piecetypes, 3, 276, 3},    {1, &startinglevel, 5, 276, 4},
        {1, &startinglevel, 5, 275, 6}, {1, &startinglevel, 1, 276, 1}, {1, &startinglevel, 10, 275, 10},
        {1, &startinglevel, 0, 276, 0}, {1, &startinglevel, 12, 276, 11}, {2, &setn, 1, 276, 0},
        {2, &setn, 1, 275, 2},          {2, &setn, 0, 276, 0},          {2, &setn, 2, 275, 2},
        {3, &dbackground, 1, 276, 0},   {3, &dbackground, 0, 275, 1},   {3, &dbackground, 0, 276, 0},
        {3, &dbackground, 5, 275, 1},   {4, &showintro, 0, 275, 1},     {4, &showintro, 1, 276, 0},
        {4, &showintro, 1, 275, 1},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " from " << c.start << " key " << c.key);
        quit = 0;
        step_clock::install(20000);
        *c.value = c.start;
        for (int i = 0; i < c.line; i++) press(274);
        press(c.key);
        push_quit();
        options();
        EXPECT_EQ(*c.value, c.want);
    }
}

TEST_F(Options, BlockSetStepsAlwaysCheckTheAnimationFrames) {
    for (int key : {276, 275}) {
        SCOPED_TRACE(key);
        quit = 0;
        setn = key == 276 ? 0 : sets - 1;
        p_curframe[0] = 5;  // out of range for the one-frame sets
        press_all({274, 274, key});
        push_quit();
        options();
        EXPECT_EQ(setn, key == 276 ? 0 : sets - 1);
        EXPECT_EQ(p_curframe[0], 0);
    }
}

TEST_F(Options, ReturnActsOnlyOnTheLastThreeLines) {
    piecetypes = 5;
    startinglevel = 3;
    setn = 1;
    dbackground = 1;
    showintro = 0;
    for (int line = 0; line < 5; line++) {
        press(13);
        press(274);
    }
    press_all({274, 274, 274, 13});  // past More Options: Return to Main Menu
    options();
    EXPECT_EQ(quit, 0);
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(piecetypes, 5);
    EXPECT_EQ(startinglevel, 3);
    EXPECT_EQ(setn, 1);
    EXPECT_EQ(dbackground, 1);
    EXPECT_EQ(showintro, 0);
}

TEST_F(Options, SelectionStopsAtBothEnds) {
    piecetypes = 5;
    press_all({273, 275});  // still on Difficulty
    for (int i = 0; i < 10; i++) press(274);
    press(13);  // Return to Main Menu
    options();
    EXPECT_EQ(piecetypes, 6);
    EXPECT_EQ(quit, 0);
    EXPECT_FALSE(timed_out);
}

TEST_F(Options, RedefinesKeysOfBothPlayers) {
    key_right[0] = 275;
    key_drop[1] = 'q';
    press_all({274, 274, 274, 274, 274, 13});  // Redefine P1 keys
    press_all({274, 13, 'x'});                   // Move piece right := x
    press_all({274, 274, 274, 274, 13});         // Return to Options Menu
    press_all({274, 13});                        // Redefine P2 keys
    press_all({274, 274, 274, 274, 13, 273});    // Drop piece := up arrow
    press_all({274, 13});                        // Return to Options Menu
    press_all({274, 274, 13});                   // past More Options: Return to Main Menu
    options();
    EXPECT_EQ(quit, 0);
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(key_right[0], 'x');
    EXPECT_EQ(key_drop[1], 273);
    EXPECT_EQ(key_left[0], 276);
}

TEST_F(Options, KeyListSelectionStopsAtBothEnds) {
    key_left[1] = 'a';
    press_all({273, 13, 'z'});  // up on the first line: still Move piece left
    for (int i = 0; i < 8; i++) press(274);
    press(13);
    redefinekeys(1);
    EXPECT_EQ(quit, 0);
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(key_left[1], 'z');
}

TEST_F(Options, IdleShowsTheTableThenTheSameLine) {
    startinglevel = 5;
    piecetypes = 5;
    press(274);                                     // Starting Level
    step_clock::at(600, [] { press(275); });        // ends the table, does nothing else
    step_clock::at(650, [] { press_all({276, 274, 274, 274, 274, 274, 274, 274, 13}); });
    options();
    EXPECT_EQ(quit, 0);
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(startinglevel, 4);
    EXPECT_EQ(piecetypes, 5);
}

class KeyPrompt : public MenuTest {};

TEST_F(KeyPrompt, StoresTheFirstKeyPressed) {
    int slot = 276;
    press_all({273, 'b'});
    redefinekey(&slot);
    EXPECT_EQ(slot, 273);
    EXPECT_EQ(key_get_press(), 'b');  // the prompt ended with the frame of its key

    step_clock::install(5000);  // several presses in one frame: only the first counts
    press_all({'m', 'n'});
    redefinekey(&slot);
    EXPECT_EQ(slot, 'm');
}

TEST_F(KeyPrompt, EscapeAndReturnAreBoundOnlyWhenPressedTwice) {
    const struct {
        std::vector<int> keys;
        int slot;  // 0: still waiting when the keys ran out, the slot unchanged
    } cases[] = {
        {{27, 27}, 27},
        {{13, 13}, 13},
        {{27, 'a'}, 'a'},         // another key after a single Escape is bound at once
        {{13, 276}, 276},
        {{27, 13, 13}, 13},       // Return after Escape starts its own confirmation
        {{27, 13, 27}, 0},
        {{27}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        quit = 0;
        timed_out = false;
        step_clock::install(20000);
        int slot = 303;
        for (int k : c.keys) press(k);
        if (c.slot) press('z');
        safety_reading = 300;
        redefinekey(&slot, "Move left");
        EXPECT_EQ(slot, c.slot ? c.slot : 303);
        EXPECT_EQ(timed_out, c.slot == 0);  // still waiting: ended by the safety net
        if (c.slot) {
            EXPECT_EQ(key_get_press(), 'z');  // the prompt ended in the frame of its key
        }
    }
}

TEST_F(KeyPrompt, TwentySecondsWithoutAKeyLeaveTheSlot) {
    int slot = 303;
    redefinekey(&slot);
    EXPECT_EQ(slot, 303);
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(step_clock::readings, 1001);  // past 20 s, and no high-score table at 10 s
    EXPECT_EQ(quit, 0);
}

TEST_F(KeyPrompt, CloseRequestLeavesTheSlot) {
    int slot = 303;
    push_quit();
    redefinekey(&slot);
    EXPECT_EQ(slot, 303);
    EXPECT_EQ(quit, 1);
}

class OptionsDrawing : public MenuTest {};

// Solid 8 x 10 glyphs: a line of n characters covers n * 80 pixels.
int glyphs_in_line(uint16_t colour, int y) { return count_in_rows(colour, y, 10) / 80; }

TEST_F(OptionsDrawing, LinesShowTheSettings) {
    const int y0 = 120 - 40;
    piecetypes = 6;
    startinglevel = 10;
    setn = 2;
    dbackground = 0;
    showintro = 1;
    options_draw(3);
    const int want[9] = {15 /* Difficulty:Hard */, 17 /* Starting Level:10 */, 11 /* Block Set:2 */,
                         13 /* Background:No */,  9 /* Intro:Yes */,          16, 16,
                         12 /* More Options */,   19};
    for (int k = 0; k < 9; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(glyphs_in_line(k == 3 ? font1_colour : font0_colour, y0 + 10 * k), want[k]);
        EXPECT_EQ(glyphs_in_line(k == 3 ? font0_colour : font1_colour, y0 + 10 * k), 0);
    }
    const struct {
        int types, glyphs;
    } difficulty[] = {{4, 15}, {5, 17}, {7, 11}, {3, 11}};
    for (const auto &d : difficulty) {
        piecetypes = d.types;
        options_draw(0);
        EXPECT_EQ(glyphs_in_line(font1_colour, y0), d.glyphs) << d.types;
    }
}

TEST_F(OptionsDrawing, MoreOptionsShowsItsSettingsAndTheWayBack) {
    sound_set_volume(0);
    pause_on_focus_loss = 1;
    auto_repeat = 0;
    settings_file_load(nullptr);
    gfx_set_scale(1);
    constexpr int lines = 8;
    more_options_draw(lines - 1);
    const int y0 = 120 - lines * 10 / 2;  // centred
    EXPECT_EQ(glyphs_in_line(font0_colour, y0), 9);            // Sound:Off
    EXPECT_EQ(glyphs_in_line(font0_colour, y0 + 10), 23);      // Pause on focus loss:Yes
    EXPECT_EQ(glyphs_in_line(font0_colour, y0 + 20), 19);      // CPU strength:Normal
    EXPECT_EQ(glyphs_in_line(font0_colour, y0 + 30), 14);      // Window size:1x
    EXPECT_EQ(glyphs_in_line(font0_colour, y0 + 40), 14);      // Auto-repeat:No
    EXPECT_EQ(glyphs_in_line(font0_colour, y0 + 50), 15);      // Redefine P1 pad
    EXPECT_EQ(glyphs_in_line(font0_colour, y0 + 60), 15);      // Redefine P2 pad
    EXPECT_EQ(glyphs_in_line(font1_colour, y0 + 10 * (lines - 1)), 22);  // Return to Options Menu, chosen
    sound_set_volume(sound_volume_full);
    pause_on_focus_loss = 0;
    auto_repeat = 1;
    more_options_draw(0);
    EXPECT_EQ(glyphs_in_line(font1_colour, y0), 10);           // Sound:Full
    EXPECT_EQ(glyphs_in_line(font0_colour, y0 + 10), 22);      // Pause on focus loss:No
    EXPECT_EQ(glyphs_in_line(font0_colour, y0 + 40), 15);      // Auto-repeat:Yes
    pause_on_focus_loss = 1;
    auto_repeat = 0;
    const struct {
        int strength, glyphs;
    } strengths[] = {{cpu_easy, 17}, {cpu_normal, 19}, {cpu_hard, 17}};
    for (const auto &c : strengths) {
        cpu_strength_set(c.strength);
        more_options_draw(2);
        EXPECT_EQ(glyphs_in_line(font1_colour, y0 + 20), c.glyphs) << c.strength;
    }
    settings_file_load(nullptr);
}

TEST_F(OptionsDrawing, KeyListShowsKeyNames) {
    key_left[1] = 276;         // "Move piece left:left arrow"
    key_right[1] = 'd';        // "Move piece right:d"
    key_shift_up[1] = 271;     // "Shift piece up:keypad return"
    key_shift_down[1] = 19;    // "Shift piece down:unknown(19)"
    key_drop[1] = 303;         // "Drop piece:right shft"
    rdks_draw(5, 1);
    const int y0 = 120 - 30;
    const int want[6] = {26, 18, 28, 28, 21, 22};
    for (int k = 0; k < 6; k++)
        EXPECT_EQ(glyphs_in_line(k == 5 ? font1_colour : font0_colour, y0 + 10 * k), want[k]) << k;
}

TEST_F(OptionsDrawing, PromptNamesTheActionAndExplainsTheSecondPress) {
    const int y = 120 - 5;
    const struct {
        int pending;
        int below[2];  // glyphs on the two lines under the prompt, a line apart
    } cases[] = {
        {0, {27, 23}},           // "Escape and Return are bound" / "only when pressed twice"
        {27, {29, 0}},           // "Press Escape again to bind it"
        {13, {29, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pending);
        rdk_draw("Move right", c.pending);
        EXPECT_EQ(glyphs_in_line(font1_colour, y - 20), 10);  // the action, highlighted
        EXPECT_EQ(count_in_rect(font1_colour, 160 - 44, y - 20, 89, 10), 10 * 80);  // centred: 89 wide
        EXPECT_EQ(glyphs_in_line(font0_colour, y), 28);
        EXPECT_EQ(count_in_rows(font0_colour, y - 10, 10) + count_in_rows(font0_colour, y + 10, 10), 0);
        EXPECT_EQ(glyphs_in_line(font0_colour, y + 20), c.below[0]);
        EXPECT_EQ(glyphs_in_line(font0_colour, y + 30), c.below[1]);
        EXPECT_EQ(count_in_rows(font1_colour, y - 10, scr_y_size - (y - 10)), 0);
    }
}

TEST_F(KeyPrompt, TheKeyListNamesTheActionOnThePrompt) {
    // The fourth line of player 2's list: the prompt is drawn for "Shift down".
    step_clock::at(20, [] {
        EXPECT_EQ(glyphs_in_line(font1_colour, 120 - 5 - 20), 10);
        press('k');
    });
    press_all({274, 274, 274, 13});
    step_clock::at(40, [] { press_all({274, 274, 13}); });  // leaves the list
    redefinekeys(1);
    EXPECT_EQ(key_shift_down[1], 'k');
    EXPECT_FALSE(timed_out);
}

TEST_F(OptionsDrawing, PadListShowsButtonNumbersFromOne) {
    pads_defaults();
    pad_button[1][pad_pause] = 11;
    rdps_draw(4, 1);
    const int y0 = 120 - 25;
    // Drop piece:button 1, Pause:button 12, Pause menu:button 7, Return:button 1, and the way back
    const int want[5] = {19, 15, 19, 15, 22};
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(glyphs_in_line(k == 4 ? font1_colour : font0_colour, y0 + 10 * k), want[k]) << k;
    pads_defaults();
}

TEST_F(OptionsDrawing, PromptIsCentred) {
    rdk_draw();
    EXPECT_EQ(glyphs_in_line(font0_colour, 120 - 5), 28);
    rdp_draw();
    EXPECT_EQ(glyphs_in_line(font0_colour, 120 - 5), 31);  // Please press the desired button
    EXPECT_EQ(count_in_rows(font1_colour, 0, scr_y_size), 0);
    EXPECT_EQ(count_in_rect(box_colour(0, 1), diffx - 40, diffy, 16, 16), 256);  // 5 boxes from diffx - 40
}

}  // namespace

// From any line of More Options: down past the last line, Return, then the same in Options.
void options_leave_more_and_main() {
    for (int i = 0; i < 20; i++) press(274);
    press(13);
    press(274);
    press(274);
    press(13);
}

class MoreOptions : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        settings_file_load((test_home() + "/glyphfall.settings").c_str());
        sound_set_volume(sound_volume_full);
    }
    void TearDown() override {
        settings_file_load(nullptr);
        sound_set_volume(sound_volume_full);
        MenuTest::TearDown();
    }
};

TEST_F(MoreOptions, SoundStepsBetweenOffAndFullAndIsKeptForSaving) {
    press_all({274, 274, 274, 274, 274, 274, 274, 13});  // More Options
    press_all({276, 276});                                // Sound: 2
    options_leave_more_and_main();
    options();
    EXPECT_EQ(quit, 0);
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(sound_get_volume(), 2);
    EXPECT_EQ(settings_file_get_int("sound_volume", -1, 0, 4), 2);

    for (int i = 0; i < 7; i++) press(274);
    press(13);
    for (int i = 0; i < 6; i++) press(276);  // stops at Off
    press(275);
    press(275);  // Off -> 1 -> 2
    for (int i = 0; i < 5; i++) press(276);  // back to Off
    options_leave_more_and_main();
    options();
    EXPECT_EQ(sound_get_volume(), 0);
    EXPECT_EQ(settings_file_get_int("sound_volume", -1, 0, 4), 0);
}

// The first line of a file, with its newline; "" when there is none.
std::string first_line(const std::string &path) {
    FILE *f = fopen(path.c_str(), "r");
    if (!f) return "";
    char line[64] = "";
    if (!fgets(line, sizeof line, f)) line[0] = 0;
    fclose(f);
    return line;
}

// "CPU strength" steps between Easy and Hard and goes to the settings file, not to the nine-line
// configuration.
TEST_F(MoreOptions, CpuStrengthStepsWithinItsRangeAndIsSaved) {
    const struct {
        int start, key, want;
    } cases[] = {
        {cpu_normal, KEY_RIGHT, cpu_hard}, {cpu_hard, KEY_RIGHT, cpu_hard},  {cpu_normal, KEY_LEFT, cpu_easy},
        {cpu_easy, KEY_LEFT, cpu_easy},    {cpu_easy, KEY_RIGHT, cpu_normal},
    };
    const std::string file = test_home() + "/glyphfall.settings";
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " key " << c.key);
        step_clock::install(20000);
        remove(file.c_str());
        settings_file_load(file.c_str());
        cpu_strength_set(c.start);
        for (int i = 0; i < 7; i++) press(KEY_DOWN);
        press_all({KEY_RETURN, KEY_DOWN, KEY_DOWN, c.key});  // More Options, CPU strength
        options_leave_more_and_main();
        options();
        EXPECT_FALSE(timed_out);
        EXPECT_EQ(cpu_strength_get(), c.want);
        EXPECT_EQ(sound_get_volume(), sound_volume_full);
        ASSERT_NE(settings_file_save(), 0);
        settings_file_load(file.c_str());  // read back from the file
        EXPECT_EQ(cpu_strength_get(), c.want);
        EXPECT_EQ(first_line(file), "cpu_strength " + std::to_string(c.want) + "\n");
    }
}

// "Auto-repeat" is off until switched on; right switches it on, left off, and it is kept in the
// settings file, read back by the next run.
TEST_F(MoreOptions, AutoRepeatSwitchesAndIsSaved) {
    const struct {
        int start, key, want;
    } cases[] = {{0, KEY_RIGHT, 1}, {1, KEY_RIGHT, 1}, {1, KEY_LEFT, 0}, {0, KEY_LEFT, 0}};
    const std::string file = test_home() + "/glyphfall.settings";
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " key " << c.key);
        step_clock::install(20000);
        remove(file.c_str());
        settings_file_load(file.c_str());
        EXPECT_EQ(settings_file_get_int("auto_repeat", -1, 0, 1), -1);
        auto_repeat = c.start;
        for (int i = 0; i < 7; i++) press(KEY_DOWN);
        press_all({KEY_RETURN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, c.key});  // More Options, Auto-repeat
        options_leave_more_and_main();
        options();
        EXPECT_FALSE(timed_out);
        EXPECT_EQ(auto_repeat, c.want);
        ASSERT_NE(settings_file_save(), 0);
        settings_file_load(file.c_str());
        EXPECT_EQ(settings_file_get_int("auto_repeat", -1, 0, 1), c.want);
        EXPECT_EQ(first_line(file), "auto_repeat " + std::to_string(c.want) + "\n");
    }
    auto_repeat = 0;
}

// "Window size" steps through 1x to 4x and stops at both ends; the display follows at once.
TEST_F(MoreOptions, WindowSizeStepsThroughTheScales) {
    const struct {
        int start, key, want;
    } cases[] = {{1, KEY_RIGHT, 2}, {3, KEY_RIGHT, 4}, {4, KEY_RIGHT, 4}, {4, KEY_LEFT, 3}, {1, KEY_LEFT, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " key " << c.key);
        step_clock::install(20000);
        gfx_set_scale(c.start);
        for (int i = 0; i < 7; i++) press(KEY_DOWN);
        press_all({KEY_RETURN, KEY_DOWN, KEY_DOWN, KEY_DOWN, c.key});  // More Options, Window size
        options_leave_more_and_main();
        options();
        EXPECT_FALSE(timed_out);
        EXPECT_EQ(gfx_get_scale(), c.want);
        DisplayInfo d = {};
        ASSERT_EQ(gfx_display_info(&d), 1);
        EXPECT_EQ(d.w, c.want * scr_x_size);
    }
    gfx_set_scale(1);
}

void push_pad_button(int pad, int button) {
    SDL_Event e = {};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = (Uint8)pad;
    e.jbutton.button = (Uint8)button;
    e.jbutton.state = SDL_PRESSED;
    SDL_PushEvent(&e);
}

// More Options, "Redefine P<n> pad", line 0..3 of the pad's list: the prompt is up.
void open_pad_prompt(int pad, int line) {
    for (int i = 0; i < 7; i++) press(KEY_DOWN);
    press(KEY_RETURN);
    for (int i = 0; i < 5 + pad; i++) press(KEY_DOWN);
    press(KEY_RETURN);
    for (int i = 0; i < line; i++) press(KEY_DOWN);
    press(KEY_RETURN);
}

// Out of the pad's list and More Options, then out of Options.
void leave_pad_list() {
    for (int i = 0; i < 5; i++) press(KEY_DOWN);
    press(KEY_RETURN);
    options_leave_more_and_main();
}

// "Redefine P1/P2 pad": the prompt takes the next button of that pad, not of the other one; a key
// leaves the button as it was; the new button is kept for the settings file.
TEST_F(MoreOptions, RedefinePadTakesTheNextButtonOfThatPad) {
    const struct {
        const char *name;
        int pad, line, press_pad, press_button;  // press_pad -1: a key instead of a button
        int want;
    } cases[] = {
        {"P1 drop", 0, 0, 0, 3, 3},
        {"P2 pause menu", 1, 2, 1, 9, 9},
        {"P2 return, the other pad ignored", 1, 3, 0, 5, 0},
        {"P1 pause, a key leaves it", 0, 1, -1, 0, 7},
    };
    const std::string file = test_home() + "/glyphfall.settings";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        step_clock::install(20000);
        remove(file.c_str());
        settings_file_load(file.c_str());
        pads_defaults();
        open_pad_prompt(c.pad, c.line);
        if (c.press_pad >= 0)
            push_pad_button(c.press_pad, c.press_button);
        else
            press('x');
        if (c.press_pad >= 0 && c.press_pad != c.pad) press('x');  // the prompt still waits: a key ends it
        leave_pad_list();
        options();
        EXPECT_FALSE(timed_out);
        EXPECT_EQ(pad_button[c.pad][c.line], c.want);
        pads_defaults();
        pads_load();  // what the settings file will get
        EXPECT_EQ(pad_button[c.pad][c.line], c.want);
        const int defaults[pad_action_count] = {0, 7, 6, 0};
        EXPECT_EQ(pad_button[1 - c.pad][c.line], defaults[c.line]);  // the other pad keeps its own
    }
    pads_defaults();
}

// Twenty seconds without a button or a key leave the prompt and the button; the list then takes
// the keys again.
TEST_F(MoreOptions, PadPromptGivesUpAfterTwentySeconds) {
    pads_defaults();
    press(KEY_RETURN);  // the list's first line: the prompt for the drop button
    const auto safety = step_clock::every_reading;
    step_clock::every_reading = [&](long r) {
        safety(r);
        if (r != 1100) return;
        for (int i = 0; i < 4; i++) press(KEY_DOWN);
        press(KEY_RETURN);
    };
    redefinepad(0);
    EXPECT_FALSE(timed_out);
    EXPECT_GT(step_clock::readings, 1100);
    EXPECT_EQ(pad_button[0][pad_drop], 0);
}
