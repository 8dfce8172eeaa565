// The "More Options" screen: the settings kept in the second settings file, one line each.
#include <cstdio>
#include "cpu/cpu.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keys.h"
#include "menus/menus.h"
#include "sound/sound.h"
#include "util/settings_file.h"
#include "util/config_values.h"

// Runs a settings screen from a table: each row of more_option_lines pairs a label with functions
// that read and step a setting, or with an action for Return. The menu loop moves the selection,
// and drawing, Left/Right and Return look up the row at that index. One extra row past the table's
// end leads back, so the handlers check for it before indexing. Steps take effect at once, and the
// values are read afresh at each draw.
static const char *volume_value(void) {
    static const char *const names[] = {"Off", "1", "2", "3", "Full"};
    return names[sound_get_volume()];
}

static void volume_step(int dir) {
    sound_set_volume(sound_get_volume() + dir);
    // Saves the volume read back after the change, not the sum that was asked for.
    settings_file_set_int("sound_volume", sound_get_volume());
}

static const char *cpu_strength_value(void) { return cpu_strength_name(cpu_strength_get()); }

static void cpu_strength_step(int dir) {
    const int strength = cpu_strength_get() + dir;
    // A step past either end is ignored, so the strength stops there without wrapping.
    if (strength >= cpu_strength_min && strength <= cpu_strength_max) cpu_strength_set(strength);
}

// A line is a setting that left and right step, or an action that Return starts.
struct MoreOptionLine {
    // Used as a format string only when value is set; an action line's label is printed as it
    // stands.
    const char *label;           // a setting's label takes its value through one %s
    const char *(*value)(void);  // null on an action line
    void (*step)(int dir);       // a setting's left (-1) and right (+1)
    void (*choose)(void);        // an action line's Return
};

// Features add their lines here, in the order the screen shows them.
static const char *focus_pause_value(void) { return pause_on_focus_loss ? "Yes" : "No"; }

static void focus_pause_step(int dir) {
    // The direction sets the state instead of toggling it: Right twice leaves it on.
    pause_on_focus_loss = dir > 0;
    settings_file_set_int("pause_on_focus_loss", pause_on_focus_loss);
}

static const char *window_scale_value(void) {
    static const char *const names[] = {"1x", "2x", "3x", "4x"};
    static_assert(sizeof names / sizeof names[0] == gfx_scale_max, "a name for every scale");
    // Scales start at 1, so scale 1 reads names[0], "1x".
    return names[gfx_get_scale() - 1];
}

static void window_scale_step(int dir) {
    const int scale = gfx_get_scale() + dir;
    if (scale >= 1 && scale <= gfx_scale_max) gfx_set_scale(scale);
}

static const char *auto_repeat_value(void) { return auto_repeat ? "Yes" : "No"; }

static void auto_repeat_step(int dir) {
    auto_repeat = dir > 0;
    settings_file_set_int("auto_repeat", auto_repeat);
}

// The choose field takes no argument, so each pad needs its own wrapper; players count from 0.
static void redefine_pad1(void) { redefinepad(0); }
static void redefine_pad2(void) { redefinepad(1); }

// A row has either value and step or choose, with null for the rest; the key handlers test for
// those nulls.
static const MoreOptionLine more_option_lines[] = {
    {"Sound:%s", volume_value, volume_step, nullptr},
    {"Pause on focus loss:%s", focus_pause_value, focus_pause_step, nullptr},
    {"CPU strength:%s", cpu_strength_value, cpu_strength_step, nullptr},
    {"Window size:%s", window_scale_value, window_scale_step, nullptr},
    {"Auto-repeat:%s", auto_repeat_value, auto_repeat_step, nullptr},
    {"Redefine P1 pad", nullptr, nullptr, redefine_pad1},
    {"Redefine P2 pad", nullptr, nullptr, redefine_pad2},
};

// Also the index of the return row: with seven entries the table holds 0 to 6 and the return row
// is 7.
static constexpr int more_option_count = sizeof more_option_lines / sizeof more_option_lines[0];

void more_options_draw(int selection) {
    const int h = font[0].glyph_h;
    const int lines = more_option_count + 1;
    // Centres the block with the return row counted in: eight rows start four row heights above
    // the middle.
    const int y0 = scr_y_size / 2 - lines * h / 2;
    const int x = scr_x_size / 2;
    menu_background_draw();
    t_align = 1;
    for (int i = 0; i < more_option_count; i++) {
        const MoreOptionLine &line = more_option_lines[i];
        if (line.value)
            v_printf(x, y0 + i * h, selection == i, line.label, line.value());
        else
            v_print(x, y0 + i * h, selection == i, line.label);
    }
    v_print(x, y0 + more_option_count * h, selection == more_option_count, "Return to Options Menu");
    diff_indicator_draw();
    virt_cpy();
}

static void more_options_key(MenuScreen *s, int key, int) {
    // The return row has no table entry, so it must be turned away before the lookup.
    if (s->selection >= more_option_count) return;
    const MoreOptionLine &line = more_option_lines[s->selection];
    if (!line.step) return;
    if (key == KEY_LEFT) line.step(-1);
    if (key == KEY_RIGHT) line.step(1);
}

static void more_options_choose(MenuScreen *s) {
    if (s->selection >= more_option_count) {
        s->done = 1;
        return;
    }
    const MoreOptionLine &line = more_option_lines[s->selection];
    // Return on a setting does nothing, as its choose is null.
    if (line.choose) line.choose();
}

static void more_options_screen_draw(MenuScreen *s) { more_options_draw(s->selection); }

void more_options(void) {
    MenuScreen s = {};
    s.draw = more_options_screen_draw;
    s.still = 1;
    s.key = more_options_key;
    // The extra one lets the selection reach the return row; without it more_options_choose could
    // never set done.
    s.lines = more_option_count + 1;
    s.choose = more_options_choose;
    s.animate = 1;
    menu_screen_run(&s);
}
