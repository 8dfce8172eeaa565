// Key events from the keyboard, the gamepads and the handheld's buttons, typed characters and key names.
#pragma once
#include "input/keys.h"

// Sees every key event first; returns 0 to consume it, non-zero to pass it on.
typedef int (*KeyHandler)(int key, int modifiers, int pressed);

extern int keyboard_state[KEY_COUNT];  // 1 while a key is held

int input_init(KeyHandler handler);
void input_deinit(void);
int key_get(int *key, int *pressed);
int key_get_press_char(int *character);
int key_get_press(void);
// Waits until input may have come, or up to usec: 1 after such a wait, 0 when this display
// cannot be waited on (the caller then sleeps in short steps and looks again after each).
int key_wait(long usec);
// 1 once after the window lost the keyboard focus (read while taking events), then 0 again.
int input_take_focus_loss(void);
// 1 while a key is down, from every key event taken off the queue (releases included, also where a
// screen reads only presses); all keys count as up again once the window loses the keyboard focus.
int key_held(int key);

// A held key that repeats: the first repeat delay_ms after the press, then one every every_ms, each
// on the first turn at or after its time (at most one a turn). Time is counted in whole turns from
// the turn that took the press, so a schedule falls on the same turns every time.
struct KeyRepeat {
    int key;      // 0: nothing held
    int turns;    // turns since the press
    int repeats;  // repeats so far
};
void key_repeat_press(KeyRepeat *r, int key);    // starts the schedule for key
void key_repeat_release(KeyRepeat *r, int key);  // ends it when key is the one repeating
// Called once a turn, after the turn's keys (the turn of the press first): 1 when the key repeats now.
int key_repeat_turn(KeyRepeat *r, int delay_ms, int every_ms);

// The repeat schedules: up and down in the menus, and a held left or right in play with Auto-repeat.
// The game reads its keys once a turn, on average 10 ms after they were pressed, so a first move
// repeat 160 ms (8 turns) after the read comes about 170 ms after the press.
constexpr int menu_repeat_delay_ms = 400, menu_repeat_every_ms = 100;
constexpr int move_repeat_delay_ms = 160, move_repeat_every_ms = 50;

constexpr int key_name_size = 21;     // room a key name needs, with its terminating zero
void key_2_str(int key, char *text);  // text needs room for key_name_size bytes
int str_2_key(const char *name);      // the key key_2_str names so, in any case; 0 for none

// ---- Gamepads on the desktop. The first pad plays player 1, the second player 2; both move
// through the menus. The first stick and every hat move and cycle like the arrow keys.

constexpr int pads_max = 2;
constexpr int pad_buttons_max = 32;  // buttons numbered beyond are not read
enum PadAction { pad_drop, pad_pause, pad_pause_menu, pad_return, pad_action_count };
extern int pad_button[pads_max][pad_action_count];  // the button of each action, per pad

void pads_defaults(void);                          // a common pad's layout for both pads
void pads_load(void);                              // from the second settings file
void pad_button_set(int p, int action, int button);  // also kept for the settings file
void pads_open(void);                              // the first two joysticks; none is fine
void pads_reset(void);                             // nothing held, menu keys, no button wanted
// On: a pad gives its player's keys (and P, Escape, the drop key); off: the menus' arrows and
// Return. Returns the previous setting.
int pad_game_keys(int on);
// The next button pressed on pad p is taken as such instead of as a key; pad_capture_take gives
// it once it came (and ends the wait), -1 before.
void pad_capture_start(int p);
int pad_capture_take(void);

// One joystick event as plain numbers: what moved (axis, hat, button), on which pad, its number
// and its value (axis position, hat bits). Fills out with the key presses (pressed 1) and releases
// it makes, at most pad_keys_max, and returns how many.
enum PadInput { pad_axis, pad_hat, pad_button_down, pad_button_up };
struct PadKey {
    int key, pressed;
};
constexpr int pad_keys_max = 4;
int pad_translate(int input, int which, int index, int value, PadKey *out);

// The handheld's own button numbers for joystick 0 instead of pads: on in the handheld's build.
void input_handheld_buttons(int on);
