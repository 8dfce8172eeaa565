// SDL events turned into key events, the joystick button map and key names.
#pragma once

// Sees every key event first; returns 0 to consume it, non-zero to pass it on.
typedef int (*KeyHandler)(int key, int modifiers, int pressed);

extern int keyboard_state[323];  // 1 while a key is held

int input_init(KeyHandler handler);
void input_deinit(void);
int key_get(int *key, int *pressed);
int key_get_press_char(int *character);
int key_get_press(void);
void key_2_str(int key, char *text);  // text needs room for 21 bytes
