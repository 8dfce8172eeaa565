// Program-wide settings and requests, with the game's defaults.
#include "util/settings.h"

int key_quit = 27, immedstart, first_execution, quit;
int setn, dbackground = 1, showintro;
int key_left[2] = {276, 97}, key_right[2] = {275, 100}, key_drop[2] = {303, 113};
int key_shift_up[2] = {273, 119}, key_shift_down[2] = {274, 115};
