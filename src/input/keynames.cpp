// Short printable names of key symbols, shown on the key redefinition screen.
#include <array>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include "input/keyboard.h"
#include "input/keys.h"

// Turns key codes into names and names back into codes. One direction checks single characters
// first, then a table, then falls back to the number; the other has no table of its own but tries
// each code through the first, so the two cannot disagree.
struct KeyName {
    int key;
    const char *name;
};

// Keys named by their own character.
static const char char_keys[] = "0123456789abcdefghijklmnopqrstuvwxyz',-./;=[\\]`";

// The size must equal the number of entries: a spare one would be key 0 with a null name, which
// key_2_str(0) would then copy. Names are copied unchecked, so they may have at most 20
// characters.
static constexpr std::array<KeyName, 58> named_keys = {{
    {KEY_BACKSPACE, "bspace"},
    {KEY_TAB, "tab"},
    {KEY_RETURN, "return"},
    {KEY_ESCAPE, "escape"},
    {KEY_SPACE, "space"},
    {KEY_DELETE, "del"},
    {KEY_KP0 + 0, "keypad 0"},
    {KEY_KP0 + 1, "keypad 1"},
    {KEY_KP0 + 2, "keypad 2"},
    {KEY_KP0 + 3, "keypad 3"},
    {KEY_KP0 + 4, "keypad 4"},
    {KEY_KP0 + 5, "keypad 5"},
    {KEY_KP0 + 6, "keypad 6"},
    {KEY_KP0 + 7, "keypad 7"},
    {KEY_KP0 + 8, "keypad 8"},
    {KEY_KP9, "keypad 9"},
    {KEY_KP_PERIOD, "keypad ."},
    {KEY_KP_DIVIDE, "keypad /"},
    {KEY_KP_MULTIPLY, "keypad *"},
    {KEY_KP_MINUS, "keypad -"},
    {KEY_KP_PLUS, "keypad +"},
    {KEY_KP_ENTER, "keypad return"},
    {KEY_UP, "up arrow"},
    {KEY_DOWN, "down arrow"},
    {KEY_RIGHT, "right arrow"},
    {KEY_LEFT, "left arrow"},
    {KEY_INSERT, "ins"},
    {KEY_HOME, "home"},
    {KEY_END, "end"},
    {KEY_PAGEUP, "pageup"},
    {KEY_PAGEDOWN, "pagedown"},
    {KEY_F1 + 0, "f1"},
    {KEY_F1 + 1, "f2"},
    {KEY_F1 + 2, "f3"},
    {KEY_F1 + 3, "f4"},
    {KEY_F1 + 4, "f5"},
    {KEY_F1 + 5, "f6"},
    {KEY_F1 + 6, "f7"},
    {KEY_F1 + 7, "f8"},
    {KEY_F1 + 8, "f9"},
    {KEY_F1 + 9, "f10"},
    {KEY_F1 + 10, "f11"},
    {KEY_F12, "f12"},
    {KEY_NUMLOCK, "num lock"},
    {KEY_CAPSLOCK, "caps lock"},
    {KEY_SCROLLOCK, "scroll lock"},
    {KEY_RSHIFT, "right shft"},
    {KEY_LSHIFT, "left shft"},
    {KEY_RCTRL, "right ctrl"},
    {KEY_LCTRL, "left ctrl"},
    {KEY_RALT, "ralt"},
    {KEY_LALT, "left alt"},
    {KEY_LSUPER, "left OS key"},
    {KEY_RSUPER, "right OS key"},
    {KEY_PRINT, "prnscr"},
    {KEY_SYSREQ, "sysreq"},
    {KEY_BREAK, "break"},
    {KEY_MENU, "menu key"},
}};

void key_2_str(int key, char *text) {
    // strchr looks for key as a char, so without the upper bound 304 (left shift) would become 48
    // and be named "0". Zero would match the string's terminator.
    if (key > 0 && key <= KEY_DELETE && std::strchr(char_keys, key)) {
        text[0] = (char)key;
        text[1] = 0;
        return;
    }
    for (const KeyName &k : named_keys) {
        if (k.key == key) {
            std::strcpy(text, k.name);
            return;
        }
    }
    // The longest int, -2147483648, fills the 21 bytes exactly: 8 + 11 + 1 and the zero.
    std::snprintf(text, key_name_size, "unknown(%d)", key);
}

int str_2_key(const char *name) {
    char text[key_name_size];
    for (int key = 1; key <= KEY_LAST; key++) {
        key_2_str(key, text);
        // Skipping the fallback makes "unknown(5)" give 0, not 5.
        if (strncmp(text, "unknown(", 8) != 0 && strcasecmp(text, name) == 0) return key;
    }
    return 0;
}
