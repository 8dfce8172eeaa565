// The run-control file and the configuration files.
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include "app/app.h"
#include "app/fsdir.h"
#include "app/rcinstalled.h"
#include "gfx/gfxout.h"
#include "input/keys.h"
#include "util/global.h"
#include "util/numread.h"
#include "util/savefile.h"
#include "util/config_values.h"

char *sys_config_file, *usr_config_file, *topten_file;

static constexpr const char *rc_local = "./glyphfall.rc";
static constexpr const char *rc_home = ".glyphfall/glyphfall.rc";

static void set_owned(char **slot, char *value) {
    free(*slot);
    *slot = value;
}

char *fget_rc_line(FILE *f) {
    size_t size = 64, len = 0;
    char *buf = static_cast<char *>(malloc_verify(size));
    int c = fgetc(f);
    if (c == '~') {
        const char *home = getenv("HOME");
        if (!home) {
            fprintf(stderr, "error: HOME environment variable is not set.\n");
            while (c != '\n' && c != EOF) c = fgetc(f);  // keep the following lines in place
            free(buf);
            return nullptr;
        }
        size_t hl = strlen(home);
        while (hl + 1 > size) size *= 2;
        buf = static_cast<char *>(realloc_verify(buf, size));
        memcpy(buf, home, hl);
        len = hl;
        c = fgetc(f);
    }
    for (; c != '\n' && c != EOF; c = fgetc(f)) {
        if (len + 2 > size) {
            size *= 2;
            buf = static_cast<char *>(realloc_verify(buf, size));
        }
        buf[len++] = static_cast<char>(c);
    }
    buf[len] = '\0';
    return buf;
}

int rc_load(const char *path) {
    FILE *f = fopen_regular(path, "r");
    if (!f) return 0;
    FileGuard guard(f);
    set_owned(&sys_config_file, fget_rc_line(f));
    set_owned(&usr_config_file, fget_rc_line(f));
    set_owned(&datadir, fget_rc_line(f));
    set_owned(&topten_file, fget_rc_line(f));
    char *name = fget_rc_line(f);
    if (name) {
        if (strlen(name) > dataset_name_max) {
            fprintf(stderr, "glyphfall: %s: the data set name has %zu characters, at most %d\n", path, strlen(name),
                    (int)dataset_name_max);
            free(name);
            return 0;
        }
        strcpy(dataset, name);
        free(name);
    }
    if (datadir && topten_file) return 1;
    fprintf(stderr, "glyphfall: %s: its lines that begin with ~ need HOME, which is not set\n", path);
    return 0;
}

std::string rc_tried(const char *path) {
    return access(path, F_OK) == 0 ? std::string(path) + " (refused, see above)" : path;
}

// ./glyphfall.rc, then the player's own in the home directory, then the installed one.
int rc_find_load(void) {
    if (rc_load(rc_local)) return 1;
    std::string tried = rc_tried(rc_local);
    const char *home = getenv("HOME");
    if (home && strlen(home) > name_len_max) {
        fprintf(stderr, "Length of HOME is not sane\n");
        tried += std::string(", ~/") + rc_home + " (HOME is too long)";
    } else if (!home) {
        tried += std::string(", ~/") + rc_home + " (HOME is not set)";
    } else {
        char *path = path_join(home, rc_home);
        int ok = rc_load(path);
        tried += ", " + rc_tried(path);
        free(path);
        if (ok) return 1;
    }
    if (rc_installed_find_load(program_path().c_str(), &tried)) return 1;
    fprintf(stderr, "glyphfall: no run-control file: tried %s\n", tried.c_str());
    return 0;
}

// Set while a save re-reads the file: what it mends was reported when the file was loaded.
static bool mending_quietly = false;

void config_setn_mend(const char *path, long long bad, int sets) {
    setn = 0;
    if (mending_quietly) return;
    if (sets > 0)
        fprintf(stderr,
                "glyphfall: %s: block set %lld does not exist (this data set has 0-%d), using block set 0\n",
                path, bad, sets - 1);
    else
        fprintf(stderr, "glyphfall: %s: block set %lld does not exist, using block set 0\n", path, bad);
}

// A key code SDL 1.2 cannot report would leave the move without a key.
static void key_from_file(const char *path, int player, int slot, long long code) {
    static const char *const moves[5] = {"left", "right", "drop", "cycle up", "cycle down"};
    if (code >= 0 && code <= KEY_LAST) {
        *player_key(player, slot) = static_cast<int>(code);
        return;
    }
    const int usual = player_key_default(player, slot);
    *player_key(player, slot) = usual;
    if (mending_quietly) return;
    fprintf(stderr, "glyphfall: %s: key code %lld for player %d's %s is impossible, using the default (%d)\n",
            path, code, player + 1, moves[slot], usual);
}

// Reads the settings after the version line. A file cut short keeps the settings it did not
// reach; values a hand edit may have broken are brought back into the ranges the game uses,
// however large they are.
static void config_read_settings(FILE *f, const char *path) {
    long long v;
    if (!num_read_wide(f, &v)) return;
    piecetypes = static_cast<int>(std::clamp(v, 4LL, 6LL));
    if (!num_read_wide(f, &v)) return;
    startinglevel = static_cast<int>(std::clamp(v, 1LL, 10LL));
    if (!num_read_wide(f, &v)) return;
    if (v < 0 || v > INT_MAX)
        config_setn_mend(path, v, -1);
    else
        setn = static_cast<int>(v);  // the upper bound depends on the data set, checked at start-up
    if (!num_read_wide(f, &v)) return;
    dbackground = v != 0;
    if (!num_read_wide(f, &v)) return;
    showintro = v != 0;
    for (int p = 0; p < 2; p++)
        for (int slot = 0; slot < 5; slot++) {
            if (!num_read_wide(f, &v)) return;
            key_from_file(path, p, slot, v);
        }
    if (!num_read_wide(f, &v)) return;
    gfx_set_fullscreen(v != 0);
    if (!num_read_wide(f, &v)) return;
    gfx_set_doublesize(v != 0);
}

int config_load(const char *path) {
    if (!path) return 0;
    FILE *f = fopen_regular(path, "r");
    if (!f) return 0;
    FileGuard guard(f);
    int v0, v1, v2;
    if (!num_read_int(f, &v0) || !num_read_int(f, &v1) || !num_read_int(f, &v2) || v0 != 0 || v1 != 2 ||
        v2 != 1)
        return 0;
    config_read_settings(f, path);
    return 1;
}

// The settings the configuration file holds, in the order it holds them after the version; the
// window's scale stands for the double-size switch, so that a save keeps a larger scale.
using ConfigValues = std::array<int, 17>;

static ConfigValues config_current(void) {
    ConfigValues v = {piecetypes, startinglevel, setn, dbackground, showintro};
    size_t i = 5;
    for (int p = 0; p < 2; p++)
        for (int k : {key_left[p], key_right[p], key_drop[p], key_shift_up[p], key_shift_down[p]}) v[i++] = k;
    v[15] = gfx_get_fullscreen();
    v[16] = gfx_get_scale();
    return v;
}

static void config_apply(const ConfigValues &v) {
    piecetypes = v[0];
    startinglevel = v[1];
    setn = v[2];
    dbackground = v[3];
    showintro = v[4];
    size_t i = 5;
    for (int p = 0; p < 2; p++)
        for (int *k : {&key_left[p], &key_right[p], &key_drop[p], &key_shift_up[p], &key_shift_down[p]}) *k = v[i++];
    if (gfx_get_fullscreen() != v[15]) gfx_set_fullscreen(v[15]);
    if (gfx_get_scale() != v[16]) gfx_set_scale(v[16]);
}

static ConfigValues loaded_values;
static bool have_loaded_values = false;

void config_remember(void) {
    loaded_values = config_current();
    have_loaded_values = true;
}

void config_forget(void) { have_loaded_values = false; }

// Another copy of the game may have saved since this one started: every setting this run left as it
// found it takes the file's present value instead of overwriting it.
static void config_merge(const char *path) {
    if (!have_loaded_values) return;
    const ConfigValues mine = config_current();
    mending_quietly = true;
    const int loaded = config_load(path);
    mending_quietly = false;
    if (!loaded) return;
    ConfigValues merged = config_current();
    for (size_t i = 0; i < merged.size(); i++) {
        if (mine[i] != loaded_values[i])
            merged[i] = mine[i];
        else
            loaded_values[i] = merged[i];  // taken as found, as if it had been loaded so
    }
    config_apply(merged);
}

static std::string config_text(void) {
    char buf[512];
    std::string text = "0 2 1\n";
    snprintf(buf, sizeof buf, "%d\n%d\n%d\n%d\n%d\n", piecetypes, startinglevel, setn, dbackground, showintro);
    text += buf;
    for (int p = 0; p < 2; p++) {
        snprintf(buf, sizeof buf, "%d %d %d %d %d\n", key_left[p], key_right[p], key_drop[p], key_shift_up[p],
                 key_shift_down[p]);
        text += buf;
    }
    snprintf(buf, sizeof buf, "%d %d\n", gfx_get_fullscreen(), gfx_get_doublesize());
    return text + buf;
}

// Under the save lock, merged with the file as it is now, and replaced whole or not at all. On failure
// errno says why.
int config_save(const char *path) {
    if (!path) {
        errno = EINVAL;
        return 0;
    }
    SaveLock lock(path, make_pdir);
    config_merge(path);
    const std::string text = config_text();
    const int err = file_replace(path, text.data(), text.size());
    errno = err;
    return err == 0;
}

int make_pdir(const char *path) {
    printf("make_pdir('%s');\n", path);
    const char *slash = strrchr(path, '/');
    if (!slash || slash == path) return 0;
    size_t n = static_cast<size_t>(slash - path);
    char *dir = static_cast<char *>(malloc_verify(n + 1));
    memcpy(dir, path, n);
    dir[n] = '\0';
    printf("try mkdir('%s')\n", dir);
    int ok = 1;
    if (fs_mkdir(dir) == ENOENT) ok = make_pdir(dir) && fs_mkdir(dir) == 0;
    free(dir);
    return ok;
}
