// Gamepads: SDL joystick events (sticks, hats, buttons) through the real input code to key events.
#include <gtest/gtest.h>
#include <SDL.h>
#include <string>
#include <vector>
#include "game/game.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "support/test_home.h"
#include "util/settings_file.h"

namespace {

struct Reported {
    int key, pressed;
    bool operator==(const Reported &o) const { return key == o.key && pressed == o.pressed; }
};
std::ostream &operator<<(std::ostream &os, const Reported &r) {
    return os << "{" << r.key << (r.pressed ? " down}" : " up}");
}

void push_axis(int pad, int axis, int value) {
    SDL_Event e = {};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.which = (Uint8)pad;
    e.jaxis.axis = (Uint8)axis;
    e.jaxis.value = (Sint16)value;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void push_hat(int pad, int hat, int value) {
    SDL_Event e = {};
    e.type = SDL_JOYHATMOTION;
    e.jhat.which = (Uint8)pad;
    e.jhat.hat = (Uint8)hat;
    e.jhat.value = (Uint8)value;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void push_button(int pad, int button, int down) {
    SDL_Event e = {};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.which = (Uint8)pad;
    e.jbutton.button = (Uint8)button;
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

std::vector<Reported> read_all() {
    std::vector<Reported> got;
    for (int key, pressed; key_get(&key, &pressed);) got.push_back({key, pressed});
    return got;
}

class Pads : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        settings_defaults();  // P1 arrows and right Shift, P2 a d w s and q
        pads_defaults();
        quit = 0;
        ASSERT_EQ(input_init(nullptr), 1);
    }
    void TearDown() override {
        pad_game_keys(0);
        input_handheld_buttons(0);
        SDL_Quit();
    }
};

// One step of a script: a joystick event, or a switch between the menus' keys and the game's.
struct Step {
    enum Kind { AXIS, HAT, DOWN, UP, GAME, MENU } kind;
    int pad = 0, index = 0, value = 0;
};
struct PadCase {
    const char *name;
    std::vector<Step> steps;
    std::vector<Reported> reported;
};
void PrintTo(const PadCase &c, std::ostream *os) { *os << c.name; }

class PadEvents : public Pads, public testing::WithParamInterface<PadCase> {};

TEST_P(PadEvents, GiveTheseKeys) {
    std::vector<Reported> got;
    for (const Step &s : GetParam().steps) {
        switch (s.kind) {
        case Step::AXIS: push_axis(s.pad, s.index, s.value); break;
        case Step::HAT: push_hat(s.pad, s.index, s.value); break;
        case Step::DOWN: push_button(s.pad, s.index, 1); break;
        case Step::UP: push_button(s.pad, s.index, 0); break;
        case Step::GAME:
        case Step::MENU:
            for (const Reported &r : read_all()) got.push_back(r);  // read with the old keys
            pad_game_keys(s.kind == Step::GAME);
            break;
        }
    }
    for (const Reported &r : read_all()) got.push_back(r);
    EXPECT_EQ(got, GetParam().reported);
}

using S = Step;
constexpr int L = KEY_LEFT, R = KEY_RIGHT, U = KEY_UP, D = KEY_DOWN;

INSTANTIATE_TEST_SUITE_P(Sticks, PadEvents, testing::Values(
    PadCase{"left_past_the_dead_zone", {{S::AXIS, 0, 0, -20000}, {S::AXIS, 0, 0, 0}}, {{L, 1}, {L, 0}}},
    PadCase{"small_moves_give_nothing",
            {{S::AXIS, 0, 0, 8000}, {S::AXIS, 0, 1, -16383}, {S::AXIS, 0, 0, -12000}, {S::AXIS, 0, 0, 0}}, {}},
    // A stick pushed further and further, or shaking, is one press: no storm of repeats.
    PadCase{"one_press_while_held",
            {{S::AXIS, 0, 0, 17000}, {S::AXIS, 0, 0, 20000}, {S::AXIS, 0, 0, 32767}, {S::AXIS, 0, 0, 12000},
             {S::AXIS, 0, 0, 30000}, {S::AXIS, 0, 0, 16384}, {S::AXIS, 0, 0, 8191}},
            {{R, 1}, {R, 0}}},
    PadCase{"back_from_the_far_side_at_once",
            {{S::AXIS, 0, 1, -32768}, {S::AXIS, 0, 1, 32767}, {S::AXIS, 0, 1, 100}}, {{U, 1}, {U, 0}, {D, 1}, {D, 0}}},
    PadCase{"second_stick_and_triggers_give_nothing",
            {{S::AXIS, 0, 2, -32768}, {S::AXIS, 0, 3, 32767}, {S::AXIS, 0, 5, -32768}, {S::AXIS, 0, 4, 0}}, {}},
    PadCase{"game_keys_are_the_players",
            {{S::GAME}, {S::AXIS, 0, 0, -32768}, {S::AXIS, 1, 0, -32768}, {S::AXIS, 1, 1, 32767}, {S::AXIS, 1, 0, 0}},
            {{L, 1}, {'a', 1}, {'s', 1}, {'a', 0}}},
    PadCase{"third_pad_plays_nobody", {{S::AXIS, 2, 0, -32768}, {S::HAT, 2, 0, SDL_HAT_UP}, {S::DOWN, 2, 0}}, {}}),
    [](const testing::TestParamInfo<PadCase> &i) { return std::string(i.param.name); });

// The stick's two marks, each side of them by one: a press from 16384 out, a release inside 8192.
INSTANTIATE_TEST_SUITE_P(StickMarks, PadEvents, testing::Values(
    PadCase{"right_short_of_the_press", {{S::AXIS, 0, 0, 16383}}, {}},
    PadCase{"right_at_the_press", {{S::AXIS, 0, 0, 16384}}, {{R, 1}}},
    PadCase{"left_short_of_the_press", {{S::AXIS, 0, 0, -16383}}, {}},
    PadCase{"left_at_the_press", {{S::AXIS, 0, 0, -16384}}, {{L, 1}}},
    PadCase{"down_short_of_the_press", {{S::AXIS, 0, 1, 16383}}, {}},
    PadCase{"down_at_the_press", {{S::AXIS, 0, 1, 16384}}, {{D, 1}}},
    PadCase{"up_at_the_press", {{S::AXIS, 0, 1, -16384}}, {{U, 1}}},
    PadCase{"right_held_at_the_release", {{S::AXIS, 0, 0, 16384}, {S::AXIS, 0, 0, 8192}}, {{R, 1}}},
    PadCase{"right_let_go_inside_it", {{S::AXIS, 0, 0, 16384}, {S::AXIS, 0, 0, 8191}}, {{R, 1}, {R, 0}}},
    PadCase{"left_held_at_the_release", {{S::AXIS, 0, 0, -16384}, {S::AXIS, 0, 0, -8192}}, {{L, 1}}},
    PadCase{"left_let_go_inside_it", {{S::AXIS, 0, 0, -16384}, {S::AXIS, 0, 0, -8191}}, {{L, 1}, {L, 0}}},
    PadCase{"up_let_go_inside_it", {{S::AXIS, 0, 1, -16384}, {S::AXIS, 0, 1, -8192}, {S::AXIS, 0, 1, -8191}},
            {{U, 1}, {U, 0}}}),
    [](const testing::TestParamInfo<PadCase> &i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Hats, PadEvents, testing::Values(
    PadCase{"up_and_back", {{S::HAT, 0, 0, SDL_HAT_UP}, {S::HAT, 0, 0, SDL_HAT_CENTERED}}, {{U, 1}, {U, 0}}},
    PadCase{"diagonal_to_diagonal",
            {{S::HAT, 0, 0, SDL_HAT_LEFTUP}, {S::HAT, 0, 0, SDL_HAT_RIGHTDOWN}, {S::HAT, 0, 0, SDL_HAT_CENTERED}},
            {{L, 1}, {U, 1}, {L, 0}, {R, 1}, {U, 0}, {D, 1}, {R, 0}, {D, 0}}},
    // The stick and a hat pushing the same way make one press, released once both let go.
    PadCase{"stick_and_hat_together",
            {{S::AXIS, 0, 0, -32768}, {S::HAT, 0, 0, SDL_HAT_LEFT}, {S::AXIS, 0, 0, 0}, {S::HAT, 0, 0, 0}},
            {{L, 1}, {L, 0}}},
    PadCase{"second_hat", {{S::HAT, 0, 1, SDL_HAT_DOWN}, {S::HAT, 0, 1, 0}}, {{D, 1}, {D, 0}}},
    PadCase{"second_pad_cycles_its_player_in_a_game",
            {{S::GAME}, {S::HAT, 1, 0, SDL_HAT_UP}, {S::HAT, 1, 0, SDL_HAT_DOWN}, {S::HAT, 1, 0, 0}},
            {{'w', 1}, {'w', 0}, {'s', 1}, {'s', 0}}}),
    [](const testing::TestParamInfo<PadCase> &i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Buttons, PadEvents, testing::Values(
    // The default layout: A (0) drops in a game and is Return in the menus, Back (6) the pause
    // menu, Start (7) pauses.
    PadCase{"game", {{S::GAME}, {S::DOWN, 0, 0}, {S::UP, 0, 0}, {S::DOWN, 0, 7}, {S::DOWN, 0, 6}, {S::DOWN, 0, 3}},
            {{KEY_RSHIFT, 1}, {KEY_RSHIFT, 0}, {KEY_P, 1}, {KEY_ESCAPE, 1}}},
    PadCase{"second_pad_drops_its_player", {{S::GAME}, {S::DOWN, 1, 0}, {S::UP, 1, 0}}, {{'q', 1}, {'q', 0}}},
    PadCase{"menus", {{S::DOWN, 0, 0}, {S::UP, 0, 0}, {S::DOWN, 1, 6}, {S::DOWN, 1, 7}, {S::DOWN, 0, 1}},
            {{KEY_RETURN, 1}, {KEY_RETURN, 0}, {KEY_ESCAPE, 1}, {KEY_P, 1}}},
    // A button let go after the switch gives the release of the key it pressed.
    PadCase{"held_across_the_switch",
            {{S::GAME}, {S::DOWN, 0, 0}, {S::AXIS, 0, 0, 32767}, {S::MENU}, {S::UP, 0, 0}, {S::AXIS, 0, 0, 0}},
            {{KEY_RSHIFT, 1}, {R, 1}, {KEY_RSHIFT, 0}, {R, 0}}},
    PadCase{"release_without_press", {{S::UP, 0, 0}, {S::UP, 0, 7}}, {}},
    PadCase{"buttons_beyond_the_table", {{S::DOWN, 0, 32}, {S::DOWN, 0, 255}, {S::UP, 0, 255}}, {}}),
    [](const testing::TestParamInfo<PadCase> &i) { return std::string(i.param.name); });

// A pad event that gives several keys hands them out one by one, also through presses-only
// polling, and a handler that consumes one does not hide the others.
int consumed_key = -1;
int consuming_handler(int key, int, int) { return key != consumed_key; }

TEST_F(Pads, SeveralKeysFromOneEventComeOneByOne) {
    ASSERT_EQ(input_init(consuming_handler), 1);
    consumed_key = KEY_LEFT;
    push_hat(0, 0, SDL_HAT_LEFTUP);
    push_hat(0, 0, SDL_HAT_RIGHTDOWN);
    EXPECT_EQ(key_get_press(), KEY_UP);  // left consumed
    EXPECT_EQ(key_get_press(), KEY_RIGHT);
    EXPECT_EQ(key_get_press(), KEY_DOWN);
    EXPECT_EQ(key_get_press(), 0);
}

// A direction or button held on a pad is held like its key, so that it repeats like one.
TEST_F(Pads, HeldPadKeysCountAsHeld) {
    push_hat(0, 0, SDL_HAT_UP);
    push_button(0, 0, 1);
    read_all();
    EXPECT_TRUE(key_held(KEY_UP));
    EXPECT_TRUE(key_held(KEY_RETURN));
    push_hat(0, 0, SDL_HAT_CENTERED);
    EXPECT_EQ(key_get_press(), 0);  // presses-only polling still notes the release
    EXPECT_FALSE(key_held(KEY_UP));
    EXPECT_TRUE(key_held(KEY_RETURN));
}

// Redefined buttons: a button serves each action it holds, in a game drop first, in the menus
// Return first; a drop button of its own gives nothing in the menus.
TEST_F(Pads, RedefinedButtons) {
    pad_button[0][pad_drop] = 2;
    pad_button[0][pad_pause] = 2;   // the same button: drop wins in a game
    pad_button[0][pad_return] = 5;
    pad_button[1][pad_pause_menu] = 0;  // shares button 0 with its Return
    pad_game_keys(1);
    push_button(0, 2, 1);
    push_button(0, 0, 1);
    push_button(0, 5, 1);
    push_button(1, 0, 1);
    EXPECT_EQ(read_all(), (std::vector<Reported>{{KEY_RSHIFT, 1}, {KEY_RETURN, 1}, {'q', 1}}));
    pad_game_keys(0);
    for (int b : {0, 2, 5}) push_button(0, b, 0);
    push_button(1, 0, 0);
    read_all();
    push_button(0, 2, 1);
    push_button(0, 5, 1);
    push_button(1, 0, 1);
    EXPECT_EQ(read_all(), (std::vector<Reported>{{KEY_P, 1}, {KEY_RETURN, 1}, {KEY_RETURN, 1}}));
}

// While a pad's button is wanted, its next press is taken as such and gives no key; its release,
// the other pad and the stick go on as usual.
TEST_F(Pads, CaptureTakesTheNextButtonOfThatPad) {
    pad_capture_start(1);
    EXPECT_EQ(pad_capture_take(), -1);
    push_button(0, 0, 1);
    push_axis(1, 0, -32768);
    push_button(1, 9, 1);
    push_button(1, 9, 0);
    push_button(1, 0, 1);
    EXPECT_EQ(read_all(), (std::vector<Reported>{{KEY_RETURN, 1}, {KEY_LEFT, 1}, {KEY_RETURN, 1}}));
    EXPECT_EQ(pad_capture_take(), 9);
    EXPECT_EQ(pad_capture_take(), -1);  // taken once, and the wait is over
    push_button(1, 6, 1);
    EXPECT_EQ(read_all(), (std::vector<Reported>{{KEY_ESCAPE, 1}}));
    EXPECT_EQ(pad_capture_take(), -1);

    pad_capture_start(0);
    pad_capture_start(-1);  // given up: nothing is wanted
    push_button(0, 7, 1);
    EXPECT_EQ(read_all(), (std::vector<Reported>{{KEY_P, 1}}));
    EXPECT_EQ(pad_capture_take(), -1);
}

// The handheld's build reads joystick 0's buttons by its own numbers, and its stick comes as
// buttons: axes and hats give nothing there.
TEST_F(Pads, HandheldTakesNoAxesOrHats) {
    input_handheld_buttons(1);
    push_axis(0, 0, -32768);
    push_hat(0, 0, SDL_HAT_UP);
    push_button(0, 12, 1);
    push_button(1, 0, 1);  // by the handheld's numbers, not a pad's: stick up
    EXPECT_EQ(read_all(), (std::vector<Reported>{{KEY_RSHIFT, 1}, {KEY_UP, 1}}));
}

// Opening the pads with no joystick present, or with the joystick system not started, is harmless.
TEST_F(Pads, OpeningWithoutJoysticksIsHarmless) {
    EXPECT_EQ(input_init(nullptr), 1);  // joystick system not started
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int present = SDL_NumJoysticks();
    EXPECT_EQ(input_init(nullptr), 1);
    for (int i = 0; i < present && i < pads_max; i++) EXPECT_TRUE(SDL_JoystickOpened(i)) << i;
    push_button(0, 0, 1);
    EXPECT_EQ(read_all(), (std::vector<Reported>{{KEY_RETURN, 1}}));
}

// The buttons come from the second settings file, each within the buttons read, and a changed
// button is written there.
TEST(PadSettings, LoadedFromAndKeptInTheSettingsFile) {
    const std::string file = test_home() + "/glyphfall.settings";
    FILE *f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("pad1_drop 3\npad2_pause 31\npad2_drop 32\npad1_return -1\npad2_return x\nother 1\n", f);
    fclose(f);
    settings_file_load(file.c_str());
    pads_load();
    const int want[pads_max][pad_action_count] = {{3, 7, 6, 0}, {0, 31, 6, 0}};
    for (int p = 0; p < pads_max; p++)
        for (int a = 0; a < pad_action_count; a++) EXPECT_EQ(pad_button[p][a], want[p][a]) << p << " " << a;
    pad_button_set(1, pad_pause_menu, 4);
    ASSERT_EQ(settings_file_save(), 1);
    settings_file_load(file.c_str());
    pads_defaults();
    pads_load();
    EXPECT_EQ(pad_button[1][pad_pause_menu], 4);
    EXPECT_EQ(pad_button[0][pad_drop], 3);
    EXPECT_EQ(settings_file_get_int("other", 0, 0, 9), 1);
    settings_file_load(nullptr);
    pads_defaults();
}

}  // namespace
