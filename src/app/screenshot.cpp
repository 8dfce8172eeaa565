// Screenshots of the virtual screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "app/app.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "util/global.h"

namespace {
constexpr size_t home_len_max = 8192;
constexpr const char *shot_name = "glyphfall-scr.pcx";
}

void make_screenshot(void) {
    const char *home = getenv("HOME");
    if (home && strlen(home) > home_len_max) {
        fprintf(stderr, "HOME length is not sane\n");
        home = nullptr;
    }
    if (!home) home = ".";  // the working directory
    size_t hl = strlen(home);
    char *path = static_cast<char *>(malloc_verify(hl + 1 + strlen(shot_name) + 1));
    strcpy(path, home);
    if (hl == 0 || home[hl - 1] != '/') strcat(path, "/");
    strcat(path, shot_name);
    printf("Saving screenshot to %s\n", path);
    pcx_save(scr_x_size, scr_y_size, vscr, mypal, path);
    free(path);
}
