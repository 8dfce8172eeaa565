// The pause menu over the frozen game: back, leave the game, block set and background.
#include "app/app.h"
#include "bg/bg.h"
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keys.h"
#include "menus/menus.h"

void pause_menu_draw(int selection) {
    const int h = font[0].glyph_h;
    const int x = scr_x_size / 2;
    const int y0 = scr_y_size / 2 - 2 * h;
    v_drawscrarea(bmp_game[players - 1].pixels, 0, 0, scr_x_size, scr_y_size);
    for (int i = 0; i < players; i++) board_draw(&player[i], 1, 0);
    game_statistics_draw();
    clip_x0 = 0;
    clip_y0 = 0;
    clip_x1 = scr_x_size - 1;
    clip_y1 = scr_y_size - 1;
    v_drawbmp((scr_x_size - bmp_pmenu.w) / 2, (scr_y_size - bmp_pmenu.h) / 2, bmp_pmenu.key,
              bmp_pmenu.w, bmp_pmenu.h, bmp_pmenu.pixels);
    t_align = 1;
    v_print(x, y0, selection == 0, "Back to Game");
    v_print(x, y0 + h, selection == 1, "Exit to Main Menu");
    v_printf(x, y0 + 2 * h, selection == 2, "Block Set:%d", setn);
    v_printf(x, y0 + 3 * h, selection == 3, "Background:%s", dbackground ? "Yes" : "No");
    virt_cpy();
}

// The background keeps moving behind the menu, at the game's pace; its black start is not counted down.
static void pause_screen_draw(MenuScreen *s) {
    if (dbackground && bgnumframes == 0) bg_update();
    pause_menu_draw(s->selection);
    dispframenum += 1;
}

static void pause_choose(MenuScreen *s) {
    if (s->selection == 0) s->done = 1;
    if (s->selection == 1) {
        endgame = 1;
        s->done = 1;
    }
}

// Escape, which opened the menu, and P close it again, whatever line is chosen.
static void pause_key(MenuScreen *s, int key, int) {
    if (key == KEY_ESCAPE || key == KEY_P) {
        s->done = 1;
        return;
    }
    if (key != KEY_LEFT && key != KEY_RIGHT) return;
    const int dir = key == KEY_RIGHT ? 1 : -1;
    if (s->selection == 2) block_set_step(dir);
    if (s->selection == 3) background_step(dir);
}

void pause_menu(void) {
    MenuScreen s = {};
    s.draw = pause_screen_draw;
    s.key = pause_key;
    s.lines = 4;
    s.choose = pause_choose;
    s.animate = 1;
    menu_screen_run(&s);
    pausemenu = 0;
}
