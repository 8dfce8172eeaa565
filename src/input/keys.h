// Key and modifier codes by name. The numbers are SDL 1.2's, since the configuration file stores them.
#pragma once

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_RETURN = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_0 = 48;
constexpr int KEY_1 = 49;
constexpr int KEY_9 = 57;
constexpr int KEY_BACKSLASH = 92;
constexpr int KEY_A = 97;
constexpr int KEY_D = 100;
constexpr int KEY_F = 102;
constexpr int KEY_P = 112;
constexpr int KEY_Q = 113;
constexpr int KEY_S = 115;
constexpr int KEY_W = 119;
constexpr int KEY_X = 120;
constexpr int KEY_DELETE = 127;
constexpr int KEY_KP_ENTER = 271;
constexpr int KEY_UP = 273;
constexpr int KEY_DOWN = 274;
constexpr int KEY_RIGHT = 275;
constexpr int KEY_LEFT = 276;
constexpr int KEY_RSHIFT = 303;
constexpr int KEY_LSHIFT = 304;
constexpr int KEY_RALT = 307;
constexpr int KEY_LALT = 308;
constexpr int KEY_PRINT = 316;
constexpr int KEY_LAST = 322;   // the highest key code SDL 1.2 reports
constexpr int KEY_COUNT = 323;  // size of a table indexed by key code

constexpr int MOD_LSHIFT = 0x0001;
constexpr int MOD_RSHIFT = 0x0002;
constexpr int MOD_LCTRL = 0x0040;
constexpr int MOD_RCTRL = 0x0080;
constexpr int MOD_LALT = 0x0100;
constexpr int MOD_RALT = 0x0200;
constexpr int MOD_NUM = 0x1000;
constexpr int MOD_CAPS = 0x2000;
