// A pad's button list and the prompt for a new button.
#include <cstdio>
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"
#include "menus/menus.h"

// Lists the buttons bound to one pad's actions and rebinds the chosen one. redefinepad runs the
// list through menu_screen_run, and choosing an action opens a second, nested loop in
// redefinebutton. That prompt asks for a captured button once a turn and stores it with
// pad_button_set, so the list shows the new number when it is drawn again.
static const char *const pad_labels[pad_action_count] = {"Drop piece:%s", "Pause:%s", "Pause menu:%s",
                                                         "Return:%s"};

void rdps_draw(int selection, int p) {
    const int h = font[0].glyph_h;
    const int y0 = scr_y_size / 2 - (pad_action_count + 1) * h / 2;
    const int x = scr_x_size / 2;
    menu_background_draw();
    t_align = 1;
    for (int a = 0; a < pad_action_count; a++) {
        char name[24];
        std::snprintf(name, sizeof name, "button %d", pad_button[p][a] + 1);  // pads count from 1
        v_printf(x, y0 + a * h, selection == a, pad_labels[a], name);
    }
    v_print(x, y0 + pad_action_count * h, selection == pad_action_count, "Return to Options Menu");
    diff_indicator_draw();
    virt_cpy();
}

void rdp_draw(int connected) {
    const int h = font[0].glyph_h;
    const int y = scr_y_size / 2 - h / 2;
    menu_background_draw();
    if (connected) {
        menu_line_draw(y, 0, "Please press the desired button");
        menu_line_draw(y + 2 * h, 0, "Any key leaves it as it was");
    } else {
        menu_line_draw(y, 0, "No pad is connected");
        menu_line_draw(y + 2 * h, 0, "Press any key to go back");
    }
    diff_indicator_draw();
    virt_cpy();
}

struct ButtonPrompt {
    int pad, action;
};

// The connection is asked for at each drawing, so the text follows a pad plugged in or pulled out
// while the prompt is open.
static void rdp_screen_draw(MenuScreen *s) { rdp_draw(pad_connected(static_cast<ButtonPrompt *>(s->data)->pad)); }

// A negative result means no button yet, and the prompt stays open.
static void rdp_turn(MenuScreen *s) {
    const int button = pad_capture_take();
    if (button < 0) return;
    const ButtonPrompt *b = static_cast<const ButtonPrompt *>(s->data);
    pad_button_set(b->pad, b->action, button);
    s->done = 1;
}

static void rdp_leave(MenuScreen *s) { s->done = 1; }  // the button stays as it was

// A key or a stick move ends the prompt, after a button that came before it in the same turn.
static void rdp_key(MenuScreen *s, int, int) {
    // The loop goes on handing over keys of the same turn after done is set; a second one must not
    // take another button over the first.
    if (s->done) return;
    rdp_turn(s);
    rdp_leave(s);
}

static void redefinebutton(int p, int action) {
    ButtonPrompt b = {p, action};
    MenuScreen s = {};
    s.draw = rdp_screen_draw;
    // With lines left at 0, menu_navigate takes no key, so Up, Down and Return end the prompt too.
    s.key = rdp_key;
    s.turn = rdp_turn;
    s.idle = rdp_leave;
    s.idle_limit = 20.0f;
    s.animate = 1;
    s.data = &b;
    pad_capture_start(p);
    menu_screen_run(&s);
    pad_capture_start(-1);  // no pad's button is wanted any more
}

static int rdps_pad(const MenuScreen *s) { return *static_cast<const int *>(s->data); }

static void rdps_choose(MenuScreen *s) {
    // The line after the last action, selection == pad_action_count, is the return line.
    if (s->selection < pad_action_count)
        redefinebutton(rdps_pad(s), s->selection);
    else
        s->done = 1;
}

static void rdps_screen_draw(MenuScreen *s) { rdps_draw(s->selection, rdps_pad(s)); }

void redefinepad(int p) {
    MenuScreen s = {};
    s.draw = rdps_screen_draw;
    s.lines = pad_action_count + 1;
    s.choose = rdps_choose;
    s.animate = 1;
    s.escape_leaves = 1;
    // The loop ends before p goes out of scope, so its address stays valid throughout.
    s.data = &p;
    menu_screen_run(&s);
}
