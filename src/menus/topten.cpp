// The high-score table: defaults, its file, the name entry after a good game and its screen.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "app/app.h"
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "util/global.h"
#include "gfx/gfxout.h"
#include "input/keys.h"
#include "menus/menus.h"
#include "util/numread.h"
#include "util/savefile.h"

HighScore topscore[5];

static constexpr int name_max = 39;

static void name_set(char *dst, const char *src) {
    const size_t n = strnlen(src, name_max);
    std::memmove(dst, src, n);
    dst[n] = 0;
}

void topscores_default(void) {
    static const HighScore defaults[5] = {
        {"Ember", 100000}, {"Comet", 80000}, {"Flux", 60000}, {"Nova", 40000}, {"Orb", 20000},
    };
    for (int i = 0; i < 5; i++) topscore[i] = defaults[i];
}

// Reads one whole line, however long, without its newline; 0 at the end of the file.
static int line_read(FILE *f, std::string *line) {
    line->clear();
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') line->push_back((char)c);
    return c != EOF || !line->empty();
}

// Only printable characters of a name are kept: nothing else can be drawn in the table.
static void name_from_file(char *dst, const std::string &line) {
    size_t n = 0;
    for (char ch : line)
        if (n < (size_t)name_max && ch >= 0x20 && ch < 0x7F) dst[n++] = ch;
    dst[n] = 0;
}

// A score is a whole number from 0 to 2^31 - 1; anything else counts as 0.
static int32_t score_from_file(const std::string &line) {
    int v = 0;
    return num_scan_int(line.c_str(), 0, INT32_MAX, &v) ? v : 0;
}

// A damaged file cannot break the table: entries it lacks are empty, and the table is re-sorted.
// 0 when the file cannot be opened, and the table is left as it was.
static int table_read(const char *path, HighScore table[5]) {
    FILE *f = fopen_regular(path, "r");
    if (!f) return 0;
    std::string line;
    for (int i = 0; i < 5; i++) {
        table[i].name[0] = 0;
        table[i].score = 0;
    }
    for (int i = 0; i < 5; i++) {
        if (!line_read(f, &line)) break;
        name_from_file(table[i].name, line);
        if (!line_read(f, &line)) break;
        table[i].score = score_from_file(line);
    }
    std::fclose(f);
    std::stable_sort(table, table + 5, [](const HighScore &a, const HighScore &b) { return a.score > b.score; });
    return 1;
}

void topten_load(void) {
    if (topten_file) table_read(topten_file, topscore);
}

// Where a new score goes: above every entry it beats or equals. 5 when it does not qualify.
static int rank_of(const HighScore table[5], int32_t score) {
    int p = 0;
    while (p < 5 && table[p].score > score) p++;
    return p;
}

static void table_insert(HighScore table[5], int p, const HighScore &entry) {
    for (int i = 4; i > p; i--) table[i] = table[i - 1];
    table[p] = entry;
}

// Replaced through a temporary file, so a failed save never loses the old table; a failure is said.
static void table_write(const HighScore table[5]) {
    std::string text;
    for (int i = 0; i < 5; i++) text += std::string(table[i].name) + "\n" + std::to_string((long)table[i].score) + "\n";
    const int err = file_replace(topten_file, text.data(), text.size());
    if (err != 0) say_cannot_save(topten_file, err);
}

void topten_save(void) {
    if (!topten_file) return;
    SaveLock lock(topten_file, make_pdir);
    table_write(topscore);
}

void topten_save_entry(int p) {
    if (!topten_file) return;
    SaveLock lock(topten_file, make_pdir);
    HighScore now[5];
    if (table_read(topten_file, now)) {
        const int rank = rank_of(now, topscore[p].score);
        if (rank < 5) table_insert(now, rank, topscore[p]);
        std::copy(now, now + 5, topscore);
    }
    table_write(topscore);
}

// The right end of the name column: a name keeps a blank's width clear of the scores (or of the
// screen's edge when the scores stand further right, or left of the names), so the two never touch.
static int name_column_end(void) {
    const int end = ts_x1 > ts_x0 ? ts_x1 : scr_x_size;
    return std::min(end, scr_x_size) - strpixlen(" ", 0) - 2 * font[0].gap;
}

// Whether the first n characters of a name, and the cursor after them when it is shown, end before
// the score column: the one measure of the name entry, the offered name and the table's drawing.
static int name_prefix_fits(const char *name, size_t n, int with_cursor) {
    char text[name_max + 2];
    n = std::min(n, strnlen(name, name_max));
    std::memcpy(text, name, n);
    std::strcpy(text + n, with_cursor ? "_" : "");
    return ts_x0 + strpixlen(text, 0) <= name_column_end();
}

int topten_name_fits(const char *name, int with_cursor) {
    return name_prefix_fits(name, strnlen(name, name_max), with_cursor);
}

// How many characters of a name the table shows: those that end before the score column.
static size_t name_shown(const char *name, int with_cursor) {
    size_t n = strnlen(name, name_max);
    while (n > 0 && !name_prefix_fits(name, n, with_cursor)) n--;
    return n;
}

void topten_draw(int e) {
    const int h = font[0].glyph_h;
    const int y0 = scr_y_size / 2 - 4 * h;
    menu_background_draw();
    t_align = 1;
    v_print(scr_x_size / 2, y0, 1, "Top Scores");
    t_align = 0;
    for (int i = 0; i < 5; i++) {
        const int y = y0 + (i + 3) * h;
        char text[name_max + 2];
        const size_t n = name_shown(topscore[i].name, i == e);  // a long name is cut at the column
        std::memcpy(text, topscore[i].name, n);
        text[n] = 0;
        if (i == e) std::strcat(text, "_");
        v_print(ts_x0, y, 0, text);
        v_printf(ts_x1, y, 0, "%08ld", (long)topscore[i].score);
    }
    diff_indicator_draw();
    virt_cpy();
}

static int entry_index(const MenuScreen *s) { return *static_cast<const int *>(s->data); }

static void entry_draw(MenuScreen *s) { topten_draw(entry_index(s)); }

static void entry_key(MenuScreen *s, int key, int chr) {
    char *name = topscore[entry_index(s)].name;
    const size_t len = std::strlen(name);
    if (key == KEY_BACKSPACE) {
        if (len > 0) name[len - 1] = 0;
    } else if (key == KEY_RETURN) {
        if (len > 0) s->done = 1;  // an empty name cannot be confirmed
    } else if (chr != 0 && len < name_max) {
        name[len] = (char)chr;
        name[len + 1] = 0;
        // The cursor must stay before the scores; a first letter is always taken, so that a name
        // can be confirmed whatever the data set's font and columns.
        if (len > 0 && !topten_name_fits(name, 1)) name[len] = 0;
    }
}

int topten_update(int score) {
    int p = rank_of(topscore, score);
    if (p == 5) return 0;
    HighScore entry;
    entry.score = score;
    const char *user = std::getenv("USER");
    name_set(entry.name, user ? user : "");
    entry.name[name_shown(entry.name, 1)] = 0;  // the offered name leaves room for the cursor
    table_insert(topscore, p, entry);

    MenuScreen s = {};  // waits for Return without a time limit
    s.draw = entry_draw;
    s.key = entry_key;
    s.animate = 1;
    s.text_entry = 1;
    s.data = &p;
    menu_screen_run(&s);
    if (s.done) topten_save_entry(p);  // a name entry ended by quit is not written
    return 1;
}

static void topten_key(MenuScreen *s, int, int) { s->done = 1; }
static void topten_idle(MenuScreen *s) { s->done = 1; }
static void topten_screen_draw(MenuScreen *) { topten_draw(-1); }

void topten(void) {
    MenuScreen s = {};
    s.draw = topten_screen_draw;
    s.still = 1;
    s.animation_draw = diff_indicator_redraw;
    s.key = topten_key;
    s.idle = topten_idle;
    s.idle_limit = 10.0f;
    s.animate = 1;
    menu_screen_run(&s);
    turnssincekey = 0;
}
