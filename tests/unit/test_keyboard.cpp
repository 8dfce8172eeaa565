// Key events from SDL's queue: the handler, presses and releases, typed characters, the handheld's buttons.
#include <gtest/gtest.h>
#include <SDL.h>
#include <vector>
#include "game/game.h"
#include "input/keyboard.h"

namespace {

struct Call {
    int key, mod, pressed;
    bool operator==(const Call &o) const { return key == o.key && mod == o.mod && pressed == o.pressed; }
};

std::vector<Call> calls;
int consume_key = -1;  // the handler consumes presses and releases of this key

int recording_handler(int key, int mod, int pressed) {
    calls.push_back({key, mod, pressed});
    return key != consume_key;
}

void push_key(int type, int sym, int mod = 0) {
    SDL_Event e = {};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = (SDLKey)sym;
    e.key.keysym.mod = (SDLMod)mod;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void push_button(int type, int button) {
    SDL_Event e = {};
    e.type = type;
    e.jbutton.type = type;
    e.jbutton.which = 0;
    e.jbutton.button = button;
    e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void push_quit() {
    SDL_Event e = {};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

class Keyboard : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        calls.clear();
        consume_key = -1;
        quit = 0;
        ASSERT_EQ(input_init(recording_handler), 1);
        pads_defaults();
    }
    void TearDown() override {
        input_handheld_buttons(0);
        SDL_Quit();
    }
};

TEST_F(Keyboard, InitClearsTheKeyState) {
    for (int &s : keyboard_state) s = 1;
    ASSERT_EQ(input_init(recording_handler), 1);
    for (int k = 0; k < 323; k++) EXPECT_EQ(keyboard_state[k], 0) << k;
}

TEST_F(Keyboard, KeyGetReportsPressesAndReleasesAfterTheHandler) {
    push_key(SDL_KEYDOWN, 276, KMOD_LSHIFT);
    push_key(SDL_KEYUP, 276);
    int key = -1, pressed = -1;
    ASSERT_EQ(key_get(&key, &pressed), 1);
    EXPECT_EQ(key, 276);
    EXPECT_EQ(pressed, 1);
    ASSERT_EQ(key_get(&key, &pressed), 1);
    EXPECT_EQ(key, 276);
    EXPECT_EQ(pressed, 0);
    key = pressed = -7;
    EXPECT_EQ(key_get(&key, &pressed), 0);
    EXPECT_EQ(key, -7);  // nothing stored from an empty queue
    EXPECT_EQ(calls, (std::vector<Call>{{276, KMOD_LSHIFT, 1}, {276, 0, 0}}));
}

TEST_F(Keyboard, ConsumedEventsAreSkippedWithinTheSameCall) {
    consume_key = 13;
    push_key(SDL_KEYDOWN, 13, KMOD_LALT);
    push_key(SDL_KEYUP, 13, KMOD_LALT);
    push_key(SDL_KEYDOWN, 'a');
    int key = 0, pressed = 0;
    ASSERT_EQ(key_get(&key, &pressed), 1);
    EXPECT_EQ(key, 'a');
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(calls.size(), 3u);

    calls.clear();
    push_key(SDL_KEYDOWN, 13, KMOD_LALT);
    push_key(SDL_KEYDOWN, 'b');
    EXPECT_EQ(key_get_press(), 'b');
    EXPECT_EQ(calls, (std::vector<Call>{{13, KMOD_LALT, 1}, {'b', 0, 1}}));

    push_key(SDL_KEYDOWN, 13);
    EXPECT_EQ(key_get_press(), 0);  // only a consumed event was queued
}

TEST_F(Keyboard, QuitRequestSetsQuitAndPollingGoesOn) {
    push_quit();
    push_key(SDL_KEYDOWN, 'p');
    int key = 0, pressed = 0;
    ASSERT_EQ(key_get(&key, &pressed), 1);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(key, 'p');
    EXPECT_EQ(pressed, 1);

    quit = 0;
    push_quit();
    push_key(SDL_KEYDOWN, 'q');
    EXPECT_EQ(key_get_press(), 'q');
    EXPECT_EQ(quit, 1);

    quit = 0;
    push_quit();
    EXPECT_EQ(key_get_press(), 0);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(calls.size(), 2u);  // quit requests never reach the handler
}

TEST_F(Keyboard, PressPollingDropsReleasesWithoutTheHandler) {
    push_key(SDL_KEYUP, 'a');
    push_button(SDL_JOYBUTTONUP, 13);
    push_key(SDL_KEYDOWN, 'b');
    EXPECT_EQ(key_get_press(), 'b');
    EXPECT_EQ(calls, (std::vector<Call>{{'b', 0, 1}}));

    push_key(SDL_KEYUP, 'c');
    int chr = 55;
    EXPECT_EQ(key_get_press_char(&chr), 0);
    EXPECT_EQ(chr, 55);  // untouched when nothing was reported
    EXPECT_EQ(calls.size(), 1u);
}

struct CharCase {
    int key, mod, chr;
};

TEST_F(Keyboard, TypedCharactersFollowShiftAndCapsLock) {
    const int S = KMOD_LSHIFT, R = KMOD_RSHIFT, C = KMOD_CAPS;
    const CharCase cases[] = {
        // the shifted table
        {'\'', S, '"'}, {',', S, '<'}, {'-', S, '_'}, {'.', S, '>'}, {'/', S, '?'}, {'0', S, ')'},
        {'1', S, '!'},  {'2', S, '@'}, {'3', S, '#'}, {'4', S, '$'}, {'5', S, '%'}, {'6', S, '^'},
        {'7', S, '&'},  {'8', S, '*'}, {'9', S, '('}, {';', S, ':'}, {'=', S, '+'}, {'[', S, '{'},
        {'\\', S, '|'}, {']', S, '}'}, {'`', S, '~'},
        // right shift and shift with caps lock use the same table
        {'1', R, '!'}, {'/', R | C, '?'},
        // letters
        {'a', 0, 'a'}, {'a', S, 'A'}, {'z', R, 'Z'}, {'a', C, 'A'}, {'q', C | S, 'q'}, {'m', C | R, 'm'},
        // caps lock alone leaves everything but letters alone
        {'1', C, '1'}, {';', C, ';'},
        // other keys from 32 to 127 with shift move down by 16
        {' ', S, 16}, {127, S, 111},
        // no modifiers, or modifiers that do not count
        {' ', 0, ' '}, {'1', KMOD_LCTRL, '1'}, {'a', KMOD_NUM | KMOD_LALT, 'a'}, {127, 0, 127},
        // keys without a character
        {275, 0, 0}, {27, 0, 0}, {13, S, 0}, {8, 0, 0}, {31, S, 0}, {128, 0, 0}, {303, S, 0},
    };
    for (const CharCase &c : cases) {
        push_key(SDL_KEYDOWN, c.key, c.mod);
        int chr = -1;
        EXPECT_EQ(key_get_press_char(&chr), c.key);
        EXPECT_EQ(chr, c.chr) << "key " << c.key << " mod " << c.mod;
    }
}

TEST_F(Keyboard, HandheldButtonsMapToKeys) {
    input_handheld_buttons(1);
    const int expected[20] = {273, 276, 276, 276, 274, 275, 275, 275, 112, 27,
                              0,   0,   303, 13,  0,   0,   0,   0,   13,  0};
    for (int b = 0; b < 20; b++) {
        SCOPED_TRACE(b);
        calls.clear();
        push_button(SDL_JOYBUTTONDOWN, b);
        push_button(SDL_JOYBUTTONUP, b);
        int key = -1, pressed = -1;
        if (expected[b] == 0) {
            // unmapped buttons are dropped silently: no handler call, nothing reported
            EXPECT_EQ(key_get(&key, &pressed), 0);
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(key_get(&key, &pressed), 1);
        EXPECT_EQ(key, expected[b]);
        EXPECT_EQ(pressed, 1);
        ASSERT_EQ(key_get(&key, &pressed), 1);
        EXPECT_EQ(key, expected[b]);
        EXPECT_EQ(pressed, 0);
        EXPECT_EQ(calls, (std::vector<Call>{{expected[b], 0, 1}, {expected[b], 0, 0}}));
    }
    for (int b : {25, 255}) {
        push_button(SDL_JOYBUTTONDOWN, b);
        EXPECT_EQ(key_get_press(), 0) << b;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(Keyboard, HandheldPressesGiveTheirKeyAsCharacter) {
    input_handheld_buttons(1);
    push_button(SDL_JOYBUTTONDOWN, 11);  // unmapped: skipped, the next press is reported
    push_button(SDL_JOYBUTTONDOWN, 8);
    push_button(SDL_JOYBUTTONDOWN, 2);
    push_button(SDL_JOYBUTTONDOWN, 13);
    int chr = -1;
    EXPECT_EQ(key_get_press_char(&chr), 112);
    EXPECT_EQ(chr, 'p');
    EXPECT_EQ(key_get_press_char(&chr), 276);
    EXPECT_EQ(chr, 0);
    EXPECT_EQ(key_get_press_char(&chr), 13);
    EXPECT_EQ(chr, 0);
}

TEST_F(Keyboard, OtherEventsAreIgnored) {
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    e = {};
    e.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    push_key(SDL_KEYDOWN, 'x');
    int key = 0, pressed = 0;
    ASSERT_EQ(key_get(&key, &pressed), 1);
    EXPECT_EQ(key, 'x');
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(quit, 0);
}

// ---- Modifier keys held when the window gets the keyboard focus back ----

void push_focus(int gain, int state = SDL_APPINPUTFOCUS) {
    SDL_Event e = {};
    e.type = SDL_ACTIVEEVENT;
    e.active.type = SDL_ACTIVEEVENT;
    e.active.gain = (Uint8)gain;
    e.active.state = (Uint8)state;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

// One step of a script: an event to push, a read of everything queued through key_get, or a new
// input_init.
struct Step {
    enum Kind { GAIN, LOSE, MOUSE_LOSE, DOWN, UP, BUTTON, READ, INIT, HANDHELD } kind;
    int key = 0, mod = 0;
};
struct FocusCase {
    const char *name;
    std::vector<Step> steps;
    std::vector<Call> reported;  // what key_get hands out, with the modifier bits the handler saw
};
void PrintTo(const FocusCase &c, std::ostream *os) { *os << c.name; }

class HeldOnFocus : public Keyboard, public testing::WithParamInterface<FocusCase> {};

TEST_P(HeldOnFocus, OnlyRealPressesAreReported) {
    std::vector<Call> got;
    for (const Step &s : GetParam().steps) {
        switch (s.kind) {
        case Step::GAIN: push_focus(1); break;
        case Step::LOSE: push_focus(0); break;
        case Step::MOUSE_LOSE: push_focus(0, SDL_APPMOUSEFOCUS); break;
        case Step::DOWN: push_key(SDL_KEYDOWN, s.key, s.mod); break;
        case Step::UP: push_key(SDL_KEYUP, s.key, s.mod); break;
        case Step::BUTTON: push_button(SDL_JOYBUTTONDOWN, s.key); break;
        case Step::INIT: ASSERT_EQ(input_init(recording_handler), 1); break;
        case Step::HANDHELD: input_handheld_buttons(1); break;
        case Step::READ:
            for (int key, pressed; key_get(&key, &pressed);) got.push_back({key, 0, pressed});
            break;
        }
    }
    EXPECT_EQ(calls, GetParam().reported);  // the handler saw only what was reported
    ASSERT_EQ(got.size(), calls.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i].key, calls[i].key) << i;
        EXPECT_EQ(got[i].pressed, calls[i].pressed) << i;
    }
}

constexpr int ALT = KMOD_LALT;
using S = Step;

INSTANTIATE_TEST_SUITE_P(Cases, HeldOnFocus, testing::Values(
    // SDL2's way: the held Alt comes as a key-down among the events of the focus gain.
    FocusCase{"alt_held_on_return", {{S::GAIN}, {S::DOWN, SDLK_LALT, ALT}, {S::DOWN, 'x', ALT}, {S::READ}},
              {{'x', ALT, 1}}},
    // ... or while the window is away, before the gain.
    FocusCase{"alt_pressed_while_away", {{S::LOSE}, {S::DOWN, SDLK_LALT, ALT}, {S::READ}, {S::GAIN}, {S::READ},
                                         {S::DOWN, 'x', ALT}, {S::READ}},
              {{'x', ALT, 1}}},
    FocusCase{"alt_pressed_after_the_return", {{S::GAIN}, {S::READ}, {S::DOWN, SDLK_LALT, ALT}, {S::READ}},
              {{SDLK_LALT, ALT, 1}}},
    FocusCase{"every_modifier_held_on_return",
              {{S::GAIN}, {S::DOWN, SDLK_RSHIFT}, {S::DOWN, SDLK_LSHIFT}, {S::DOWN, SDLK_RCTRL}, {S::DOWN, SDLK_LCTRL},
               {S::DOWN, SDLK_RALT}, {S::DOWN, SDLK_LALT}, {S::DOWN, SDLK_RMETA}, {S::DOWN, SDLK_LMETA},
               {S::DOWN, SDLK_LSUPER}, {S::DOWN, SDLK_RSUPER}, {S::DOWN, SDLK_MODE}, {S::READ}},
              {}},
    // Caps lock is a key of its own that SDL never reports as held; it stays a press.
    FocusCase{"caps_lock_on_return", {{S::GAIN}, {S::DOWN, SDLK_CAPSLOCK}, {S::READ}}, {{SDLK_CAPSLOCK, 0, 1}}},
    FocusCase{"ordinary_key_on_return", {{S::GAIN}, {S::DOWN, 'a'}, {S::READ}}, {{'a', 0, 1}}},
    FocusCase{"ordinary_key_while_away", {{S::LOSE}, {S::DOWN, 'p'}, {S::READ}}, {{'p', 0, 1}}},
    FocusCase{"release_on_return", {{S::GAIN}, {S::UP, SDLK_LSHIFT}, {S::READ}}, {{SDLK_LSHIFT, 0, 0}}},
    // The handheld's A button gives right Shift, and a button is always a real press; so is a
    // pad's first button, which is Return in the menus.
    FocusCase{"handheld_drop_while_away", {{S::HANDHELD}, {S::LOSE}, {S::BUTTON, 12}, {S::READ}},
              {{SDLK_RSHIFT, 0, 1}}},
    FocusCase{"pad_button_while_away", {{S::LOSE}, {S::BUTTON, 0}, {S::READ}}, {{SDLK_RETURN, 0, 1}}},
    FocusCase{"mouse_focus_changes_nothing", {{S::MOUSE_LOSE}, {S::DOWN, SDLK_LALT, ALT}, {S::READ}},
              {{SDLK_LALT, ALT, 1}}},
    FocusCase{"init_forgets_the_focus", {{S::LOSE}, {S::READ}, {S::INIT}, {S::DOWN, SDLK_LALT, ALT}, {S::READ}},
              {{SDLK_LALT, ALT, 1}}}),
    [](const testing::TestParamInfo<FocusCase> &i) { return std::string(i.param.name); });

// The menus read presses with their characters: a Shift held on the return still shifts.
TEST_F(Keyboard, HeldShiftOnReturnStillShiftsTypedCharacters) {
    push_focus(1);
    push_key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
    push_key(SDL_KEYDOWN, 'a', KMOD_LSHIFT);
    int chr = 0;
    EXPECT_EQ(key_get_press_char(&chr), 'a');
    EXPECT_EQ(chr, 'A');
    EXPECT_EQ(key_get_press_char(&chr), 0);
    EXPECT_EQ(calls, (std::vector<Call>{{'a', KMOD_LSHIFT, 1}}));
}

// With the program's handler: Alt held on the return and X quit at once, and nothing reaches the
// screen that polls (on the intro, the Alt alone would otherwise count as "any key").
TEST_F(Keyboard, HeldAltAndXOnReturnQuitThroughTheProgramHandler) {
    ASSERT_EQ(input_init(global_key_hnd), 1);
    push_focus(1);
    push_key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
    push_key(SDL_KEYDOWN, 'x', KMOD_LALT);
    int key = -1, pressed = -1;
    EXPECT_EQ(key_get(&key, &pressed), 0);
    EXPECT_EQ(key, -1);
    EXPECT_EQ(quit, 1);
    quit = 0;
}

// What key_held says follows every key event taken off the queue, also the releases that a screen
// reading only presses never sees, and a lost focus lets go of everything.
TEST_F(Keyboard, HeldKeysFollowPressesReleasesAndTheFocus) {
    input_handheld_buttons(1);
    push_key(SDL_KEYDOWN, SDLK_DOWN);
    push_button(SDL_JOYBUTTONDOWN, 2);  // the handheld's stick to the left
    EXPECT_EQ(key_get_press(), SDLK_DOWN);
    EXPECT_EQ(key_held(SDLK_DOWN), 1);
    EXPECT_EQ(key_held(SDLK_LEFT), 0);  // still in the queue
    EXPECT_EQ(key_get_press(), SDLK_LEFT);
    EXPECT_EQ(key_held(SDLK_LEFT), 1);

    push_key(SDL_KEYUP, SDLK_DOWN);
    EXPECT_EQ(key_get_press(), 0);
    EXPECT_EQ(key_held(SDLK_DOWN), 0);
    EXPECT_EQ(key_held(SDLK_LEFT), 1);

    push_focus(0);
    EXPECT_EQ(key_get_press(), 0);
    EXPECT_EQ(key_held(SDLK_LEFT), 0);
    for (int outside : {-1, KEY_COUNT, 100000}) EXPECT_EQ(key_held(outside), 0) << outside;
}

// The turns on which a key held from the press on repeats, the turn of the press being turn 0.
std::vector<int> repeat_turns(int delay_ms, int every_ms, int turns, KeyRepeat *r) {
    std::vector<int> fired;
    for (int t = 0; t < turns; t++)
        if (key_repeat_turn(r, delay_ms, every_ms)) fired.push_back(t);
    return fired;
}

TEST(KeyRepeat, SchedulesFallOnTheTurnsOfTheClock) {
    const struct {
        const char *name;
        int delay_ms, every_ms;
        std::vector<int> turns;  // in the first 40 turns, 20 ms each
    } cases[] = {
        {"menus: 0.4 s, then every 0.1 s", menu_repeat_delay_ms, menu_repeat_every_ms, {20, 25, 30, 35}},
        // 50 ms is two and a half turns: the moves come 2 and 3 turns apart in turn
        {"moves: 160 ms, then every 50 ms", move_repeat_delay_ms, move_repeat_every_ms,
         {8, 11, 13, 16, 18, 21, 23, 26, 28, 31, 33, 36, 38}},
        {"faster than the clock: one a turn", 40, 5, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                                       18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                                       32, 33, 34, 35, 36, 37, 38, 39}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KeyRepeat r = {};
        key_repeat_press(&r, SDLK_DOWN);
        EXPECT_EQ(repeat_turns(c.delay_ms, c.every_ms, 40, &r), c.turns);
    }
}

TEST(KeyRepeat, ReleaseEndsAndAPressStartsAfresh) {
    KeyRepeat r = {};
    EXPECT_EQ(repeat_turns(0, 20, 5, &r), std::vector<int>{}) << "nothing held, nothing repeats";

    key_repeat_press(&r, SDLK_DOWN);
    EXPECT_EQ(repeat_turns(400, 100, 22, &r), std::vector<int>{20});
    key_repeat_release(&r, SDLK_UP);  // another key's release changes nothing
    EXPECT_EQ(repeat_turns(400, 100, 4, &r), std::vector<int>{3});  // turn 25
    key_repeat_release(&r, SDLK_DOWN);
    EXPECT_EQ(repeat_turns(400, 100, 40, &r), std::vector<int>{});

    // A new press, of the same key or another, starts the delay again from its own turn.
    key_repeat_press(&r, SDLK_DOWN);
    EXPECT_EQ(repeat_turns(400, 100, 19, &r), std::vector<int>{});
    key_repeat_press(&r, SDLK_UP);
    EXPECT_EQ(repeat_turns(400, 100, 21, &r), std::vector<int>{20});
    EXPECT_EQ(r.key, SDLK_UP);
}

}  // namespace
