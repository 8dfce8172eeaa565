// The instructions screen: the goal, the scoring, the two-player game and every key, a page at a time.
#include <cstdio>
#include <cstring>
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"
#include "menus/menus.h"

static constexpr int page_count = 4;

static const char *const page_titles[page_count] = {"How to Play", "Scoring", "Player Keys", "Other Keys"};

static const char *const goal_lines[] = {
    "Pieces of three blocks fall into",
    "the well. Move them left or right",
    "and cycle their colours.",
    "",
    "Line up three or more blocks of",
    "one colour in a row, a column or",
    "a diagonal to blow them away.",
    "Blocks above fall into the gaps,",
    "and new lines formed by the fall",
    "make a chain.",
    "",
    "Blow the level's quota of blocks",
    "to reach the next, faster level.",
    "The game ends when the well",
    "fills to the top.",
};

static const char *const scoring_lines[] = {
    "Line of 3 blocks:   500",
    "Line of 4 blocks:  1000",
    "Line of 5 blocks:  1500",
    "Each chain step:   1000",
    "",
    "Two players:",
    "Every chain pushes rows of new",
    "blocks into the opponent's well",
    "from below. The player whose well",
    "fills to the top loses.",
};

static const char *const other_lines[] = {
    "Escape: pause menu",
    "P: pause",
    "F: full screen (main menu)",
    "Left Alt+Return: full screen",
    "Left Alt+\\: double size",
    "Left Alt+X: quit",
    "Print: screenshot",
    "",
    "GP2X: the stick moves and cycles,",
    "A drops, Start pauses,",
    "Select opens the pause menu.",
};

template <size_t N>
static int lines_copy(const char *const (&src)[N], char text[][instructions_line_max + 1], int max) {
    int n = 0;
    for (size_t i = 0; i < N && n < max; i++, n++) std::snprintf(text[n], instructions_line_max + 1, "%s", src[i]);
    return n;
}

static int keys_lines(char text[][instructions_line_max + 1], int max) {
    static const char *const labels[5] = {"Move left", "Move right", "Shift up", "Shift down", "Drop"};
    const int *const slots[5] = {key_left, key_right, key_shift_up, key_shift_down, key_drop};
    int n = 0;
    for (int p = 0; p < 2; p++) {
        if (p > 0 && n < max) text[n++][0] = 0;
        if (n < max) std::snprintf(text[n++], instructions_line_max + 1, "Player %d", p + 1);
        for (int k = 0; k < 5 && n < max; k++) {
            char name[21];
            key_2_str(slots[k][p], name);
            std::snprintf(text[n++], instructions_line_max + 1, "%s: %s", labels[k], name);
        }
    }
    return n;
}

const char *instructions_title(int page) {
    return page >= 0 && page < page_count ? page_titles[page] : "";
}

int instructions_text(int page, char text[][instructions_line_max + 1], int max) {
    switch (page) {
    case 0: return lines_copy(goal_lines, text, max);
    case 1: return lines_copy(scoring_lines, text, max);
    case 2: return keys_lines(text, max);
    case 3: return lines_copy(other_lines, text, max);
    }
    return 0;
}

int instructions_pages(void) { return page_count; }

void instructions_draw(int page) {
    char text[instructions_lines_max][instructions_line_max + 1];
    const int n = instructions_text(page, text, instructions_lines_max);
    const int h = font[0].glyph_h;
    int y = scr_y_size / 2 - ((n + 4) * h) / 2;  // title, a gap, the lines, a gap, the hint
    if (y < 0) y = 0;
    menu_background_draw();
    menu_line_draw(y, 1, instructions_title(page));
    y += 2 * h;
    for (int i = 0; i < n; i++, y += h) menu_line_draw(y, 0, text[i]);
    char hint[instructions_line_max + 1];
    std::snprintf(hint, sizeof hint, "Page %d/%d - press any key", page + 1, page_count);
    menu_line_draw(y + h, 0, hint);
    virt_cpy();
}

static void instr_draw(MenuScreen *s) { instructions_draw(s->selection); }

// Any key turns the page; the last page goes back to the menu.
static void instr_key(MenuScreen *s, int, int) {
    if (s->done) return;
    if (s->selection + 1 < page_count)
        s->selection++;
    else
        s->done = 1;
}

void instructions(void) {
    MenuScreen s = {};
    s.draw = instr_draw;
    s.key = instr_key;
    s.animate = 1;
    menu_screen_run(&s);
}
