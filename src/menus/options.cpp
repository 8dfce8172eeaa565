// The options screen, the key list of each player and the prompt for a new key.
#include <cstdio>
#include "app/app.h"
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "menus/menus.h"

static const char *difficulty_name(int types) {
    switch (types) {
    case 4: return "Easy";
    case 5: return "Medium";
    case 6: return "Hard";
    }
    return "";
}

static const char *yes_no(int v) { return v ? "Yes" : "No"; }

void options_draw(int selection) {
    const int h = font[0].glyph_h;
    const int y0 = scr_y_size / 2 - 4 * h;
    const int x = scr_x_size / 2;
    char diff[32];
    std::snprintf(diff, sizeof diff, "Difficulty:%s", difficulty_name(piecetypes));
    menu_background_draw();
    t_align = 1;
    v_print(x, y0, selection == 0, diff);
    v_printf(x, y0 + h, selection == 1, "Starting Level:%d", startinglevel);
    v_printf(x, y0 + 2 * h, selection == 2, "Block Set:%d", setn);
    v_printf(x, y0 + 3 * h, selection == 3, "Background:%s", yes_no(dbackground));
    v_printf(x, y0 + 4 * h, selection == 4, "Intro:%s", yes_no(showintro));
    v_print(x, y0 + 5 * h, selection == 5, "Redefine P1 keys");
    v_print(x, y0 + 6 * h, selection == 6, "Redefine P2 keys");
    v_print(x, y0 + 7 * h, selection == 7, "More Options");
    v_print(x, y0 + 8 * h, selection == 8, "Return to Main Menu");
    diff_indicator_draw();
    virt_cpy();
}

// Left (dir -1) or right (dir +1) on an options line. Values outside the range come back one step at a time.
static void option_step(int line, int dir) {
    switch (line) {
    case 0:
        if (dir < 0 && piecetypes > 4) piecetypes--;
        if (dir > 0 && piecetypes < 6) piecetypes++;
        break;
    case 1:
        if (dir < 0 && startinglevel > 1) startinglevel--;
        if (dir > 0 && startinglevel < 10) startinglevel++;
        break;
    case 2:
        block_set_step(dir);
        break;
    case 3:
        background_step(dir);
        break;
    case 4:
        showintro = dir > 0;
        break;
    }
}

static void options_key(MenuScreen *s, int key, int) {
    if (key == KEY_LEFT) option_step(s->selection, -1);
    if (key == KEY_RIGHT) option_step(s->selection, 1);
}

static void options_choose(MenuScreen *s) {
    if (s->selection == 5) redefinekeys(0);
    if (s->selection == 6) redefinekeys(1);
    if (s->selection == 7) more_options();
    if (s->selection == 8) s->done = 1;
}

static void options_screen_draw(MenuScreen *s) { options_draw(s->selection); }

void options(void) {
    MenuScreen s = {};
    s.draw = options_screen_draw;
    s.still = 1;
    s.key = options_key;
    s.lines = 9;
    s.choose = options_choose;
    s.idle = menu_idle_scores;
    s.idle_limit = 10.0f;
    s.animate = 1;
    s.escape_leaves = 1;
    menu_screen_run(&s);
}

// The five key slots of a player, in the order of the key list.
static int *key_slot(int line, int p) {
    switch (line) {
    case 0: return &key_left[p];
    case 1: return &key_right[p];
    case 2: return &key_shift_up[p];
    case 3: return &key_shift_down[p];
    case 4: return &key_drop[p];
    }
    return nullptr;
}

static const char *const key_labels[5] = {
    "Move piece left:%s", "Move piece right:%s", "Shift piece up:%s", "Shift piece down:%s",
    "Drop piece:%s",
};

static const char *const key_actions[5] = {"Move left", "Move right", "Shift up", "Shift down", "Drop"};

void rdks_draw(int selection, int p) {
    const int h = font[0].glyph_h;
    const int y0 = scr_y_size / 2 - 3 * h;
    const int x = scr_x_size / 2;
    menu_background_draw();
    t_align = 1;
    for (int k = 0; k < 5; k++) {
        char name[key_name_size];
        key_2_str(*key_slot(k, p), name);
        v_printf(x, y0 + k * h, selection == k, key_labels[k], name);
    }
    v_print(x, y0 + 5 * h, selection == 5, "Return to Options Menu");
    diff_indicator_draw();
    virt_cpy();
}

static int rdks_player(const MenuScreen *s) { return *static_cast<const int *>(s->data); }

static void rdks_choose(MenuScreen *s) {
    if (s->selection < 5)
        redefinekey(key_slot(s->selection, rdks_player(s)), key_actions[s->selection]);
    else
        s->done = 1;
}

static void rdks_screen_draw(MenuScreen *s) { rdks_draw(s->selection, rdks_player(s)); }

void redefinekeys(int p) {
    MenuScreen s = {};
    s.draw = rdks_screen_draw;
    s.lines = 6;
    s.choose = rdks_choose;
    s.animate = 1;
    s.escape_leaves = 1;
    s.data = &p;
    menu_screen_run(&s);
}

// The game key, or the pause key, that another slot already has: its owner's name ("P1 Drop",
// "Pause") goes into who and 1 is returned; 0 when the key is free.
static int key_in_use(const int *slot, int key, char *who, size_t size) {
    for (int p = 0; p < 2; p++)
        for (int line = 0; line < 5; line++) {
            const int *other = key_slot(line, p);
            if (other != slot && *other == key) {
                std::snprintf(who, size, "P%d %s", p + 1, key_actions[line]);
                return 1;
            }
        }
    if (key == KEY_P) {
        std::snprintf(who, size, "Pause");
        return 1;
    }
    return 0;
}

void rdk_draw(const char *action, int candidate, const char *clash) {
    const int h = font[0].glyph_h;
    const int y = scr_y_size / 2 - h / 2;
    menu_background_draw();
    if (action) menu_line_draw(y - 2 * h, 1, action);
    menu_line_draw(y, 0, "Please press the desired key");
    if (clash) {
        char text[64];
        std::snprintf(text, sizeof text, "In use: %s", clash);
        menu_line_draw(y + 2 * h, 0, text);
        menu_line_draw(y + 3 * h, 0, "Return: bind  Escape: choose again");
    } else if (candidate == KEY_RETURN) {
        menu_line_draw(y + 2 * h, 0, "Press Return again to bind it");
        menu_line_draw(y + 3 * h, 0, "Escape: choose again");
    } else {
        menu_line_draw(y + 2 * h, 0, "Escape leaves it as it was");
        menu_line_draw(y + 3 * h, 0, "Return is bound when pressed twice");
    }
    diff_indicator_draw();
    virt_cpy();
}

struct KeyPromptState {
    int *slot;
    const char *action;
    int candidate;   // a key that waits for Return: Return itself, or a key in use; else 0
    char clash[32];  // who has the candidate already; empty when nobody
};

static KeyPromptState *prompt_state(MenuScreen *s) { return static_cast<KeyPromptState *>(s->data); }

static void rdk_screen_draw(MenuScreen *s) {
    const KeyPromptState *st = prompt_state(s);
    rdk_draw(st->action, st->candidate, st->clash[0] ? st->clash : nullptr);
}

// Escape leaves the key as it was, or drops a key waiting for Return. Return, which runs the
// menus, and a key that another action has already, are bound only when Return confirms them.
static void rdk_key(MenuScreen *s, int key, int) {
    if (s->done) return;  // only the first key of the frame is taken
    KeyPromptState *st = prompt_state(s);
    if (key == KEY_ESCAPE) {
        if (!st->candidate) s->done = 1;
        st->candidate = 0;
        st->clash[0] = 0;
        return;
    }
    if (st->candidate && key == KEY_RETURN) {
        *st->slot = st->candidate;
        s->done = 1;
        return;
    }
    const int clash = key_in_use(st->slot, key, st->clash, sizeof st->clash);
    if (!clash) st->clash[0] = 0;
    if (clash || key == KEY_RETURN) {
        st->candidate = key;
        return;
    }
    *st->slot = key;
    s->done = 1;
}

static void rdk_idle(MenuScreen *s) { s->done = 1; }

void redefinekey(int *slot, const char *action) {
    KeyPromptState st = {slot, action, 0, ""};
    MenuScreen s = {};
    s.draw = rdk_screen_draw;
    s.key = rdk_key;
    s.idle = rdk_idle;
    s.idle_limit = 20.0f;
    s.animate = 1;
    s.data = &st;
    menu_screen_run(&s);
}
