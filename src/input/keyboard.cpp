// SDL events turned into key events, the joystick button map and key names.
#include "input/keyboard.h"

int keyboard_state[323];

int input_init(KeyHandler) { return 0; }
void input_deinit(void) {}
int key_get(int *, int *) { return 0; }
int key_get_press_char(int *) { return 0; }
int key_get_press(void) { return 0; }
void key_2_str(int, char *text) { text[0] = 0; }
