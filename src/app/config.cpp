// The run-control file and the configuration files.
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include "app/app.h"
#include "app/fsdir.h"
#include "app/rcinstalled.h"
#include "gfx/gfxout.h"
#include "util/global.h"
#include "util/settings.h"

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
    FILE *f = fopen(path, "r");
    if (!f) return 0;
    FileGuard guard(f);
    set_owned(&sys_config_file, fget_rc_line(f));
    set_owned(&usr_config_file, fget_rc_line(f));
    set_owned(&datadir, fget_rc_line(f));
    set_owned(&topten_file, fget_rc_line(f));
    char *name = fget_rc_line(f);
    if (name) {
        if (strlen(name) > dataset_name_max) {
            fprintf(stderr, "rc_load(): dataset name too long\n");
            free(name);
            return 0;
        }
        strcpy(dataset, name);
        free(name);
    }
    return datadir && topten_file;
}

// ./glyphfall.rc, then the player's own in the home directory, then the installed one.
int rc_find_load(void) {
    if (rc_load(rc_local)) return 1;
    std::string tried = rc_local;
    const char *home = getenv("HOME");
    if (home && strlen(home) > name_len_max) {
        fprintf(stderr, "Length of HOME is not sane\n");
        tried += std::string(", ~/") + rc_home + " (HOME is too long)";
    } else if (!home) {
        tried += std::string(", ~/") + rc_home + " (HOME is not set)";
    } else {
        char *path = path_join(home, rc_home);
        int ok = rc_load(path);
        tried += std::string(", ") + path;
        free(path);
        if (ok) return 1;
    }
    if (rc_installed_find_load(program_path().c_str(), &tried)) return 1;
    fprintf(stderr, "glyphfall: no run-control file: tried %s\n", tried.c_str());
    return 0;
}

// Reads the settings after the version line. A file cut short keeps the settings it did not
// reach; values a hand edit may have broken are brought back into the ranges the game uses.
static void config_read_settings(FILE *f) {
    int v;
    if (fscanf(f, "%d", &v) != 1) return;
    piecetypes = std::clamp(v, 4, 6);
    if (fscanf(f, "%d", &v) != 1) return;
    startinglevel = std::clamp(v, 1, 10);
    if (fscanf(f, "%d", &v) != 1) return;
    setn = v < 0 ? 0 : v;  // the upper bound depends on the data set, checked at start-up
    if (fscanf(f, "%d", &v) != 1) return;
    dbackground = v != 0;
    if (fscanf(f, "%d", &v) != 1) return;
    showintro = v != 0;
    for (int p = 0; p < 2; p++) {
        int *keys[5] = {&key_left[p], &key_right[p], &key_drop[p], &key_shift_up[p], &key_shift_down[p]};
        for (int *k : keys) {
            if (fscanf(f, "%d", &v) != 1) return;
            *k = v;
        }
    }
    if (fscanf(f, "%d", &v) != 1) return;
    gfx_set_fullscreen(v);
    if (fscanf(f, "%d", &v) != 1) return;
    gfx_set_doublesize(v);
}

int config_load(const char *path) {
    if (!path) return 0;
    FILE *f = fopen(path, "r");
    if (!f) return 0;
    FileGuard guard(f);
    int v0, v1, v2;
    if (fscanf(f, "%d %d %d", &v0, &v1, &v2) != 3 || v0 != 0 || v1 != 2 || v2 != 1) return 0;
    config_read_settings(f);
    return 1;
}

// Opens a new temporary file beside path for writing; its name goes to tmp (freed by the caller).
static FILE *temp_beside(const char *path, char **tmp) {
    *tmp = static_cast<char *>(malloc_verify(strlen(path) + sizeof(".tmp-XXXXXX")));
    strcpy(*tmp, path);
    strcat(*tmp, ".tmp-XXXXXX");
    int fd = mkstemp(*tmp);
    if (fd < 0) return nullptr;
    fs_default_mode(fd);
    FILE *f = fdopen(fd, "w");
    if (!f) {
        close(fd);
        unlink(*tmp);
    }
    return f;
}

static int config_write(FILE *f) {
    fprintf(f, "0 2 1\n%d\n%d\n%d\n%d\n%d\n", piecetypes, startinglevel, setn, dbackground, showintro);
    for (int p = 0; p < 2; p++)
        fprintf(f, "%d %d %d %d %d\n", key_left[p], key_right[p], key_drop[p], key_shift_up[p],
                key_shift_down[p]);
    fprintf(f, "%d %d\n", gfx_get_fullscreen(), gfx_get_doublesize());
    return fflush(f) == 0 && !ferror(f) && fsync(fileno(f)) == 0;  // on the card before the rename
}

// The new contents go to a temporary file that replaces the old one only once it is complete.
int config_save(const char *path) {
    if (!path) return 0;
    char *tmp = nullptr;
    FILE *f = temp_beside(path, &tmp);
    if (!f && errno == ENOENT) {
        free(tmp);
        if (!make_pdir(path)) return 0;
        f = temp_beside(path, &tmp);
    }
    if (!f) {
        free(tmp);
        return 0;
    }
    int ok = config_write(f);
    if (fclose(f) != 0) ok = 0;
    if (ok && rename(tmp, path) != 0) ok = 0;
    if (!ok) unlink(tmp);
    free(tmp);
    return ok;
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
