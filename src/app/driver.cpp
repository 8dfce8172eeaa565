// The program driver: start-up in order, the menu, shut-down and the hand-over.
#include "app/app.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sys/stat.h>
#endif
#include "game/game.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"
#include "input/script.h"
#include "menus/menus.h"
#include "sound/sound.h"
#include "util/global.h"
#include "util/settings_file.h"
#include "util/timer.h"

static void builtin_defaults(void) {
    settings_defaults();
    framerate = 50.0f;
    turn_interval_usec = 20000;
    topscores_default();
    sound_cfg_defaults();
    strcpy(dataset, "gf320");
    immedstart = 0;
    setn_on_command_line = 0;
    players = 1;
    board_x_size = 5;
    board_y_size = 13;
    board_x_center = 2;
    first_execution = 0;
    script_arg_file = shots_arg_dir = nullptr;
    seed_arg_given = 0;
    clock_unfix_seed();
}

// +seed, or else a script's own seed line, fixes the seed of every game of this run.
static void seed_fix(void) {
    unsigned seed;
    if (seed_arg_given)
        clock_fix_seed(static_cast<uint32_t>(seed_arg));
    else if (script_arg_file && script_seed(&seed))
        clock_fix_seed(seed);
}

static const char *settings_file;  // the configuration the settings came from, if any

static int config_try(const char *path) {
    if (!path || !config_load(path)) return 0;
    settings_file = path;
    return 1;
}

static void settings_load(void) {
    settings_file = nullptr;
    if (config_try(usr_config_file)) return;
    first_execution = 1;
    printf("Welcome to Glyph Fall!\n");
    fflush(stdout);
    if (config_try(sys_config_file)) return;
    fprintf(stderr, "No config file found, assuming defaults.\n");
    settings_defaults();
}

// The second settings file lives beside the player's configuration.
std::string settings_file_file_beside(const char *config) {
    const char *slash = strrchr(config, '/');
    const std::string dir = slash ? std::string(config, static_cast<size_t>(slash - config) + 1) : "";
    return dir + "glyphfall.settings";
}

// The configuration says whether the window is enlarged, the second settings file by how much.
static const char *const window_scale_setting = "window_scale";

static void window_scale_load(void) {
    if (gfx_get_doublesize()) gfx_set_scale(settings_file_get_int(window_scale_setting, 2, 2, gfx_scale_max));
}

static void window_scale_keep(void) {
    if (gfx_get_scale() != settings_file_get_int(window_scale_setting, 1, 1, gfx_scale_max))
        settings_file_set_int(window_scale_setting, gfx_get_scale());
}

// What the program keeps of a run when it ends: the configuration and the second settings file.
static void player_files_save(void) {
    if (!usr_config_file)
        fprintf(stderr, "glyphfall error: cannot write user config file ''\n");
    else if (!config_save(usr_config_file))
        fprintf(stderr, "glyphfall error: cannot write user config file '%s': %s\n", usr_config_file, strerror(errno));
    window_scale_keep();
    settings_file_save();
}

#ifdef __EMSCRIPTEN__
// A page is mostly left by closing or reloading it, not through the menu: the page calls this
// then, and the player's files are written as at the program's end.
extern "C" EMSCRIPTEN_KEEPALIVE void glyphfall_page_leaving(void) { player_files_save(); }
#endif

// The devices opened so far are closed again when start-up gives up half way.
static int startup_failed(int status) {
    sound_done();
    return status;
}

int glyphfall_main(int argc, char **argv) {
    if (info_option(argc, argv)) return 0;  // answered before any file is read
#ifdef __EMSCRIPTEN__
    umask(022);  // a page starts with 0777, which would leave every file it saves unreadable
#endif
    builtin_defaults();
    if (!rc_find_load()) return 1;
    settings_load();
    config_remember();
    settings_file_load(usr_config_file ? settings_file_file_beside(usr_config_file).c_str() : nullptr);
    sound_set_volume(settings_file_get_int("sound_volume", sound_volume_full, 0, sound_volume_full));
    pause_on_focus_loss = settings_file_get_int("pause_on_focus_loss", 1, 0, 1);
    auto_repeat = settings_file_get_int("auto_repeat", 0, 0, 1);
    window_scale_load();
    pads_load();
    if (!process_args(argc, argv)) return -1;
    if (script_arg_file && !script_load(script_arg_file)) return 1;
    seed_fix();
    if (!dataconfig_read()) return -1;
    if (setn >= no_of_sets && !setn_on_command_line && settings_file)
        config_setn_mend(settings_file, setn, no_of_sets);
    if (setn < 0 || setn >= no_of_sets) {
        fprintf(stderr, "Wrong blockset # (must be 0-%d)\n", no_of_sets - 1);
        return 1;
    }
    if (replay_arg_file && !replay_arg_check()) return 1;
    if (replay_arg_file && replay_arg_verify) return replay_arg_verify_run();
    if (!sound_init()) fprintf(stderr, "sound could not be initialised.\n");
    if (!screen_init()) return startup_failed(1);
    if (!input_init(global_key_hnd)) return startup_failed(1);
    topten_load();
    if (script_arg_file) script_start(shots_arg_dir);

    int status = 0;
    quit = 0;
    if (replay_arg_file) {
        status = replay_arg_play();
    } else {
        if (first_execution || showintro) intro();
        quit = 0;  // leaving the intro with the quit keys does not end the program
        menu();
    }

    script_stop();
    sound_done();
    input_deinit();
    gfx_deinit();
    player_files_save();

    // Hand the handheld back to its own menu; on a desktop there is none and the program just ends.
    fflush(nullptr);
    if (status) return status;
    if (chdir("/usr/gp2x") == 0) execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", (char *)nullptr);
    return 0;
}
