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
#include "gfx/gfxout.h"
#include "input/keys.h"
#include "menus/menus.h"
#include "util/numread.h"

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
void topten_load(void) {
    if (!topten_file) return;
    FILE *f = std::fopen(topten_file, "r");
    if (!f) return;
    std::string line;
    for (HighScore &e : topscore) {
        e.name[0] = 0;
        e.score = 0;
    }
    for (int i = 0; i < 5; i++) {
        if (!line_read(f, &line)) break;
        name_from_file(topscore[i].name, line);
        if (!line_read(f, &line)) break;
        topscore[i].score = score_from_file(line);
    }
    std::fclose(f);
    std::stable_sort(std::begin(topscore), std::end(topscore),
                     [](const HighScore &a, const HighScore &b) { return a.score > b.score; });
}

// Written beside the old file and renamed over it, so a failed save never loses the old table.
void topten_save(void) {
    if (!topten_file) return;
    const std::string tmp = std::string(topten_file) + ".tmp";
    FILE *f = std::fopen(tmp.c_str(), "w");
    if (!f && errno == ENOENT && make_pdir(topten_file)) f = std::fopen(tmp.c_str(), "w");  // first save
    if (!f) return;
    int ok = 1;
    for (const HighScore &e : topscore)
        if (std::fprintf(f, "%s\n%ld\n", e.name, (long)e.score) < 0) ok = 0;
    if (std::fclose(f) != 0) ok = 0;
    if (!ok || std::rename(tmp.c_str(), topten_file) != 0) std::remove(tmp.c_str());
}

// A name keeps to its column, left of the scores: a long one is cut at its end, or while it is
// being typed at its start, so that the cursor stays in sight.
static const char *name_fitted(char *text, bool typing) {
    const int room = ts_x1 - ts_x0 - strpixlen(" ", 0);
    const char *start = text;
    size_t n = std::strlen(text);
    while (n > 0 && strpixlen(start, 0) > room) {
        if (typing)
            start++;
        else
            text[n - 1] = 0;
        n--;
    }
    return start;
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
        name_set(text, topscore[i].name);
        if (i == e) std::strcat(text, "_");
        v_print(ts_x0, y, 0, name_fitted(text, i == e));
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
    }
}

int topten_update(int score) {
    int p = 0;
    while (p < 5 && topscore[p].score > score) p++;
    if (p == 5) return 0;
    for (int i = 4; i > p; i--) topscore[i] = topscore[i - 1];
    topscore[p].score = score;
    const char *user = std::getenv("USER");
    name_set(topscore[p].name, user ? user : "");

    MenuScreen s = {};  // waits for Return without a time limit
    s.draw = entry_draw;
    s.key = entry_key;
    s.animate = 1;
    s.text_entry = 1;
    s.data = &p;
    menu_screen_run(&s);
    if (s.done) topten_save();  // a name entry ended by quit is not written
    return 1;
}

static void topten_key(MenuScreen *s, int, int) { s->done = 1; }
static void topten_idle(MenuScreen *s) { s->done = 1; }
static void topten_screen_draw(MenuScreen *) { topten_draw(-1); }

void topten(void) {
    MenuScreen s = {};
    s.draw = topten_screen_draw;
    s.key = topten_key;
    s.idle = topten_idle;
    s.idle_limit = 10.0f;
    s.animate = 1;
    menu_screen_run(&s);
    turnssincekey = 0;
}
