// Key events from SDL's queue: the handler, presses and releases, typed characters, joystick buttons.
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
    }
    void TearDown() override { SDL_Quit(); }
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

TEST_F(Keyboard, JoystickButtonsMapToKeys) {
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

TEST_F(Keyboard, JoystickPressesGiveTheirKeyAsCharacter) {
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

}  // namespace
