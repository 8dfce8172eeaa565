// The main menu, where the program lives between games, and the intro picture.
#include "app/app.h"
#include "cpu/cpu.h"
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keys.h"
#include "menus/menus.h"
#include "net/net.h"
#include "util/timer.h"

static constexpr int menu_line_count = 8;
static const char *const menu_lines[menu_line_count] = {
    "1P Game", "2P vs. Game", "Options", "Instructions", "1P vs. CPU", "Exit to system", "Replays", "Network game",
};
static constexpr int line_vs_cpu = 4, line_exit = 5, line_replays = 6, line_network = 7;

void menu_draw(int selection) {
    const int h = font[0].glyph_h;
    const int y0 = scr_y_size / 2 - (7 * h) / 2;  // the last line came later: the others stay where they were
    menu_background_draw();
    for (int k = 0; k < menu_line_count; k++) menu_line_draw(y0 + k * h, k == selection, menu_lines[k]);
    diff_indicator_draw();
    virt_cpy();
}

static void menu_screen_draw(MenuScreen *s) { menu_draw(s->selection); }

static void menu_choose(MenuScreen *s) {
    switch (s->selection) {
    case 0:
        players = 1;
        cpu_player[0] = cpu_player[1] = cpu_none;
        game();
        break;
    case 1:
        players = 2;
        cpu_player[0] = cpu_player[1] = cpu_none;
        match_play();
        break;
    case line_vs_cpu:  // the person is player 1, the computer player 2
        players = 2;
        cpu_player[0] = cpu_none;
        cpu_player[1] = cpu_strength_get();
        match_play();
        break;
    case 2:
        options();
        break;
    case 3:
        instructions();
        break;
    case line_exit:
        quit = 1;
        break;
    case line_replays:
        replays_screen();
        break;
    case line_network:
        net_menu();
        break;
    }
}

static void menu_key(MenuScreen *, int key, int) {
    if (key == KEY_F) gfx_toggle_fullscreen();
}

void menu(void) {
    turnssincekey = 0;
    if (net_arg_mode) {  // +host or +join
        time_init();
        random_init();
        net_command_line();
    } else if (immedstart) {  // seeded here too, so that two immediate games do not deal the same pieces
        time_init();
        random_init();
        if (players == 2)
            match_play();
        else
            game();
    }
    time_init();
    random_init();
    MenuScreen s = {};
    s.draw = menu_screen_draw;
    s.still = 1;
    s.animation_draw = diff_indicator_redraw;
    s.key = menu_key;
    s.lines = menu_line_count;
    s.choose = menu_choose;
    s.idle = menu_idle_scores;
    s.idle_limit = 10.0f;
    s.animate = 1;
    menu_screen_run(&s);
}

static void intro_key(MenuScreen *, int, int) { quit = 1; }
static void intro_idle(MenuScreen *) { quit = 1; }

void intro(void) {
    turnssincekey = 0;
    time_init();
    v_drawscrarea(bmp_intro.pixels, 0, 0, scr_x_size, scr_y_size);
    virt_cpy();
    MenuScreen s = {};  // drawn once above; no animation behind the picture
    s.key = intro_key;
    s.idle = intro_idle;
    s.idle_limit = 10.0f;
    menu_screen_run(&s);
}
