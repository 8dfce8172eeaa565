// A held key's repeats, counted on the turn clock so that they fall on the same turns every time.
#include "input/keyboard.h"
#include "util/timer.h"

void key_repeat_press(KeyRepeat *r, int key) {
    r->key = key;
    r->turns = 0;
    r->repeats = 0;
}

void key_repeat_release(KeyRepeat *r, int key) {
    if (r->key == key) r->key = 0;
}

int key_repeat_turn(KeyRepeat *r, int delay_ms, int every_ms) {
    if (!r->key) return 0;
    const long held_ms = static_cast<long>(r->turns++) * (turn_interval_usec / 1000);
    if (held_ms < delay_ms + static_cast<long>(r->repeats) * every_ms) return 0;
    r->repeats++;
    return 1;
}
