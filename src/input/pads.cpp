// Gamepads on the desktop: the first stick and the hats move and cycle, buttons drop, pause and choose.
#include <SDL.h>
#include <array>
#include <string>
#include "input/keyboard.h"
#include "input/keys.h"
#include "util/settings_file.h"
#include "util/config_values.h"

int pad_button[pads_max][pad_action_count];

// A stick counts as pushed past half way and as let go once it is back within a quarter: a stick
// resting near the line does not flicker between the two.
static constexpr int axis_press = 16384;
static constexpr int axis_release = 8192;
static constexpr int hats_max = 4;  // hats beyond are not read

enum PadDirection { dir_left, dir_right, dir_up, dir_down, dir_count };

struct PadState {
    int axis[2];                                // the first stick: -1, 0 or +1 across and down
    int hat[hats_max];                          // SDL_HAT_* bits
    int held_dir[dir_count];                    // the key a held direction gave, 0 when not held
    int held_button[pad_buttons_max];           // the key a held button gave, 0 when not held
};

static PadState pad[pads_max];
static int game_keys;         // the directions and buttons give the players' keys, not the menus'
static int capture_pad = -1;  // the pad whose next button is wanted as such
static int captured = -1;

static const char *const setting_names[pad_action_count] = {"drop", "pause", "pause_menu", "return"};

// A common pad's layout: A drops and chooses, Back opens the pause menu, Start pauses.
static constexpr std::array<int, pad_action_count> default_buttons = {0, 7, 6, 0};

void pads_defaults(void) {
    for (auto &buttons : pad_button)
        for (int a = 0; a < pad_action_count; a++) buttons[a] = default_buttons[a];
}

static std::string setting_name(int p, int action) {
    return "pad" + std::to_string(p + 1) + "_" + setting_names[action];
}

void pads_load(void) {
    for (int p = 0; p < pads_max; p++)
        for (int a = 0; a < pad_action_count; a++)
            pad_button[p][a] =
                settings_file_get_int(setting_name(p, a).c_str(), default_buttons[a], 0, pad_buttons_max - 1);
}

void pad_button_set(int p, int action, int button) {
    pad_button[p][action] = button;
    settings_file_set_int(setting_name(p, action).c_str(), button);
}

// The handheld's buttons are its joystick 0. Without the joystick system, or without joysticks,
// there is nothing to open.
void pads_open(void) {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n && i < pads_max; i++) SDL_JoystickOpen(i);
}

void pads_reset(void) {
    for (PadState &s : pad) s = PadState{};
    game_keys = 0;
    capture_pad = captured = -1;
}

int pad_game_keys(int on) {
    const int old = game_keys;
    game_keys = on;
    return old;
}

void pad_capture_start(int p) {
    capture_pad = p;
    captured = -1;
}

int pad_capture_take(void) {
    const int b = captured;
    if (b >= 0) capture_pad = -1;
    captured = -1;
    return b;
}

static int direction_key(int p, int d) {
    static constexpr std::array<int, dir_count> menu_keys = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
    if (!game_keys) return menu_keys[d];
    switch (d) {
    case dir_left: return key_left[p];
    case dir_right: return key_right[p];
    case dir_up: return key_shift_up[p];
    default: return key_shift_down[p];
    }
}

static int action_key(int p, int action) {
    switch (action) {
    case pad_drop: return key_drop[p];
    case pad_pause: return KEY_P;
    case pad_pause_menu: return key_quit;
    default: return KEY_RETURN;
    }
}

// What a button gives: in a game its first action of drop, pause, pause menu, Return; in the menus
// Return comes first and dropping gives nothing. 0 for a button without an action.
static int button_key(int p, int button) {
    static constexpr std::array<int, pad_action_count> game_order = {pad_drop, pad_pause, pad_pause_menu, pad_return};
    static constexpr std::array<int, pad_action_count> menu_order = {pad_return, pad_pause_menu, pad_pause, pad_drop};
    for (int action : game_keys ? game_order : menu_order) {
        if (pad_button[p][action] != button) continue;
        if (!game_keys && action == pad_drop) continue;
        return action_key(p, action);
    }
    return 0;
}

static int direction_pushed(const PadState &s, int d) {
    static constexpr std::array<int, dir_count> hat_bits = {SDL_HAT_LEFT, SDL_HAT_RIGHT, SDL_HAT_UP, SDL_HAT_DOWN};
    const int axis = d == dir_left || d == dir_right ? s.axis[0] : s.axis[1];
    if (axis == (d == dir_left || d == dir_up ? -1 : 1)) return 1;
    for (int h : s.hat)
        if (h & hat_bits[d]) return 1;
    return 0;
}

// Presses and releases of the directions that the last stick or hat move changed.
static int directions_changed(int p, PadKey *out) {
    PadState &s = pad[p];
    int n = 0;
    for (int d = 0; d < dir_count; d++) {
        const int pushed = direction_pushed(s, d);
        if (pushed && !s.held_dir[d]) {
            s.held_dir[d] = direction_key(p, d);
            out[n++] = {s.held_dir[d], 1};
        } else if (!pushed && s.held_dir[d]) {
            out[n++] = {s.held_dir[d], 0};
            s.held_dir[d] = 0;
        }
    }
    return n;
}

static int axis_direction(int old, int value) {
    if (value <= -axis_press) return -1;
    if (value >= axis_press) return 1;
    if (value > -axis_release && value < axis_release) return 0;
    return old;  // between the two marks: as it was
}

static int button_changed(int p, int button, int down, PadKey *out) {
    if (button < 0 || button >= pad_buttons_max) return 0;
    int &held = pad[p].held_button[button];
    if (down && p == capture_pad && captured < 0) {
        captured = button;
        return 0;
    }
    if (down && !held) {
        held = button_key(p, button);
        if (held) {
            out[0] = {held, 1};
            return 1;
        }
    } else if (!down && held) {
        out[0] = {held, 0};
        held = 0;
        return 1;
    }
    return 0;
}

int pad_translate(int input, int which, int index, int value, PadKey *out) {
    if (which < 0 || which >= pads_max) return 0;
    PadState &s = pad[which];
    switch (input) {
    case pad_axis:
        if (index != 0 && index != 1) return 0;  // other axes are second sticks and triggers
        s.axis[index] = axis_direction(s.axis[index], value);
        return directions_changed(which, out);
    case pad_hat:
        if (index < 0 || index >= hats_max) return 0;
        s.hat[index] = value;
        return directions_changed(which, out);
    case pad_button_down:
    case pad_button_up:
        return button_changed(which, index, input == pad_button_down, out);
    }
    return 0;
}
