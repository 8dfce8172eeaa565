// The Replays screen: the kept games, newest first, to watch again.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>
#include "game/game.h"
#include "replay/replay.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keys.h"
#include "menus/menus.h"
#include "util/timer.h"

struct ReplayEntry {
    std::string path;
    std::string why;  // empty when the file reads well
    Replay replay;
};

static std::vector<ReplayEntry> entries;

static void entries_load(void) {
    entries.clear();
    for (const std::string &path : replay_list(replay_dir())) {
        ReplayEntry e;
        e.path = path;
        if (!replay_load(path.c_str(), &e.replay, &e.why) && e.why.empty()) e.why = "unreadable";
        entries.push_back(std::move(e));
    }
}

// "MM-DD hh:mm" from the file's name, which begins with the date and time it was recorded.
static std::string name_date(const std::string &path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    if (name.size() < 15 || name[8] != '-') return "?";
    return name.substr(4, 2) + "-" + name.substr(6, 2) + " " + name.substr(9, 2) + ":" + name.substr(11, 2);
}

std::string replay_entry_line(const std::string &path, const Replay *r) {
    if (!r) return name_date(path) + " unreadable";
    const ReplayHeader &h = r->header;
    const ReplayResult &res = r->result;
    char line[96];
    // A date the calendar cannot hold (a damaged file) shows as the file name's.
    const time_t t = static_cast<time_t>(h.date);
    struct tm tm = {};
    char when[16];
    if (static_cast<int64_t>(t) != h.date || !localtime_r(&t, &tm) ||
        strftime(when, sizeof when, "%m-%d %H:%M", &tm) == 0)
        snprintf(when, sizeof when, "%s", name_date(path).c_str());
    const char *who = h.players == 1 ? "1P" : (h.controller[1] != ctrl_person ? "CPU" : "2P");
    char scores[32];
    if (h.players == 1)
        snprintf(scores, sizeof scores, "%d", res.score[0]);
    else
        snprintf(scores, sizeof scores, "%d/%d", res.score[0], res.score[1]);
    const unsigned seconds = res.turns / 50;
    snprintf(line, sizeof line, "%s %s %s L%d %u:%02u", when, who, scores, res.level[0], seconds / 60, seconds % 60);
    return line;
}

// Laid out like the options: the title, seven lines of the list, and a line for what is wrong with
// the chosen file, all on the menu picture's middle panel.
constexpr int visible_lines = 7;

void replays_draw(int selection) {
    const int h = font[0].glyph_h;
    const int mid = scr_y_size / 2;
    const int rows = visible_lines;
    const int count = static_cast<int>(entries.size());
    int first = selection - rows / 2;
    if (first > count + 1 - rows) first = count + 1 - rows;
    if (first < 0) first = 0;
    menu_background_draw();
    menu_line_draw(mid - 4 * h, 1, "Replays");
    const int y0 = mid - 3 * h;
    for (int k = 0; k < rows && first + k <= count; k++) {
        const int i = first + k;
        const std::string text =
            i == count ? "Return to Main Menu"
                       : replay_entry_line(entries[i].path, entries[i].why.empty() ? &entries[i].replay : nullptr);
        menu_line_draw(y0 + k * h, i == selection, text.c_str());
    }
    if (count == 0) menu_line_draw(mid + 4 * h, 0, "No games recorded yet");
    if (selection < count && !entries[selection].why.empty())
        menu_line_draw(mid + 4 * h, 0, entries[selection].why.c_str());
    virt_cpy();
}

static void replays_screen_draw(MenuScreen *s) { replays_draw(s->selection); }

static void replays_choose(MenuScreen *s) {
    if (s->selection >= static_cast<int>(entries.size())) {
        s->done = 1;
        return;
    }
    const ReplayEntry &e = entries[s->selection];
    if (!e.why.empty()) return;  // the reason is on screen already
    replay_play_file(e.path.c_str());
    time_init();  // the list's clock starts again after the replay
}

static void replays_key(MenuScreen *s, int key, int) {
    if (key == KEY_ESCAPE) s->done = 1;
}

void replays_screen(void) {
    entries_load();
    MenuScreen s = {};
    s.draw = replays_screen_draw;
    s.still = 1;
    s.key = replays_key;
    s.lines = static_cast<int>(entries.size()) + 1;
    s.choose = replays_choose;
    s.animate = 1;
    s.animation_unseen = 1;
    menu_screen_run(&s);
    entries.clear();
}
