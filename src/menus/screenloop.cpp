// The menu screen loop and the drawing that all menu screens share.
#include <algorithm>
#include <cassert>
#include "app/app.h"
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "menus/menus.h"
#include "util/timer.h"

int turnssincekey;

// Between turns the loop waits for input up to the next turn; where the display cannot be waited
// on, it sleeps this long at most before it looks at the queue again, so a press waits no longer.
static constexpr long menu_poll_usec = 4000;
// A screen on which nothing moves waits on input this many turns at most: well under a second, which
// the turn clock cannot tell from no time at all.
static constexpr int menu_quiet_turns_max = 40;

// Up, down and Return on a screen of selectable lines; 1 when the key was taken.
static int menu_navigate(MenuScreen *s, int key) {
    if (s->lines <= 0) return 0;
    switch (key) {
    case KEY_UP:
        if (s->selection > 0) s->selection--;
        return 1;
    case KEY_DOWN:
        if (s->selection < s->lines - 1) s->selection++;
        return 1;
    case KEY_RETURN:
        if (s->choose) s->choose(s);
        return 1;
    }
    return 0;
}

// Up and down held on a screen of lines: the first press acts at once, the repeats follow it.
static void menu_repeat_press(MenuScreen *s, KeyRepeat *r, int key) {
    if (s->lines > 0 && (key == KEY_UP || key == KEY_DOWN))
        key_repeat_press(r, key);
    else
        r->key = 0;  // any other key ends a repeat
}

// One turn of a held up or down; 1 when it moved the selection.
static int menu_repeat_turn(MenuScreen *s, KeyRepeat *r) {
    if (r->key && !key_held(r->key)) key_repeat_release(r, r->key);
    if (!key_repeat_turn(r, menu_repeat_delay_ms, menu_repeat_every_ms)) return 0;
    return menu_navigate(s, r->key);
}

// Turns from now until the first in which the screen may change without a key (the block animation,
// the idle action): the loop may wait on input that long and run the turns in between at once after.
static int quiet_turns(const MenuScreen *s, const KeyRepeat &repeat, bool pending) {
    if (pending || !s->still || s->turn || s->text_entry || repeat.key) return 1;
    int n = menu_quiet_turns_max;
    if (s->animate && !s->animation_unseen)
        n = std::min(n, pieces_anim_calls_to_change(n) + 1);  // a frame shows at the turn after its change
    if (s->idle) {
        int idle_in = 1;
        while (idle_in < n && !((turnssincekey + idle_in) * (1.0f / framerate) > s->idle_limit)) idle_in++;
        n = idle_in;
    }
    return std::max(n, 1);
}

void menu_screen_run(MenuScreen *s) {
    assert(s->key || s->lines > 0);  // a screen that no key can leave would only end on quit
    int turns = 1;
    KeyRepeat repeat = {};
    s->selection = 0;
    s->done = 0;
    if (!s->text_entry) turnssincekey = 0;
    const int pads_in_game = pad_game_keys(0);  // a menu over a game moves with the arrows too
    bool changed = true;       // since the last drawing
    bool frame_moved = false;  // since the last drawing, a block frame shown
    bool catching_up = false;  // running the turns a quiet wait let pass
    for (;;) {
        if (turns <= 1 && s->draw) {  // behind the clock: skip the drawing, not the logic
            if (!s->still || changed)
                s->draw(s);
            else if (frame_moved && !s->animation_unseen)
                (s->animation_draw ? s->animation_draw : s->draw)(s);
            changed = frame_moved = false;
        }
        if (s->animate && pieces_anim_update()) frame_moved = true;
        int pressed = 0;
        // Turns already passed when a quiet screen wakes are its own wait, not a late clock: each
        // counts once towards the idle time, as if the loop had woken for it.
        const int quiet_for = turns <= 1 ? quiet_turns(s, repeat, changed || (frame_moved && !s->animation_unseen)) : 1;
        bool waited_quiet = false;
        const long quiet_usec = (long)(quiet_for - 1) * turn_interval_usec;
        do {  // poll the queue until the next turn, acting on every press as it comes
            int chr = 0;
            const int k = s->text_entry ? key_get_press_char(&chr) : key_get_press();
            if (k) {
                pressed = 1;
                if (!s->text_entry) menu_repeat_press(s, &repeat, k);
                if (!menu_navigate(s, k) && s->key) s->key(s, k, chr);
                assert(s->lines <= 0 || (s->selection >= 0 && s->selection < s->lines));
            }
            turns = is_next_turn();
            if (turns == 0 && !quit && !k) {
                const long extra = pressed ? 0 : quiet_usec;
                if (key_wait(usec_to_next_turn() + extra))
                    waited_quiet |= extra > 0;
                else
                    turn_sleep(std::min(usec_to_next_turn(), menu_poll_usec));
            }
        } while (turns == 0 && !quit);
        if (waited_quiet) catching_up = true;
        if (turns <= 1) catching_up = false;
        if (!s->done && !quit && menu_repeat_turn(s, &repeat)) pressed = 1;
        if (!s->text_entry) {
            if (pressed)
                turnssincekey = 0;
            else
                turnssincekey += catching_up ? 1 : turns;
        }
        if (pressed) changed = true;
        if (s->idle && turnssincekey * (1.0f / framerate) > s->idle_limit) {
            s->idle(s);
            changed = true;
        }
        if (s->turn && !s->done) s->turn(s);
        if (s->done || quit) break;
    }
    pad_game_keys(pads_in_game);
}

void menu_idle_scores(MenuScreen *) {
    topten();
    turnssincekey = 0;
}

void block_set_step(int dir) {
    if (dir < 0 && setn > 0) setn--;
    if (dir > 0 && setn < no_of_sets - 1) setn++;
    pieces_checkfnum();  // also at the limits: the frame numbers must suit the set shown
}

void background_step(int dir) { dbackground = dir > 0; }

void menu_background_draw(void) {
    v_drawscrarea(bmp_menu.pixels, 0, 0, scr_x_size, scr_y_size);
}

void menu_line_draw(int y, int highlighted, const char *text) {
    t_align = 1;
    v_print(scr_x_size / 2, y, highlighted ? 1 : 0, text);
}

static int diff_indicator_left(void) { return diffx - (piecetypes * box_x_size) / 2; }

void diff_indicator_draw(void) {
    const int x0 = diff_indicator_left();
    for (int i = 0; i < piecetypes; i++) box_draw(x0 + i * box_x_size, diffy, i + 1);
}

void diff_indicator_redraw(MenuScreen *) {
    int x = diff_indicator_left(), y = diffy, w = piecetypes * box_x_size, h = box_y_size;
    if (!v_cut_screen(&x, &y, &w, &h)) return;
    v_drawscrarea(bmp_menu.pixels, x, y, w, h);
    diff_indicator_draw();
    virt_cpyarea(x, y, w, h);
}
