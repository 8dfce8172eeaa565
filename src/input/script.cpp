// Scripted play: reading a script, the clock that never sleeps, and the script's inputs by turn.
#include "input/script.h"
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "util/global.h"
#include "util/numread.h"
#include "util/savefile.h"
#include "util/config_values.h"
#include "util/timer.h"

enum Verb { verb_key, verb_pad, verb_shot, verb_late, verb_quit };

struct Line {
    long turn;
    int verb;
    int a, b, c, d;    // key: key, pressed; pad: pad, input, index, value; late: turns
    std::string name;  // shot: the picture's name
};

static std::vector<Line> lines;
static size_t next_line;
static int running;
static int has_seed;
static unsigned seed_value;
static std::string shots_dir;
static int modifiers;  // of the modifier keys the script holds
static long first_turn;  // the clock's turns before the script started

static constexpr long turn_max = 100000000;  // about three weeks of play
static constexpr int late_max = 49;          // the clock sees at most a second's gap
static constexpr size_t file_max = 16 << 20;
static constexpr size_t shot_name_max = 64;

// ---- Reading

// Says what is wrong with a line; always 0, for the caller to return.
static int line_error(const char *path, int number, const char *what) {
    fprintf(stderr, "glyphfall: script %s line %d: %s\n", path, number, what);
    return 0;
}

// A whole decimal number in lo..hi, nothing else.
static int whole_number(const std::string &word, long lo, long hi, int *out) {
    const char *end = nullptr;
    return !word.empty() && isdigit(static_cast<unsigned char>(word[0])) &&
           num_scan_int(word.c_str(), lo, hi, out, &end) && *end == 0;
}

// A key as the game names it ("left arrow", "x"), or the platform's key number.
static int key_named(const std::string &name) {
    const int key = str_2_key(name.c_str());
    if (key) return key;
    int number;
    return whole_number(name, 1, KEY_LAST, &number) ? number : 0;
}

static int shot_name_ok(const std::string &name) {
    if (name.empty() || name.size() > shot_name_max || name[0] == '.') return 0;
    for (char c : name)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return 0;
    return 1;
}

// "pad P button B press|release", "pad P axis A VALUE", "pad P hat H VALUE"; P is 1 or 2.
static const char *pad_line(const std::vector<std::string> &w, Line *l) {
    if (w.size() != 5) return "a pad line is: pad P button B press|release, or pad P axis|hat N VALUE";
    if (!whole_number(w[1], 1, pads_max, &l->a)) return "the pad is 1 or 2";
    l->a -= 1;
    int index;
    if (!whole_number(w[3], 0, 255, &index)) return "no button, axis or hat number";
    l->c = index;
    if (w[2] == "button") {
        if (w[4] != "press" && w[4] != "release") return "a button is pressed or released";
        l->b = w[4] == "press" ? pad_button_down : pad_button_up;
        return nullptr;
    }
    l->b = w[2] == "axis" ? pad_axis : w[2] == "hat" ? pad_hat : -1;
    if (l->b < 0) return "a pad has a button, an axis or a hat";
    const char *end = nullptr;
    if (!num_scan_int(w[4].c_str(), -32768, 32767, &l->d, &end) || *end) return "no axis or hat value";
    return nullptr;
}

// The words after the turn; nullptr when they make a line, else what is wrong.
static const char *action_line(const std::vector<std::string> &w, const std::string &rest, Line *l) {
    const std::string &verb = w[0];
    if (verb == "press" || verb == "release") {
        l->verb = verb_key;
        l->b = verb == "press";
        l->a = w.size() > 1 ? key_named(rest) : 0;
        return l->a ? nullptr : "no such key";
    }
    if (verb == "pad") {
        l->verb = verb_pad;
        return pad_line(w, l);
    }
    if (verb == "shot") {
        l->verb = verb_shot;
        l->name = w.size() == 2 ? w[1] : "";
        return shot_name_ok(l->name) ? nullptr : "a picture's name is letters, digits, '-', '_' and '.'";
    }
    if (verb == "late") {
        l->verb = verb_late;
        return w.size() == 2 && whole_number(w[1], 1, late_max, &l->a) ? nullptr : "late takes 1 to 49 turns";
    }
    if (verb == "quit") {
        l->verb = verb_quit;
        return w.size() == 1 ? nullptr : "quit takes nothing";
    }
    return "no such action";
}

// The text after the first `skip` words, trimmed (a key's name may have spaces).
static std::string words_after(const std::string &text, int skip) {
    size_t i = 0;
    for (int n = 0; n < skip; n++) {
        i = text.find_first_not_of(" \t", i);
        i = text.find_first_of(" \t", i);
        if (i == std::string::npos) return "";
    }
    i = text.find_first_not_of(" \t", i);
    const size_t last = text.find_last_not_of(" \t\r");
    return i == std::string::npos ? "" : text.substr(i, last - i + 1);
}

static int parse_line(const char *path, int number, std::string text, std::vector<Line> *out) {
    text = text.substr(0, text.find('#'));
    std::vector<std::string> w;
    std::istringstream in(text);
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty()) return 1;
    if (w[0] == "seed") {
        int v;
        if (w.size() != 2 || !whole_number(w[1], 0, INT32_MAX, &v)) return line_error(path, number, "seed takes a number");
        has_seed = 1;
        seed_value = static_cast<unsigned>(v);
        return 1;
    }
    Line l = {};
    int turn;
    if (!whole_number(w[0], 0, turn_max, &turn)) return line_error(path, number, "a line starts with its turn");
    l.turn = turn;
    if (w.size() < 2) return line_error(path, number, "a turn without an action");
    w.erase(w.begin());
    const char *bad = action_line(w, words_after(text, 2), &l);
    if (bad) return line_error(path, number, bad);
    out->push_back(l);
    return 1;
}

static int read_text(const char *path, std::string *text) {
    FILE *f = fopen(path, "rb");
    if (!f) {
        fprintf(stderr, "glyphfall: cannot read script %s\n", path);
        return 0;
    }
    FileGuard guard(f);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        text->append(buf, n);
        if (text->size() > file_max) {
            fprintf(stderr, "glyphfall: script %s is too long\n", path);
            return 0;
        }
    }
    if (ferror(f)) {
        fprintf(stderr, "glyphfall: cannot read script %s\n", path);
        return 0;
    }
    return 1;
}

int script_load(const char *path) {
    lines.clear();
    has_seed = 0;
    std::string text;
    if (!read_text(path, &text)) return 0;
    std::vector<Line> got;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);)
        if (!parse_line(path, ++number, line, &got)) {
            has_seed = 0;
            return 0;
        }
    // By turn; lines of one turn in the file's order, wherever they stand.
    std::stable_sort(got.begin(), got.end(), [](const Line &a, const Line &b) { return a.turn < b.turn; });
    lines = std::move(got);
    return 1;
}

int script_seed(unsigned *seed) {
    if (has_seed) *seed = seed_value;
    return has_seed;
}

// ---- The clock that never sleeps: a wait moves the time of day on instead.

static int64_t virtual_usec;
static constexpr int64_t virtual_start_usec = 1767225600LL * 1000000;  // 2026-01-01 00:00:00 UTC

static void virtual_time(struct timeval *now) {
    now->tv_sec = static_cast<time_t>(virtual_usec / 1000000);
    now->tv_usec = static_cast<suseconds_t>(virtual_usec % 1000000);
}

static void virtual_sleep(long usec) { virtual_usec += usec; }

void script_start(const char *dir) {
    shots_dir = dir && *dir ? dir : ".";
    next_line = 0;
    modifiers = 0;
    first_turn = clock_turns();
    virtual_usec = virtual_start_usec;
    timer_set_source(virtual_time);
    timer_set_sleeper(virtual_sleep);
    time_init();
    running = 1;
}

void script_stop(void) {
    running = 0;
    timer_set_source(nullptr);
    timer_set_sleeper(nullptr);
}

int script_running(void) { return running; }

// ---- Playing

static void take_shot(const std::string &name) {
    char *path = path_join(shots_dir.c_str(), (name + ".pcx").c_str());
    const int err = pcx_save(scr_x_size, scr_y_size, vscr, nullptr, path);
    if (err) say_cannot_save(path, err);
    free(path);
}

static int modifier_bit(int key) {
    static constexpr std::array<std::array<int, 2>, 6> bits = {{
        {KEY_LSHIFT, MOD_LSHIFT}, {KEY_RSHIFT, MOD_RSHIFT}, {KEY_LCTRL, MOD_LCTRL},
        {KEY_RCTRL, MOD_RCTRL},   {KEY_LALT, MOD_LALT},     {KEY_RALT, MOD_RALT},
    }};
    for (const auto &b : bits)
        if (b[0] == key) return b[1];
    return 0;
}

static void key_input(const Line &l, ScriptInput *in) {
    const int bit = modifier_bit(l.a);
    modifiers = l.b ? modifiers | bit : modifiers & ~bit;  // held while the key's own event goes
    *in = {};
    in->kind = script_key;
    in->key = l.a;
    in->pressed = l.b;
    in->modifiers = modifiers;
}

int script_take(ScriptInput *in) {
    if (!running) return 0;
    while (next_line < lines.size() && lines[next_line].turn <= clock_turns() - first_turn) {
        const Line &l = lines[next_line++];
        switch (l.verb) {
        case verb_key:
            key_input(l, in);
            return 1;
        case verb_pad:
            *in = {};
            in->kind = script_pad;
            in->pad = l.a;
            in->input = l.b;
            in->index = l.c;
            in->value = l.d;
            return 1;
        case verb_shot:
            take_shot(l.name);
            break;
        case verb_late:
            virtual_usec += static_cast<int64_t>(l.a) * turn_interval_usec;
            break;
        default:
            quit = 1;
        }
    }
    if (next_line == lines.size()) quit = 1;  // the program ends with its script
    return 0;
}
