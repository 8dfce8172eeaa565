// A match against a player on another machine: both machines run both wells from the host's seed,
// and a turn runs once both players' inputs for it are known. This machine's keys (or its
// computer) go into its record for a turn `delay` turns ahead; the other machine's record comes
// over the network. Both machines draw and step the background on every turn, so the background's
// draws from rand() fall on the same turns whatever either machine's speed.
#include <time.h>
#include <cstdio>
#include <cstring>
#include "app/app.h"
#include "bg/bg.h"
#include "cpu/cpu.h"
#include "game/game.h"
#include "replay/replay.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "net/net.h"
#include "sound/sound.h"
#include "util/timer.h"

constexpr uint8_t rec_pause = 0x10;  // a record byte: P; below it, action << 1 | pressed

static NetSession *ses;
static int local;           // this machine's player
static int applying;        // records being applied: actions go to the rules
static NetRecord pending;   // this turn's keys, for turn + delay
static uint32_t turn;       // the turn being played
static int menu_open;       // the pause menu of a network game: go on, or leave
static int menu_paused;     // the menu paused the game, and going on unpauses it
static int asked_again;     // Space at the result
static int games_left;      // +games: the computer leaves after this many
static int stepping;        // this turn runs in lockstep (the game is not over yet)
static uint32_t result_ms;  // when the result began: the computer answers it a little later
static const char *result_line;

NetStats net_stats;
int net_games_limit;

uint32_t net_clock_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(t.tv_sec * 1000u + t.tv_nsec / 1000000);
}

int netgame_active(void) { return ses != nullptr; }
const char *netgame_result_line(void) { return ses ? result_line : nullptr; }
int netgame_local(void) { return local; }

int netgame_capture(Player *p, int action, int pressed) {
    if (!ses || applying) return 0;
    if (p->num == local && pending.len < net_record_max)
        pending.bytes[pending.len++] = static_cast<uint8_t>(action << 1 | (pressed ? 1 : 0));
    return 1;  // the other machine's player moves only by its records
}

// Left and right presses of this machine's player that are on their way to the rules.
int netgame_moves_pending(int n) {
    if (!ses || n != local) return 0;
    int dx = 0;
    auto count = [&dx](const NetRecord &r) {
        for (int i = 0; i < r.len; i++) {
            if (r.bytes[i] == (act_left << 1 | 1)) dx--;
            if (r.bytes[i] == (act_right << 1 | 1)) dx++;
        }
    };
    for (uint32_t t = turn + 1; t < ses->local_next; t++) count(net_local(ses, t));
    count(pending);
    return dx;
}

static void apply_record(int n, const NetRecord &r) {
    for (int i = 0; i < r.len; i++) {
        const uint8_t b = r.bytes[i];
        if (b == rec_pause) {
            if (gameover) continue;
            replay_note_key(KEY_P);
            paused = !paused;
            if (paused) game_redraw();
        } else if ((b >> 1) < act_count) {
            player_action(&player[n], b >> 1, b & 1);
        }
    }
}

static uint32_t seed_now(void) {
    return net_clock_ms() * 2654435761u ^ static_cast<uint32_t>(time(nullptr));
}

static void line_show(const char *text) { bottom_line_draw(text, 1); }

// The end of a match that the other machine (or the link) brought: said on screen and on standard
// output, held until a key or a few seconds.
static void end_show(void) {
    printf("glyphfall: %s\n", ses->end_line.c_str());
    fflush(stdout);
    line_show(ses->end_line.c_str());
    const uint32_t until = net_clock_ms() + 4000;
    int key, pressed;
    while (!quit && static_cast<int32_t>(net_clock_ms() - until) < 0) {
        if (key_get(&key, &pressed) && pressed && (key == key_quit || key == KEY_RETURN || key == KEY_SPACE)) break;
        turn_sleep(5000);
    }
}

// Before a turn's rules: the other machine's record for it must be in.
int netgame_turn_begin(void) {
    if (!ses) return 1;
    net_poll(ses, net_clock_ms());
    stepping = !gameover;
    if (!stepping) return 1;  // the result runs on this machine's clock alone
    const uint32_t from = net_clock_ms();
    int shown = 0;
    while (!net_remote_ready(ses, turn) && ses->state == ns_playing && !quit) {
        const uint32_t now = net_clock_ms();
        if (!shown && now - from >= net_waiting_after_ms) {
            line_show(ses->peer_paused ? "The other player is in the pause menu" : "Waiting for the other player");
            shown = 1;
        }
        turn_sleep(1000);
        net_poll(ses, net_clock_ms());
    }
    if (ses->state != ns_playing) {
        end_show();
        return 0;
    }
    const uint32_t waited = net_clock_ms() - from;
    if (shown) bottom_line_draw("", 1);
    net_stats.turns++;
    if (waited > 2 * 20) net_stats.long_stalls++;
    if (waited > net_stats.longest_stall_ms) net_stats.longest_stall_ms = waited;
    if (waited > 20) time_init();  // a machine that waited starts its clock again rather than race
    return 1;
}

// After the rules: both records of this turn, in player order.
void netgame_turn_inputs(void) {
    if (!ses || !stepping) return;
    applying = 1;
    for (int n = 0; n < 2; n++) apply_record(n, n == local ? net_local(ses, turn) : net_remote(ses, turn));
    applying = 0;
}

static uint32_t both_hashes(void) {
    return static_cast<uint32_t>(replay_state_hash(0)) | static_cast<uint32_t>(replay_state_hash(1)) << 16;
}

static void result_turn(void);

// The joiner plays with the host's options: they are said under the wells for the first seconds.
static void options_shown(void) {
    if (local == 0 || menu_open) return;
    if (turn == 0) {
        char line[80];
        const NetOptions &o = ses->options;
        snprintf(line, sizeof line, "Host's game: %d colours, level %d, block set %d", o.piecetypes, o.startinglevel,
                 o.setn);
        line_show(line);
    } else if (turn == 150) {
        bottom_line_draw("", 1);
    }
}

// After this machine's keys: they leave as the record of a later turn; the state is checked.
void netgame_turn_done(void) {
    if (!ses) return;
    if (stepping) {
        net_put_local(ses, pending);
        pending.len = 0;
        net_put_check(ses, turn, both_hashes());
        options_shown();
        turn++;
        if (menu_open) line_show("Escape: go on   Return: leave the game");
        if (gameover) {
            printf("glyphfall: game %u over after %u turns: %d : %d\n", ses->game, turn, player[0].score,
                   player[1].score);
            fflush(stdout);
            menu_open = 0;
            result_ms = net_clock_ms();
        }
        return;
    }
    result_turn();
}

static void pause_menu_key(int key) {
    if (key == key_quit) {  // go on
        menu_open = 0;
        if (menu_paused && pending.len < net_record_max) pending.bytes[pending.len++] = rec_pause;
        bottom_line_draw("", 1);
        net_send_pause(ses, 0);
    } else if (key == KEY_RETURN) {
        net_leave(ses);
        endgame = 1;
    }
}

static void ask_again(void) {
    if (asked_again) return;
    asked_again = 1;
    net_ask_rematch(ses);
    result_line = "Waiting for the other player";
    line_show(result_line);
}

static void leave(void) {
    net_leave(ses);
    endgame = 1;
}

// Game keys in a network game; 1 when the key was taken here.
int netgame_key(int key) {
    if (!ses) return 0;
    if (key >= KEY_0 && key <= KEY_9) {  // this machine's own noise: neither sent nor recorded
        sound_fx(key == KEY_0 ? 9 : key - KEY_1);
        return 1;
    }
    if (gameover) {
        if (key == KEY_SPACE && ses->state == ns_playing) ask_again();
        if (key == key_quit || key == KEY_RETURN) leave();
        return key == KEY_SPACE || key == key_quit || key == KEY_RETURN || key == KEY_P;
    }
    if (menu_open) {
        pause_menu_key(key);
        return 1;
    }
    if (key == KEY_P && pending.len < net_record_max) {
        pending.bytes[pending.len++] = rec_pause;
        return 1;
    }
    if (key == key_quit) {
        menu_open = 1;
        menu_paused = !paused;
        if (menu_paused && pending.len < net_record_max) pending.bytes[pending.len++] = rec_pause;
        net_send_pause(ses, 1);
        return 1;
    }
    return 0;
}

// The result: waiting for both to ask for another game, or for the other to leave.
static void result_turn(void) {
    net_poll(ses, net_clock_ms());
    if (ses->state == ns_ended) {
        if (ses->end_reason != end_cancelled) {
            end_show();
            endgame = 1;
        }
        return;
    }
    if (net_can_start(ses)) net_start_game(ses, seed_now(), net_clock_ms());
    if (ses->start_pending) {
        rematch = 1;
        endgame = 1;
        return;
    }
    // The computer at this machine's keys plays the games it was asked for, then leaves.
    if (!cpu_controls(local) || net_clock_ms() - result_ms < 2000) return;
    if (games_left > 1)
        ask_again();
    else if (!asked_again)
        leave();
}

// ---- The match ----

static void wait_until(uint32_t at_ms) {
    while (static_cast<int32_t>(net_clock_ms() - at_ms) < 0 && !quit) turn_sleep(1000);
}

static void game_begin(void) {
    turn = 0;
    pending.len = 0;
    menu_open = asked_again = 0;
    result_line = nullptr;
    const NetOptions &o = ses->options;
    piecetypes = o.piecetypes;
    startinglevel = o.startinglevel;
    setn = o.setn < no_of_sets ? o.setn : 0;
    dbackground = o.dbackground;
    pieces_checkfnum();
    replay_use_seed(ses->seed);
    replay_end_at_gameover();
    wait_until(ses->start_at_ms);
}

void netgame_match(NetSession *s, int computer) {
    const int saved[4] = {piecetypes, startinglevel, setn, dbackground};
    const int saved_cpu[2] = {cpu_player[0], cpu_player[1]};
    ses = s;
    local = s->role == role_host ? 0 : 1;
    cpu_player[local] = computer;
    cpu_player[1 - local] = cpu_none;
    players = 2;
    net_stats = NetStats{};
    games_left = net_games_limit > 0 ? net_games_limit : 1;
    match_wins[0] = match_wins[1] = 0;
    match_on = 1;
    while (net_take_start(s) && !quit) {
        net_stats.delay = s->delay;
        game_begin();
        printf("glyphfall: game %u begins, player %d here, input delay %d turns\n", s->game, local + 1, s->delay);
        fflush(stdout);
        rematch = 0;
        game();
        games_left--;
        if (!rematch) break;
    }
    net_stats.bytes_sent = s->link->bytes_sent();
    match_on = rematch = 0;
    if (s->state != ns_ended) net_leave(s);
    ses = nullptr;
    piecetypes = saved[0];
    startinglevel = saved[1];
    setn = saved[2];
    dbackground = saved[3];
    pieces_checkfnum();
    cpu_player[0] = saved_cpu[0];
    cpu_player[1] = saved_cpu[1];
    printf("glyphfall: network: %u turns, %u stalls longer than two turns, longest %u ms, input delay %d turns, "
           "%u bytes sent\n",
           net_stats.turns, net_stats.long_stalls, net_stats.longest_stall_ms, net_stats.delay, net_stats.bytes_sent);
    fflush(stdout);
}
