// Menus: main menu, intro, options, key redefinition, pause menu and the high-score table.
#pragma once
#include <cstdint>

struct HighScore {
    char name[40];
    int32_t score;
};

extern HighScore topscore[5];
extern int turnssincekey;

void menu(void);
void menu_draw(int selection);
void intro(void);

void options(void);
void options_draw(int selection);
void more_options(void);          // the settings of the second settings file
void more_options_draw(int selection);
void redefinekeys(int p);
void rdks_draw(int selection, int p);
// The prompt for a new key; action names what the key is for. Escape and Return need a second press.
void redefinekey(int *slot, const char *action = nullptr);
void rdk_draw(const char *action = nullptr, int pending = 0);  // pending: Escape or Return pressed once
void redefinepad(int p);          // a pad's buttons: drop, pause, pause menu, Return
void rdps_draw(int selection, int p);
void rdp_draw(void);              // the prompt for a button

// The Replays screen behind the main menu's last line: the kept games, Return watches one.
void replays_screen(void);
void replays_draw(int selection);

// "Network game": host or join, then the match; net_command_line does the same for +host and +join.
void net_menu(void);
void net_command_line(void);

void pause_menu(void);
void pause_menu_draw(int selection);

void topscores_default(void);
void topten_load(void);
void topten_save(void);
// Saves the table after a name entry, topscore[p] being the new entry: under the save lock, the file as
// it is now (another copy may have saved) with the entry added is written and becomes the table shown.
void topten_save_entry(int p);
int topten_update(int score);
void topten(void);
void topten_draw(int e);
// 1 when a name (followed by the entry's cursor "_" when with_cursor) ends a blank before the scores.
int topten_name_fits(const char *name, int with_cursor);

// The draw, poll and wait cycle that every menu screen runs, 50 turns per second.
struct MenuScreen {
    void (*draw)(MenuScreen *s);                     // draws and presents; null draws nothing
    void (*key)(MenuScreen *s, int key, int chr);    // acts on any other key press at once; may be null
    void (*idle)(MenuScreen *s);                     // idle action; null: the screen never idles
    float idle_limit;                                // seconds without a key before the idle action
    int animate;                                     // advance the block animations every frame
    int text_entry;                                  // read typed characters; leave turnssincekey alone
    int lines;                                       // up/down move the selection over 0..lines-1, no wrap;
                                                     // 0: every key goes to key
    void (*choose)(MenuScreen *s);                   // Return on a screen with lines; null: ignored
    void (*turn)(MenuScreen *s);                     // once a turn, after the keys; may be null
    int still;                                       // what draw shows changes only with keys, the idle
                                                     // action and the block animation: drawn only then
    void (*animation_draw)(MenuScreen *s);           // a still screen's drawing when only the block
                                                     // animation moved on; null: draw
    int animation_unseen;                            // a still screen that shows no animated block:
                                                     // a new block frame draws nothing
    int selection;
    int done;
    void *data;                                      // the screen's own state
};

void menu_screen_run(MenuScreen *s);
void menu_idle_scores(MenuScreen *s);  // the idle action of the main menu and the options: the high scores

// The settings that both the options and the pause menu change, one step left (dir < 0) or right.
void block_set_step(int dir);   // within the data set's sets; the block frames follow the set
void background_step(int dir);  // right switches the animated background on, left off

// Common drawing of menu screens.
void menu_background_draw(void);                            // bmp_menu into the whole virtual screen
void menu_line_draw(int y, int highlighted, const char *text);  // centred, font 1 when highlighted
void diff_indicator_draw(void);                             // one box per colour in play
// The indicator alone drawn again over the menu picture and shown: the animation_draw of a still
// screen whose other contents keep clear of it.
void diff_indicator_redraw(MenuScreen *s);

// The instructions screen behind the main menu's "Instructions" line.
constexpr int instructions_line_max = 34;   // characters that fit across the smallest screen
constexpr int instructions_lines_max = 7;   // text lines per page, below the title
void instructions(void);
void instructions_draw(int page);
int instructions_pages(void);
// The page after a key on the given page; -1 leaves the screen. Left and Up go back, Escape leaves.
int instructions_turn(int page, int key);
const char *instructions_title(int page);
int instructions_text(int page, char text[][instructions_line_max + 1], int max);  // lines of a page
