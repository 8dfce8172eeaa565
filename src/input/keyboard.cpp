// SDL events turned into key events: the key handler, the pads, the handheld's buttons and typed characters.
#include "input/keyboard.h"
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <array>
#include <cassert>
#include "input/keys.h"
#include "input/script.h"
#include "util/config_values.h"

int keyboard_state[KEY_COUNT];

static KeyHandler k_hnd;
static std::array<unsigned char, KEY_COUNT> held;  // what key_held answers
static int focus_lost;
#ifdef GF_HANDHELD
static int handheld_buttons = 1;
#else
static int handheld_buttons = 0;
#endif

// The key events a pad event made that have not been handed out yet.
static PadKey pad_keys[pad_keys_max];
static int pad_keys_count, pad_keys_next;

// Where the keyboard focus is. A modifier key that is already held when the window gets the focus
// back was pressed for another window, not for the game: classic SDL only takes it into the
// modifier bits, while SDL2 under the SDL 1.2 interface also reports a key-down for it, either
// while the window is away or among the events that come with the focus gain. Such a key-down is
// dropped; the modifier bits of the keys that follow still hold it, so Alt + X works at once.
enum FocusState { FOCUS_HERE, FOCUS_AWAY, FOCUS_RETURNING };
static FocusState focus;

// Joystick 0 buttons as the GP2X numbers them; 0 marks a button without a key.
static constexpr std::array<int, 19> joy_map = {
    KEY_UP,                          // 0 stick up
    KEY_LEFT,   KEY_LEFT,  KEY_LEFT,  // 1-3 stick up-left, left, down-left
    KEY_DOWN,                        // 4 stick down
    KEY_RIGHT,  KEY_RIGHT, KEY_RIGHT, // 5-7 stick down-right, right, up-right
    KEY_P,                           // 8 Start
    KEY_ESCAPE,                      // 9 Select
    0,          0,                   // 10, 11
    KEY_RSHIFT,                      // 12 A
    KEY_RETURN,                      // 13 B
    0,          0,         0, 0,     // 14-17
    KEY_RETURN,                      // 18 stick press
};

static int joy_key(int button) {
    if (button < 0 || button >= static_cast<int>(joy_map.size())) return 0;
    return joy_map[button];
}

// What a key gives with Shift held, for the keys that are not letters.
static int shifted_char(int k) {
    static constexpr std::array<std::array<int, 2>, 21> table = {{
        {'\'', '"'}, {',', '<'}, {'-', '_'}, {'.', '>'}, {'/', '?'}, {'0', ')'}, {'1', '!'},
        {'2', '@'},  {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '^'}, {'7', '&'}, {'8', '*'},
        {'9', '('},  {';', ':'}, {'=', '+'}, {'[', '{'}, {'\\', '|'}, {']', '}'}, {'`', '~'},
    }};
    for (const auto &e : table)
        if (e[0] == k) return e[1];
    return k - 16;
}

static int key_char(int k, int mod) {
    if (k < KEY_SPACE || k > KEY_DELETE) return 0;
    const int shift = mod & (MOD_LSHIFT | MOD_RSHIFT);
    const int caps = mod & MOD_CAPS;
    const int letter = k >= 'a' && k <= 'z';
    if (!shift && !caps) return k;
    if (!shift) return letter ? k - 32 : k;
    if (letter) return caps ? k : k - 32;
    return shifted_char(k);
}

static int is_modifier_key(int k) { return k >= KEY_RSHIFT && k <= KEY_MODE; }

// The events that arrive with the focus gain are all in the queue by the time the first of them
// is read, so the return is over once the queue has been emptied.
static void focus_changed(int gain) {
    focus = gain ? FOCUS_RETURNING : FOCUS_AWAY;
    if (!gain) held.fill(0);  // the releases go to the other window
}

static void note_focus(const SDL_ActiveEvent &a) {
    if (a.state & SDL_APPINPUTFOCUS) focus_changed(a.gain);
}

#ifdef __EMSCRIPTEN__
// The browser's SDL reports keys by the later SDL's numbers: a character key as its character, any
// other key as its scan code + 1024, and a few keys as the browser's own code. The game and its
// configuration keep SDL 1.2's numbers; 0 for a key the game has no number for.
static int key_from_browser(int sym) {
    static constexpr int scan = 1024;
    static constexpr std::array<std::array<int, 2>, 33> other_keys = {{
        {scan + 57, KEY_CAPSLOCK},  {316, KEY_PRINT},              {scan + 71, KEY_SCROLLOCK},
        {scan + 72, 19 /* Pause */}, {scan + 73, KEY_INSERT},      {scan + 74, KEY_HOME},
        {scan + 75, KEY_PAGEUP},    {scan + 77, KEY_END},          {scan + 78, KEY_PAGEDOWN},
        {scan + 79, KEY_RIGHT},     {scan + 80, KEY_LEFT},         {scan + 81, KEY_DOWN},
        {scan + 82, KEY_UP},        {scan + 83, KEY_NUMLOCK},      {scan + 84, KEY_KP_DIVIDE},
        {scan + 85, KEY_KP_MULTIPLY}, {scan + 86, KEY_KP_MINUS},   {scan + 87, KEY_KP_PLUS},
        {scan + 88, KEY_KP_ENTER},  {scan + 98, KEY_KP0},          {scan + 99, KEY_KP_PERIOD},
        {scan + 101, KEY_MENU},     {scan + 224, KEY_LCTRL},       {scan + 225, KEY_LSHIFT},
        {scan + 226, KEY_LALT},     {scan + 227, KEY_LSUPER},      {scan + 228, KEY_RCTRL},
        {scan + 229, KEY_RSHIFT},   {scan + 230, KEY_RALT},        {scan + 231, KEY_RSUPER},
        {186, ';'},                 {187, '='},                    {189, '-'},  // the browser's codes
    }};
    if (sym >= scan + 58 && sym <= scan + 69) return KEY_F1 + sym - (scan + 58);      // F1..F12
    if (sym >= scan + 89 && sym <= scan + 97) return KEY_KP0 + 1 + sym - (scan + 89);  // keypad 1..9
    for (const auto &e : other_keys)
        if (e[0] == sym) return e[1];
    return sym > 0 && sym < 128 ? sym : 0;  // the characters, Delete among them
}

// The browser's SDL tells of the page's focus and of a hidden tab in window events.
static void note_window(const SDL_WindowEvent &w) {
    if (w.event == SDL_WINDOWEVENT_FOCUS_LOST || w.event == SDL_WINDOWEVENT_HIDDEN) {
        focus_changed(0);
        focus_lost = 1;
    } else if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED || w.event == SDL_WINDOWEVENT_SHOWN) {
        focus_changed(1);
    }
}
#endif

// Only the keyboard's own key-downs: a pad or joystick button mapped to right Shift is a real press.
static int held_from_elsewhere(const SDL_Event &e, int key) {
    return e.type == SDL_KEYDOWN && focus != FOCUS_HERE && is_modifier_key(key);
}

void input_handheld_buttons(int on) { handheld_buttons = on; }

int input_init(KeyHandler handler) {
    k_hnd = handler;
    focus = FOCUS_HERE;
    focus_lost = 0;
    held.fill(0);
    pad_keys_count = pad_keys_next = 0;
    pads_reset();
    pads_open();
    for (int &s : keyboard_state) s = 0;
    return 1;
}

void input_deinit(void) {}

// A pad event as the keys it gives, queued to be handed out one by one.
static void pad_event(const SDL_Event &e) {
    pad_keys_next = 0;
    switch (e.type) {
    case SDL_JOYAXISMOTION:
        pad_keys_count = pad_translate(pad_axis, e.jaxis.which, e.jaxis.axis, e.jaxis.value, pad_keys);
        break;
    case SDL_JOYHATMOTION:
        pad_keys_count = pad_translate(pad_hat, e.jhat.which, e.jhat.hat, e.jhat.value, pad_keys);
        break;
    default:
        pad_keys_count = pad_translate(e.type == SDL_JOYBUTTONDOWN ? pad_button_down : pad_button_up,
                                       e.jbutton.which, e.jbutton.button, 0, pad_keys);
    }
}

// Passes a key event through the filters and the handler; 1 when it is handed to the caller.
static int deliver(const SDL_Event &e, int want_releases, int k, int m, int down, int *key, int *mod,
                   int *pressed) {
    if (held_from_elsewhere(e, k)) return 0;
    if (k >= 0 && k < KEY_COUNT) held[k] = static_cast<unsigned char>(down);
    if (!down && !want_releases) return 0;
    if (k_hnd && !k_hnd(k, m, down)) return 0;
    *key = k;
    *mod = m;
    *pressed = down;
    return 1;
}

// The next queued pad key that gets through, if any.
static int next_pad_key(int want_releases, int *key, int *mod, int *pressed) {
    static const SDL_Event none = {};
    while (pad_keys_next < pad_keys_count) {
        const PadKey &p = pad_keys[pad_keys_next++];
        if (deliver(none, want_releases, p.key, 0, p.pressed, key, mod, pressed)) return 1;
    }
    return 0;
}

// The script's inputs due by now, before the queue's: the next one that gets through, if any.
static int next_script_input(int want_releases, int *key, int *mod, int *pressed) {
    static const SDL_Event none = {};
    ScriptInput in;
    while (script_take(&in)) {
        if (in.kind == script_key) {
            if (deliver(none, want_releases, in.key, in.modifiers, in.pressed, key, mod, pressed)) return 1;
            continue;
        }
        if (handheld_buttons) {  // the handheld's buttons are joystick 0's, with their own keys
            const int k = joy_key(in.index);
            if (in.pad != 0 || k == 0 || (in.input != pad_button_down && in.input != pad_button_up)) continue;
            if (deliver(none, want_releases, k, 0, in.input == pad_button_down, key, mod, pressed)) return 1;
            continue;
        }
        pad_keys_next = 0;
        pad_keys_count = pad_translate(in.input, in.pad, in.index, in.value, pad_keys);
        if (next_pad_key(want_releases, key, mod, pressed)) return 1;
    }
    return 0;
}

// Drains the queue until an event is passed on by the handler. Releases are skipped
// unless wanted; joystick events that give no key are dropped without reaching the handler.
static int next_event(int want_releases, int *key, int *mod, int *pressed) {
    SDL_Event e;
    if (next_pad_key(want_releases, key, mod, pressed)) return 1;
    if (next_script_input(want_releases, key, mod, pressed)) return 1;
    while (SDL_PollEvent(&e)) {
        int k, m = 0, down;
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            down = e.type == SDL_KEYDOWN;
            k = e.key.keysym.sym;
            m = e.key.keysym.mod;
#ifdef __EMSCRIPTEN__
            k = key_from_browser(k);
            if (!k) continue;
#endif
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (!handheld_buttons) {
                pad_event(e);
                if (next_pad_key(want_releases, key, mod, pressed)) return 1;
                continue;
            }
            down = e.type == SDL_JOYBUTTONDOWN;
            k = joy_key(e.jbutton.button);
            if (!k) continue;
            break;
        case SDL_JOYAXISMOTION:
        case SDL_JOYHATMOTION:
            if (handheld_buttons) continue;  // the handheld's stick comes as buttons
            pad_event(e);
            if (next_pad_key(want_releases, key, mod, pressed)) return 1;
            continue;
        case SDL_QUIT:
            quit = 1;
            continue;
        case SDL_ACTIVEEVENT:
            note_focus(e.active);
#ifndef GF_HANDHELD  // the handheld's one screen never loses the focus to another program
            if ((e.active.state & SDL_APPINPUTFOCUS) && !e.active.gain) focus_lost = 1;
#endif
            continue;
#ifdef __EMSCRIPTEN__
        case SDL_WINDOWEVENT:
            note_window(e.window);
            continue;
#endif
        default:
            continue;
        }
        if (deliver(e, want_releases, k, m, down, key, mod, pressed)) return 1;
    }
    if (focus == FOCUS_RETURNING) focus = FOCUS_HERE;
    return 0;
}

int key_get(int *key, int *pressed) {
    int k, m, down;
    if (!next_event(1, &k, &m, &down)) return 0;
    *key = k;
    *pressed = down;
    return 1;
}

int key_get_press_char(int *character) {
    int k, m, down;
    if (!next_event(0, &k, &m, &down)) return 0;
    *character = key_char(k, m);
    return k;
}

int key_get_press(void) {
    int c;
    return key_get_press_char(&c);
}

int key_held(int key) { return key >= 0 && key < KEY_COUNT && held[key]; }

int input_take_focus_loss(void) {
    const int lost = focus_lost;
    focus_lost = 0;
    return lost;
}

// The names the game uses must be the numbers the platform reports (the browser's are translated).
#ifndef __EMSCRIPTEN__
static_assert(KEY_COUNT == SDLK_LAST && KEY_UP == SDLK_UP && KEY_MENU == SDLK_MENU && KEY_KP0 == SDLK_KP0 &&
                  KEY_F1 == SDLK_F1 && KEY_PRINT == SDLK_PRINT && KEY_RSHIFT == SDLK_RSHIFT,
              "key names differ from the platform's key symbols");
#endif
static_assert(MOD_LSHIFT == KMOD_LSHIFT && MOD_RSHIFT == KMOD_RSHIFT && MOD_LALT == KMOD_LALT &&
                  MOD_NUM == KMOD_NUM && MOD_CAPS == KMOD_CAPS && MOD_LCTRL == KMOD_LCTRL,
              "modifier names differ from the platform's");

// The X display connection the events come in on, or -1: another video driver, or a joystick,
// whose buttons SDL reads from their own device and not from the connection.
static int event_fd(void) {
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(GF_HANDHELD)
    if (SDL_NumJoysticks() > 0 && SDL_JoystickOpened(0)) return -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return -1;
    return ConnectionNumber(info.info.x11.display);
#else
    return -1;
#endif
}

int key_wait(long usec) {
    if (script_running()) return 0;  // a scripted run's clock moves on by sleeping
    const int fd = event_fd();
    if (fd < 0) return 0;
    if (usec <= 0) return 1;
    struct pollfd p = {fd, POLLIN, 0};
    const struct timespec limit = {usec / 1000000, (usec % 1000000) * 1000};
    ppoll(&p, 1, &limit, nullptr);  // woken early by a signal or input: the caller looks again
    return 1;
}

