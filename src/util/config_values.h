// Program-wide settings and requests: what the configuration holds and what any screen may ask for.
#pragma once

extern int key_quit, immedstart, first_execution, quit;
extern int piecetypes, startinglevel;  // colours in play (the difficulty) and the first level
extern int setn, dbackground, showintro;
extern int key_left[2], key_right[2], key_drop[2], key_shift_up[2], key_shift_down[2];

// The quit key and the player's settings and keys as a first run has them.
void settings_defaults(void);
// A player's five keys in the configuration's order: left, right, drop, cycle up, cycle down.
int *player_key(int player, int slot);
int player_key_default(int player, int slot);

// Settings of the second settings file that more than one module reads.
extern int pause_on_focus_loss;  // a game pauses when its window loses the keyboard focus
extern int auto_repeat;          // a held left or right keeps moving the piece
