// The command line's replays: +replay FILE plays one on screen, +verify FILE checks it without a display.
#include <cstdlib>
#include "app/app.h"
#include "game/game.h"
#include "replay/replay.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"

const char *replay_arg_file;
int replay_arg_verify;

int replay_arg_check(void) {
    Replay r;
    return replay_load_report(replay_arg_file, &r) && replay_fits_here(replay_arg_file, r);
}

int replay_arg_verify_run(void) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // the pictures are still loaded: the rules draw the previews
    if (!screen_init() || !input_init(global_key_hnd)) return 1;
    const int status = replay_verify_file(replay_arg_file);
    input_deinit();
    gfx_deinit();
    return status;
}

int replay_arg_play(void) { return replay_play_file(replay_arg_file) ? 0 : 1; }
