// Program-wide settings and requests, with the game's defaults.
#include "util/config_values.h"
#include "input/keys.h"

// Holds the settings as plain globals and gives the key arrays a second, numbered view:
// settings_defaults fills all ten keys by writing player_key_default's value through the address
// that player_key returns for the same player and slot.
int pause_on_focus_loss = 1;
int auto_repeat = 0;
int key_quit, immedstart, first_execution, quit;
int piecetypes, startinglevel;
int setn, dbackground, showintro;
int key_left[2], key_right[2], key_drop[2], key_shift_up[2], key_shift_down[2];

int *player_key(int player, int slot) {
    int *const keys[5] = {&key_left[player], &key_right[player], &key_drop[player], &key_shift_up[player],
                          &key_shift_down[player]};
    return keys[slot];
}

int player_key_default(int player, int slot) {
    // The columns follow player_key's slot order, so both must change together: player 1, slot 2
    // is KEY_Q, stored in key_drop[1].
    static const int defaults[2][5] = {{KEY_LEFT, KEY_RIGHT, KEY_RSHIFT, KEY_UP, KEY_DOWN},
                                       {KEY_A, KEY_D, KEY_Q, KEY_W, KEY_S}};
    return defaults[player][slot];
}

void settings_defaults(void) {
    key_quit = KEY_ESCAPE;
    piecetypes = 5;
    startinglevel = 1;
    setn = 0;
    dbackground = 1;
    showintro = 0;
    for (int p = 0; p < 2; p++)
        for (int slot = 0; slot < 5; slot++) *player_key(p, slot) = player_key_default(p, slot);
}

// The settings hold their defaults before anything reads them, files or tests alike.
[[maybe_unused]] static const bool defaults_at_start = (settings_defaults(), true);
