// The instructions screen: the goal, the scoring, the two-player game and every key, a page at a time.
#include <cstdio>
#include "app/app.h"
#include <cstring>
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "menus/menus.h"

// Shows the rules and the key bindings as numbered pages of text, with the current page held in
// the selection of a MenuScreen. The menu loop started by instructions() calls instr_draw to paint
// and instr_key on a key press. Painting fetches the page's lines through instructions_text; a key
// goes through instructions_turn, which answers with the next page or -1 to leave. The texts are
// constants except on the two player pages, which are built from the key slots each time they are
// asked for.
static const char *const goal_lines[] = {
    "Pieces of three blocks fall into",
    "the well. Move them left or right",
    "and cycle their colours.",
    "",
    "Line up three or more blocks of",
    "one colour in a row, a column or",
    "a diagonal to blow them away.",
};

static const char *const chain_lines[] = {
    "Blocks above fall into the gaps,",
    "and new lines formed by the fall",
    "make a chain.",
    "",
    "Blow the level's quota of blocks",
    "to reach the next, faster level.",
    "A full well ends the game.",
};

static const char *const scoring_lines[] = {
    "Line of 3 blocks:   500",
    "Line of 4 blocks:  1000",
    "Line of 5 blocks:  1500",
    "Each chain step:   1000",
};

static const char *const versus_lines[] = {
    "Every chain pushes rows of new",
    "blocks into the opponent's well",
    "from below. The player whose",
    "well fills to the top loses.",
};

// Seven lines fill a page: instructions_draw passes instructions_lines_max, so an eighth would be
// dropped without a message.
static const char *const global_lines[] = {
    "Escape: pause menu",
    "P: pause",
    "F: full screen (main menu)",
    "Left Alt+Return: full screen",
    "Left Alt+\\: double size",
    "Left Alt+X: quit",
    "Print: screenshot",
};

static const char *const gp2x_lines[] = {
    "Stick: move and cycle colours",
    "A: drop",
    "Start: pause",
    "Select: pause menu",
    "B: Return",
};

// The values index page_titles and select the case in instructions_text, so a new page needs an
// entry in both, at the same position in the titles. page_count must stay last.
enum Page { GOAL, CHAINS, SCORING, VERSUS, KEYS_P1, KEYS_P2, GLOBAL, GP2X, page_count };

static const char *const page_titles[page_count] = {
    "How to Play", "Chains and Levels", "Scoring",    "Two Players",
    "Player 1 Keys", "Player 2 Keys",    "Other Keys", "GP2X Buttons",
};

// N comes from the array itself, so a text can gain or lose lines without a count to update. A
// line longer than instructions_line_max is cut, still terminated.
template <size_t N>
static int lines_copy(const char *const (&src)[N], char text[][instructions_line_max + 1], int max) {
    int n = 0;
    for (size_t i = 0; i < N && n < max; i++, n++) std::snprintf(text[n], instructions_line_max + 1, "%s", src[i]);
    return n;
}

static int keys_lines(int p, char text[][instructions_line_max + 1], int max) {
    static const char *const labels[5] = {"Move left", "Move right", "Shift up", "Shift down", "Drop"};
    // Each slot array is indexed by player, 0 or 1, so a redefined key shows up at the next draw.
    const int *const slots[5] = {key_left, key_right, key_shift_up, key_shift_down, key_drop};
    int n = 0;
    for (int k = 0; k < 5 && n < max; k++) {
        char name[key_name_size];
        key_2_str(slots[k][p], name);
        std::snprintf(text[n++], instructions_line_max + 1, "%s: %s", labels[k], name);
    }
    return n;
}

const char *instructions_title(int page) {
    return page >= 0 && page < page_count ? page_titles[page] : "";
}

int instructions_text(int page, char text[][instructions_line_max + 1], int max) {
    switch (page) {
    case GOAL: return lines_copy(goal_lines, text, max);
    case CHAINS: return lines_copy(chain_lines, text, max);
    case SCORING: return lines_copy(scoring_lines, text, max);
    case VERSUS: return lines_copy(versus_lines, text, max);
    case KEYS_P1: return keys_lines(0, text, max);
    case KEYS_P2: return keys_lines(1, text, max);
    case GLOBAL: return lines_copy(global_lines, text, max);
    case GP2X: return lines_copy(gp2x_lines, text, max);
    }
    // A page outside the enum has no lines, matching the empty title it gets from
    // instructions_title.
    return 0;
}

int instructions_pages(void) { return page_count; }

// The title and the lines take the eight rows the options use; the page number stands where the
// other screens show the difficulty.
void instructions_draw(int page) {
    char text[instructions_lines_max][instructions_line_max + 1];
    const int n = instructions_text(page, text, instructions_lines_max);
    const int h = font[0].glyph_h;
    // Half of eight rows above the middle: the title takes row 0 and text line i takes row i + 1,
    // so seven lines end on row 7.
    const int y0 = scr_y_size / 2 - 4 * h;
    menu_background_draw();
    menu_line_draw(y0, 1, instructions_title(page));
    for (int i = 0; i < n; i++) menu_line_draw(y0 + (i + 1) * h, 0, text[i]);
    char number[32];
    std::snprintf(number, sizeof number, "Page %d/%d", page + 1, (int)page_count);
    t_align = 1;
    v_print(diffx, diffy, 0, number);
    virt_cpy();
}

static void instr_draw(MenuScreen *s) { instructions_draw(s->selection); }

int instructions_turn(int page, int key) {
    // Tested before the direction keys, so on the last page (7 of 0 to 7) even Left gives -1
    // instead of 6.
    if (key == KEY_ESCAPE || page + 1 >= page_count) return -1;  // any key leaves the last page
    if (key == KEY_LEFT || key == KEY_UP) return page > 0 ? page - 1 : 0;
    return page + 1;  // Right, Down, Return and any other key turn forward, as they always did
}

static void instr_key(MenuScreen *s, int key, int) {
    // Once the screen is done, a further key must not turn the page.
    if (s->done) return;
    const int next = instructions_turn(s->selection, key);
    if (next < 0)
        s->done = 1;
    else
        s->selection = next;
}

void instructions(void) {
    MenuScreen s = {};
    s.draw = instr_draw;
    s.still = 1;
    s.key = instr_key;
    s.animate = 1;
    s.animation_unseen = 1;
    menu_screen_run(&s);
}
