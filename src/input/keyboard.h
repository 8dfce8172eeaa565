// Key events from the keyboard and the joystick buttons, typed characters and key names.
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
constexpr int key_name_size = 21;     // room a key name needs, with its terminating zero
void key_2_str(int key, char *text);  // text needs room for key_name_size bytes
