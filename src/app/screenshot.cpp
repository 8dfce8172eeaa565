// Screenshots of the virtual screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "app/app.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "util/global.h"
#include "util/savefile.h"

// Saves the virtual screen with its palette as a PCX picture in the HOME directory, or in the
// working directory when HOME is unset, empty or too long; a failed save is only reported.
static constexpr const char *shot_name = "glyphfall-scr.pcx";

void make_screenshot(void) {
    const char *home = getenv("HOME");
    if (home && strlen(home) > name_len_max) {
        fprintf(stderr, "HOME length is not sane\n");
        home = nullptr;
    }
    if (!home || !*home) home = ".";  // the working directory
    char *path = path_join(home, shot_name);
    printf("Saving screenshot to %s\n", path);
    const int err = pcx_save(scr_x_size, scr_y_size, vscr, mypal, path);
    if (err != 0) say_cannot_save(path, err);
    free(path);
}
