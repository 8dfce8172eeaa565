// Program-wide settings and requests, with the game's defaults.
#include "util/settings.h"
#include "input/keys.h"

int pause_on_focus_loss = 1;
int auto_repeat = 0;
int key_quit, immedstart, first_execution, quit;
int piecetypes, startinglevel;
int setn, dbackground, showintro;
int key_left[2], key_right[2], key_drop[2], key_shift_up[2], key_shift_down[2];

void settings_defaults(void) {
    key_quit = KEY_ESCAPE;
    piecetypes = 5;
    startinglevel = 1;
    setn = 0;
    dbackground = 1;
    showintro = 0;
    const int left[2] = {KEY_LEFT, KEY_A}, right[2] = {KEY_RIGHT, KEY_D}, drop[2] = {KEY_RSHIFT, KEY_Q};
    const int up[2] = {KEY_UP, KEY_W}, down[2] = {KEY_DOWN, KEY_S};
    for (int a = 0; a < 2; a++) {
        key_left[a] = left[a];
        key_right[a] = right[a];
        key_drop[a] = drop[a];
        key_shift_up[a] = up[a];
        key_shift_down[a] = down[a];
    }
}

// The settings hold their defaults before anything reads them, files or tests alike.
[[maybe_unused]] static const bool defaults_at_start = (settings_defaults(), true);
