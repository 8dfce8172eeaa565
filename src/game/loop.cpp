// The game loop, the game's key handling and the global keys.
#include "game/game.h"
#include <cassert>
#include <cstdlib>
#include "app/app.h"
#include "bg/bg.h"
#include "cpu/cpu.h"
#include "replay/replay.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "menus/menus.h"
#include "sound/sound.h"
#include "util/timer.h"

// A player's keys by action, in the order a key that serves several actions applies them. In a
// network game this machine's player has the first player's keys, whichever well is theirs.
static int action_key(int a, int action) {
    if (netgame_active()) a = 0;
    switch (action) {
    case act_left: return key_left[a];
    case act_right: return key_right[a];
    case act_cycle_up: return key_shift_up[a];
    case act_cycle_down: return key_shift_down[a];
    default: return key_drop[a];
    }
}

// A held left or right of each player, and which of the two it is.
struct MoveRepeat {
    KeyRepeat held;
    int action;
};
static MoveRepeat move_repeat[2];

static void move_repeat_key(int a, int action, int key, int pressed) {
    if (action != act_left && action != act_right) return;
    if (!pressed) {
        key_repeat_release(&move_repeat[a].held, key);
        return;
    }
    key_repeat_press(&move_repeat[a].held, key);  // the last of left and right pressed repeats
    move_repeat[a].action = action;
}

static void player_keys(Player *p, int a, int key, int pressed) {
    for (int action = 0; action < act_count; action++)
        if (key == action_key(a, action)) {
            player_action(p, action, pressed);
            move_repeat_key(a, action, key, pressed);
        }
}

static void move_repeats_stop(void) {
    for (MoveRepeat &m : move_repeat) m.held.key = 0;
}

// With Auto-repeat on, a held left or right moves the piece again on its schedule, each move made
// and recorded like a press. A pause, a finished game or a lost release (the pause menu reads only
// presses; a window that takes the focus takes the release) ends the repeat until the next press.
static void move_repeats_turn(void) {
    if (!auto_repeat || paused || gameover) {
        move_repeats_stop();
        return;
    }
    for (int a = 0; a < players; a++) {
        MoveRepeat &m = move_repeat[a];
        if (m.held.key && (!key_held(m.held.key) || cpu_controls(a))) m.held.key = 0;
        if (key_repeat_turn(&m.held, move_repeat_delay_ms, move_repeat_every_ms))
            player_action(&player[a], m.action, 1);
    }
}

static void game_free(void) {
    for (int n = 0; n < players; n++) {
        Player *p = &player[n];
        particles_free(p);
        free(p->board);
        free(p->marks);
        p->board = p->marks = nullptr;
    }
}

void player_action(Player *p, int action, int pressed) {
    if (netgame_capture(p, action, pressed)) return;  // it comes back with its turn's record
    replay_note_action(p->num, action, pressed);
    if (action == act_drop) {
        p->drop = pressed ? 1 : 0;
        return;
    }
    if (!pressed) return;
    if (action == act_left && p->piece_x > 0 && piece_fits(p, p->piece_x - 1, p->piece_y)) p->piece_x -= 1;
    if (action == act_right && p->piece_x + 1 < board_x_size && piece_fits(p, p->piece_x + 1, p->piece_y))
        p->piece_x += 1;
    if (action == act_cycle_up) {
        const unsigned char top = p->blocks[2];
        p->blocks[2] = p->blocks[1];
        p->blocks[1] = p->blocks[0];
        p->blocks[0] = top;
    }
    if (action == act_cycle_down) {
        const unsigned char bottom = p->blocks[0];
        p->blocks[0] = p->blocks[1];
        p->blocks[1] = p->blocks[2];
        p->blocks[2] = bottom;
    }
}

void game_redraw(void) {
    assert(players == 1 || players == 2);
    const Bitmap &g = bmp_game[players - 1];
    if (g.pixels) v_copyarea(g.pixels, vscr, g.w, scr_x_size, 0, 0, scr_x_size, scr_y_size, 0, 0);
    game_statistics_draw();
    if (!paused)
        for (int n = 0; n < players; n++) piece_drawnext(&player[n], 1);
    for (int n = 0; n < players; n++) board_draw(&player[n], paused, 1);
    if (gameover) result_hint_draw(0);
    virt_cpy();
}

// A player who switches to another window finds the game paused, as if P had been pressed.
static void focus_lost_pause(void) {
    if (!pause_on_focus_loss || paused || gameover || netgame_active()) return;  // the other player plays on
    replay_note_key(KEY_P);  // recorded as the P key it stands for
    paused = 1;
    game_redraw();
}

// The computer's stream is seeded from the clock, never from rand(): the rules own that one.
static uint32_t cpu_seed_now(void) {
    return clock_seed() * 2654435761u;  // spread the microseconds over every bit
}

int game(void) {
    endgame = gameover = pausemenu = 0;
    input_take_focus_loss();  // a focus change before the game started pauses nothing
    move_repeats_stop();
    for (int n = 0; n < 2; n++) replay_controller[n] = cpu_controls(n) ? cpu_player[n] : ctrl_person;
    replay_game_begin();
    gfx_batch_begin();  // the first picture shows with the first turn's drawing
    if (!game_init()) {
        gfx_batch_end();
        return 0;
    }
    const int pads_before = pad_game_keys(!replay_playing());  // a replay's viewer takes the menus' keys
    cpu_game_start(cpu_seed_now());
    game_redraw();
    int turns = 1;
    while (!endgame && !quit) {
        if (!netgame_turn_begin()) break;  // the other machine is gone, or the games differ
        // Behind the clock, the drawing is skipped, never the logic; a network game draws every
        // turn, so that the background's draws from rand() fall on the same turns on both machines.
        if (netgame_active()) turns = 1;
        gfx_batch_begin();
        replay_turn_begin(turns <= 1);
        if (turns <= 1) {
            if (dbackground && bgnumframes == 0 && !replay_playing()) bg_update();
            for (int n = 0; n < players; n++) {
                board_draw(&player[n], paused, 1);
                if (!paused) piece_drawnext(&player[n], 0);
            }
            if (gameover) result_hint_draw(1);  // after the wells, which wipe the strips below them
            dispframenum += 1;
        }
        replay_before_update();
        if (!paused) {
            // Only the records in play own grids; the second one is idle in a one-player game.
            for (int n = 0; n < players; n++) player_update(&player[n]);
            if ((player[0].dead || player[1].dead) && !gameover) {
                gameover = 1;
                sound_fx(2);
                match_count_result();
                match_score_draw(1);
            }
        }
        replay_after_update();
        pieces_anim_update();
        int key, pressed;
        if (!replay_events()) {  // a replay plays back the computer's keys with the rest
            netgame_turn_inputs();
            while (key_get(&key, &pressed)) key_handler(key, pressed);
            if (input_take_focus_loss()) focus_lost_pause();
            move_repeats_turn();
            cpu_turns();
            netgame_turn_done();
        }
        if (lnumframes > 0) lnumframes -= 1;
        if (bgnumframes > 0) bgnumframes -= 1;
        gfx_batch_end();
        if (replay_playing())
            turns = replay_wait();
        else
            while ((turns = is_next_turn()) == 0) turn_sleep(usec_to_next_turn());  // keys wait for the turn
        if (pausemenu) {
            move_repeats_stop();
            pause_menu();
            game_redraw();
        }
        replay_turn_end();
    }
    pad_game_keys(pads_before);
    bg_done();
    game_free();
    const int watched = replay_game_end();  // a replay's score does not enter the table again
    const int entered = !watched && players == 1 && topten_update(player[0].score);
    replay_tidy();  // only once the score is saved: nothing done with replays can cost it
    if (entered) topten();
    return 1;
}

void key_handler(int key, int pressed) {
    if (key < 0 || key > KEY_LAST) return;
    keyboard_state[key] = pressed;
    if (!gameover && !paused)
        for (int a = 0; a < players; a++)
            if (!cpu_controls(a) && (!netgame_active() || a == netgame_local())) player_keys(&player[a], a, key, pressed);
    if (!pressed) return;
    if (netgame_key(key)) return;
    if (key == key_quit) {
        if (gameover)
            endgame = 1;
        else
            pausemenu = 1;
    }
    if (gameover && key == KEY_RETURN) endgame = 1;  // a finished game is left with Return too
    if (gameover && key == KEY_SPACE && match_on && players == 2) {
        rematch = 1;
        endgame = 1;
    }
    if (key >= '1' && key <= '9') sound_fx(key - '1');
    if (key == '0') sound_fx(9);
    replay_note_key(key);
    if (key == KEY_P && !gameover) {
        paused = !paused;
        if (paused) game_redraw();
    }
}

int global_key_hnd(int key, int modifiers, int pressed) {
    if (!pressed) return 1;
    if ((modifiers & ~(MOD_NUM | MOD_CAPS)) == MOD_LALT) {
        switch (key) {
            case KEY_RETURN:
                gfx_toggle_fullscreen();
                virt_cpy();
                return 0;
            case KEY_BACKSLASH:
                gfx_cycle_scale();
                virt_cpy();
                return 0;
            case KEY_X:
                quit = 1;
                return 0;
            default:
                break;
        }
    }
    if (key == KEY_PRINT) {
        make_screenshot();
        return 0;
    }
    return 1;
}
