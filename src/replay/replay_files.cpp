// Replay files on disk: the replays directory, loading, atomic saving and pruning.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include "app/app.h"
#include "game/game.h"
#include "replay/replay.h"
#include "util/global.h"
#include "util/savefile.h"

// Keeps replay files on disk: it names, reads, writes, lists and deletes them, and tells whether
// one can be played with the current data set. Loading caps the size and passes the bytes to
// replay_decode; a failure travels back as a reason string, which replay_load_report prints.
// replay_new_path claims a name by creating an empty file, and replay_save can then write the
// finished game to that path. replay_prune depends on replay_list returning the newest first,
// since it counts recent games by position.
std::string replay_dir(void) {
    const char *home = getenv("HOME");
    if (!home || !*home) return "";
    return std::string(home) + "/.glyphfall/replays";
}

// Reads at most replay_file_max + 1 bytes, so that an over-long file is seen without reading it all.
static int read_capped(const char *path, std::vector<uint8_t> *data, std::string *why) {
    FILE *f = fopen_regular(path, "rb", why);
    if (!f) return 0;
    FileGuard guard(f);
    data->clear();
    uint8_t chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) {
        data->insert(data->end(), chunk, chunk + got);
        // The data may pass the limit by up to one chunk; replay_load needs to know only that it
        // did.
        if (data->size() > replay_file_max) break;
    }
    // fread returns 0 both at the end of the file and on an error, and only ferror tells them
    // apart.
    if (ferror(f)) {
        *why = strerror(errno);
        return 0;
    }
    return 1;
}

int replay_load(const char *path, Replay *out, std::string *why) {
    std::vector<uint8_t> data;
    if (!read_capped(path, &data, why)) return 0;
    if (data.size() > replay_file_max) {
        *why = "too long (more than " + std::to_string(replay_file_max) + " bytes)";
        return 0;
    }
    return replay_decode(data.data(), data.size(), out, why);
}

int replay_load_report(const char *path, Replay *out) {
    std::string why;
    if (replay_load(path, out, &why)) return 1;
    fprintf(stderr, "glyphfall: replay '%s': %s\n", path, why.c_str());
    return 0;
}

int replay_fits_here(const char *path, const ReplayHeader &h) {
    // The recorded turns hold inputs, not positions, so they replay the same game only in a well
    // of the same shape.
    if (strcmp(h.dataset, dataset) != 0 || h.box_x_size != box_x_size || h.box_y_size != box_y_size ||
        h.board_x_size != board_x_size || h.board_y_size != board_y_size || h.board_x_center != board_x_center) {
        fprintf(stderr,
                "glyphfall: replay '%s': recorded with data set '%s' (blocks %dx%d, well %dx%d), not with '%s' "
                "(blocks %dx%d, well %dx%d)\n",
                path, h.dataset, h.box_x_size, h.box_y_size, h.board_x_size, h.board_y_size, dataset, box_x_size,
                box_y_size, board_x_size, board_y_size);
        return 0;
    }
    // Sets count from 0: set 3 needs a data set with at least four.
    if (h.setn >= no_of_sets) {
        fprintf(stderr, "glyphfall: replay '%s': block set %d, this data set has %d\n", path, h.setn, no_of_sets);
        return 0;
    }
    return 1;
}

int replay_fits_here(const char *path, const Replay &r) {
    if (!replay_fits_here(path, r.header)) return 0;
    // The header's own set passed the check above, so a top_set too high here comes from a change
    // during the game.
    if (r.top_set < no_of_sets) return 1;
    fprintf(stderr, "glyphfall: replay '%s': changes to block set %d, this data set has %d\n", path, r.top_set,
            no_of_sets);
    return 0;
}

int replay_save(const char *path, const std::vector<uint8_t> &data) {
    return save_file_atomic(path, data.data(), data.size());
}

static bool is_replay_name(const char *name) {
    const size_t n = strlen(name);
    return n > 4 && strcmp(name + n - 4, ".gfr") == 0 && name[0] != '.';
}

std::vector<std::string> replay_list(const std::string &dir) {
    std::vector<std::string> names;
    DIR *d = opendir(dir.c_str());
    if (!d) return names;
    while (const dirent *e = readdir(d))
        if (is_replay_name(e->d_name)) names.push_back(dir + "/" + e->d_name);
    closedir(d);
    // Sorting through reverse iterators leaves the names in descending order.
    std::sort(names.rbegin(), names.rend());  // names begin with the date: newest first
    return names;
}

void replay_prune(const std::string &dir) {
    struct Kept {
        std::string path;
        bool one_player;
        int32_t score;
    };
    std::vector<Kept> readable;
    for (const std::string &path : replay_list(dir)) {
        Replay r;
        std::string why;
        // A name just claimed by replay_new_path is still an empty file and fails to load, so it
        // is neither deleted nor counted among the recent games.
        if (replay_load(path.c_str(), &r, &why))  // what cannot be read is never deleted
            readable.push_back({path, r.header.players == 1, r.result.score[0]});
    }
    // Pointers into readable stay valid because nothing is added to it from here on.
    std::vector<const Kept *> best;
    for (const Kept &k : readable)
        if (k.one_player) best.push_back(&k);
    // The stable sort keeps newer games ahead on equal scores, so a tie for the last kept place
    // goes to the newer one.
    std::stable_sort(best.begin(), best.end(), [](const Kept *a, const Kept *b) { return a->score > b->score; });
    if (best.size() > static_cast<size_t>(replay_keep_best)) best.resize(replay_keep_best);
    // With 23 readable games, only those at positions 20, 21 and 22 can go, and each of them stays
    // if it is among the best.
    for (size_t i = replay_keep_recent; i < readable.size(); i++)
        if (std::find(best.begin(), best.end(), &readable[i]) == best.end()) unlink(readable[i].path.c_str());
}

// A new name from the local date and time; a second game in the same second gets a suffix. The name
// is claimed by making the file, empty, only if it does not exist yet: two copies of the game that
// finish in the same second get two names.
std::string replay_new_path(const std::string &dir, int64_t date) {
    const time_t t = static_cast<time_t>(date);
    struct tm tm;
    localtime_r(&t, &tm);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    for (int n = 1; n < 100; n++) {
        char suffix[8];
        snprintf(suffix, sizeof suffix, "-%02d.gfr", n);
        const std::string path = dir + "/" + stamp + suffix;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // ENOENT means the directory is missing, as on a first recording; it is made and the open
        // tried once more.
        if (fd < 0 && errno == ENOENT && save_make_dirs(path.c_str()))
            fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        // A taken name leads to the next suffix. Other errors end the search at once, with their
        // reason printed.
        if (errno != EEXIST) {
            fprintf(stderr, "glyphfall: cannot save %s: %s\n", path.c_str(), strerror(errno));
            return "";
        }
    }
    fprintf(stderr, "glyphfall: the game was not recorded: %s holds 99 games of the same second\n", dir.c_str());
    return "";
}
