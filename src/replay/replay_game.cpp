// Recording every game and playing one back, through a few hooks in the game loop.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include "app/app.h"
#include "bg/bg.h"
#include "game/game.h"
#include "replay/replay.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "sound/sound.h"
#include "util/global.h"
#include "util/config_values.h"
#include "util/timer.h"

// Steers one set of hooks by the shared mode, so that a recorded game and its playback pass
// through the same points. While recording, actions, keys, background steps and state checks
// gather in turn, which replay_turn_end hands to the writer, and replay_game_end saves the result.
// In playback the same hooks fill turn from the cursor, apply its events and compare fresh checks
// with the recorded ones. The order matters: replay_game_begin first, then for each turn
// replay_turn_begin, replay_before_update, replay_after_update and replay_turn_end, and
// replay_game_end last.
int replay_controller[2];

enum ReplayMode { mode_off, mode_record, mode_play };
static int mode;
static ReplayHeader header;
static ReplayTurn turn;  // recording: the turn being built; playback: the turn being played

// Recording.
static ReplayWriter writer;
static uint32_t steps_mark;  // bg_steps when the turn machines last ran
static int early;            // actions noted now come before this turn's turn machines
static int last_setn, last_background;
static int seed_given, end_at_gameover, over_written;
static uint32_t given_seed;
static ReplayResult over_result;  // the result as it stood when a network game's recording ended

// Checks of each player's state, taken on every turn that changed the well, the score or the next
// piece: the falling piece moves every turn and is left out of that test, not of the check.
static uint32_t last_settled[2];

// Playback.
static Replay play;
static ReplayCursor cursor;
static uint32_t played;       // turns completed
static uint32_t drawn_turns;  // turns the live loop drew, so far
// speed is the number of turns played for one wait on the clock, and sub_turn counts the turns
// since the last such wait.
static int verifying, speed = 1, sub_turn, viewer_left, diverged;
static uint32_t diverged_turn;
// The globals that play_begin overwrites with the recording's values; replay_game_end puts them
// back.
static struct {
    int players, piecetypes, startinglevel, setn, dbackground;
    float alpha;
} saved;

int replay_playing(void) { return mode == mode_play; }
uint32_t replay_turns_played(void) { return played; }

// Copies the bit pattern rather than converting the number, so bits_float gives back exactly the
// same float; 1.0f becomes 0x3F800000, not 1.
static uint32_t float_bits(float f) {
    uint32_t u;
    memcpy(&u, &f, sizeof u);
    return u;
}
static float bits_float(uint32_t u) {
    float f;
    memcpy(&f, &u, sizeof f);
    return f;
}

// Takes the value byte by byte from the lowest up, by shifting, so the hash does not depend on the
// machine's byte order.
static void fnv_mix(uint32_t *h, uint32_t v) {
    for (int k = 0; k < 4; k++) {
        *h ^= (v >> (8 * k)) & 0xFF;
        *h *= 16777619u;
    }
}

// The well, the score and what comes next: what the rules have settled.
static uint32_t settled_hash(const Player &p) {
    uint32_t h = 2166136261u;
    const int cells = board_x_size * (board_y_size + 3);
    for (int i = 0; i < cells; i++) fnv_mix(&h, p.board[i]);
    fnv_mix(&h, static_cast<uint32_t>(p.score));
    for (int k = 0; k < 3; k++) fnv_mix(&h, p.next[k]);
    fnv_mix(&h, static_cast<uint32_t>(p.rises));
    fnv_mix(&h, static_cast<uint32_t>(p.dead));
    // level and blocksleft are shared by the players, so a change in either normally calls for a
    // check of every player on that turn.
    fnv_mix(&h, static_cast<uint32_t>(level));
    fnv_mix(&h, static_cast<uint32_t>(blocksleft));
    return h;
}

uint16_t replay_state_hash(int n) {
    const Player &p = player[n];
    uint32_t h = settled_hash(p);
    fnv_mix(&h, static_cast<uint32_t>(p.piece_x));
    fnv_mix(&h, static_cast<uint32_t>(p.piece_y));
    for (int k = 0; k < 3; k++) fnv_mix(&h, p.blocks[k]);
    // Folds the upper half into the lower so that both count in the 16 bits kept: 0x12345678 gives
    // 0x5678 ^ 0x1234 = 0x444C.
    return static_cast<uint16_t>(h ^ (h >> 16));
}

// The checks this turn calls for, in player order.
static void take_checks(std::vector<ReplayEvent> *out) {
    // Recording and playback must both call this once per turn: last_settled moves on with each
    // call, and the two sides only produce checks on the same turns if it moves alike.
    for (int n = 0; n < players; n++) {
        const uint32_t settled = settled_hash(player[n]);
        if (settled == last_settled[n]) continue;
        last_settled[n] = settled;
        ReplayEvent e = {};
        e.kind = rev_check;
        e.player = static_cast<uint8_t>(n);
        e.value = replay_state_hash(n);
        out->push_back(e);
    }
}

static void header_fill(uint32_t seed) {
    // Cleared first, because the copy of the dataset name below brings no terminator of its own.
    header = ReplayHeader{};
    header.version = replay_version;
    header.date = clock_seconds();
    header.players = players;
    header.controller[0] = replay_controller[0];
    header.controller[1] = replay_controller[1];
    header.piecetypes = piecetypes;
    header.startinglevel = startinglevel;
    header.setn = setn;
    header.dbackground = dbackground ? 1 : 0;
    memcpy(header.dataset, dataset, strnlen(dataset, replay_dataset_max));  // a longer name never fits here
    header.board_x_size = board_x_size;
    header.board_y_size = board_y_size;
    header.board_x_center = board_x_center;
    header.box_x_size = box_x_size;
    header.box_y_size = box_y_size;
    header.seed = seed;
    header.wave_phase = float_bits(alpha);
    for (int i = 0; i < 6; i++) {
        header.anim_frame[i] = p_curframe[i];
        header.anim_time[i] = float_bits(p_timeleft[i]);
    }
}

// Holds for the next recording only: record_begin uses the seed once and drops it.
void replay_use_seed(uint32_t seed) {
    given_seed = seed;
    seed_given = 1;
}

void replay_end_at_gameover(void) { end_at_gameover = 1; }

static void record_begin(void) {
    // The same seed goes to srand and into the header, from which play_begin seeds the generator
    // again.
    const uint32_t seed = seed_given ? given_seed : clock_seed();
    seed_given = 0;
    over_written = 0;
    srand(seed);
    header_fill(seed);
    replay_writer_reset(&writer);
    mode = mode_record;
    // Background steps made before the game began must not be counted in its first turn.
    steps_mark = bg_steps;
    last_setn = setn;
    last_background = dbackground;
}

static void play_begin(void) {
    const ReplayHeader &h = play.header;
    // Must come before the assignments below, or the player's own settings would be lost.
    saved = {players, piecetypes, startinglevel, setn, dbackground, alpha};
    players = h.players;
    piecetypes = h.piecetypes;
    startinglevel = h.startinglevel;
    setn = h.setn;
    dbackground = h.dbackground;
    alpha = bits_float(h.wave_phase);
    float timeleft[6];
    for (int i = 0; i < 6; i++) timeleft[i] = bits_float(h.anim_time[i]);
    pieces_anim_restore(h.anim_frame, timeleft);
    srand(h.seed);
    replay_cursor_init(&cursor, play.body);
    played = drawn_turns = 0;
    sub_turn = viewer_left = diverged = 0;
    diverged_turn = 0;
    sound_muted = !verifying && speed > 1;
    // replay_turn_end looks for the end only after a turn has been played, so a recording without
    // turns has to be ended here.
    if (play.result.turns == 0) endgame = 1;
}

void replay_game_begin(void) {
    last_settled[0] = last_settled[1] = 0;  // the first turn is always checked
    if (mode == mode_play)
        play_begin();
    else
        record_begin();
}

static void viewer_keys(void);

// A long pause menu's background steps take a while to catch up: the viewer may leave meanwhile,
// and a quit stops the catching up too.
static int catch_up_stopped(void) {
    // A verification reads no keys, so nothing typed can cut it short here.
    if (!verifying) viewer_keys();
    return viewer_left || quit;
}

void replay_turn_begin(int drawn) {
    if (mode == mode_record) {
        turn.events.clear();
        turn.drawn = drawn;
        early = 1;
        return;
    }
    if (mode != mode_play) return;
    if (replay_cursor_next(&cursor, &turn) != 1) {  // checked when loaded; cannot happen
        endgame = 1;
        turn.events.clear();
        turn.bg_steps = 0;
        return;
    }
    // Set before this turn is added: for turns drawn 1, 0, 1 the frame number is 0, 1, 1.
    dispframenum = static_cast<int>(drawn_turns);  // blinking lines blink as they did live
    drawn_turns += turn.drawn;
    for (uint32_t i = 0; i < turn.bg_steps; i++) {
        // Looks at the keys on the last step of each group, so a turn with fewer steps than one
        // group never looks. Stopping leaves steps undone, which does not matter once the viewer
        // has left, as replay_turn_end then ends the game.
        if (i % replay_steps_between_looks == replay_steps_between_looks - 1 && catch_up_stopped()) break;
        bg_update();
    }
}

void replay_before_update(void) {
    if (mode == mode_record) {
        // Counts the steps since the previous call, including those made after the last turn's
        // update: a mark of 128 and bg_steps of 130 give 2. Playback runs them in
        // replay_turn_begin.
        turn.bg_steps = bg_steps - steps_mark;
        steps_mark = bg_steps;
        early = 0;
    } else if (mode == mode_play) {
        // Only early actions are applied here; apply_event skips them, so no action is applied
        // twice.
        for (const ReplayEvent &e : turn.events)
            if (e.kind == rev_action && e.early) player_action(&player[e.player], e.action, e.pressed);
    }
}

static void diverge(void) {
    // Later differences mostly follow from the first, so only that turn is kept. played counts
    // completed turns, hence the + 1: a difference in the first turn is reported as turn 1.
    if (diverged) return;
    diverged = 1;
    diverged_turn = played + 1;
}

void replay_after_update(void) {
    if (mode == mode_record) {
        take_checks(&turn.events);
        return;
    }
    if (mode != mode_play) return;
    std::vector<ReplayEvent> now;
    take_checks(&now);
    size_t k = 0;
    for (const ReplayEvent &e : turn.events) {
        if (e.kind != rev_check) continue;
        // Checks are paired in order. If the recording has them for players 0 and 1 but playback
        // gives only player 0, the second finds k = 1 with a size of 1 and counts as a difference.
        if (k >= now.size() || now[k].player != e.player || now[k].value != e.value) diverge();
        k++;
    }
    // Catches the opposite case, where playback produced more checks than were recorded.
    if (k != now.size()) diverge();
}

void replay_note_action(int player_num, int action, int pressed) {
    if (mode != mode_record) return;
    ReplayEvent e = {};
    e.kind = rev_action;
    e.player = static_cast<uint8_t>(player_num);
    e.action = static_cast<uint8_t>(action);
    e.pressed = pressed ? 1 : 0;
    // Tells playback on which side of the turn machines the action belongs; replay_before_update
    // clears the flag while recording.
    e.early = static_cast<uint8_t>(early);
    turn.events.push_back(e);
}

void replay_note_key(int key) {
    if (mode != mode_record) return;
    ReplayEvent e = {};
    if (key == KEY_P && !gameover) {
        e.kind = rev_pause;
    } else if (key >= KEY_0 && key <= KEY_9) {
        e.kind = rev_sound;
        // Key 1 gives 0, key 9 gives 8 and key 0 comes last with 9. sound_fx ignores numbers
        // beyond its effects.
        e.value = key == KEY_0 ? 9 : key - KEY_1;
    } else {
        return;
    }
    turn.events.push_back(e);
}

static void apply_event(const ReplayEvent &e) {
    switch (e.kind) {
    case rev_action:
        if (!e.early) player_action(&player[e.player], e.action, e.pressed);
        break;
    case rev_pause:
        paused = !paused;
        if (paused && !verifying) game_redraw();
        break;
    case rev_sound: sound_fx(static_cast<int>(e.value)); break;
    case rev_background: dbackground = static_cast<int>(e.value); break;
    case rev_blockset:
        setn = static_cast<int>(e.value);
        pieces_checkfnum();
        break;
    // Checks end up here: they change nothing and are compared in replay_after_update.
    default: break;
    }
}

// Returns 1 when the turn's events came from the recording, and 0 outside playback, when nothing
// was applied.
int replay_events(void) {
    if (mode != mode_play) return 0;
    for (const ReplayEvent &e : turn.events) apply_event(e);
    return 1;
}

// ---- The viewer: speed, pause and leaving, read between turns ----

static const int speeds[3] = {1, 4, 16};

static void speed_step(int dir) {
    int i = 0;
    while (i < 2 && speeds[i] != speed) i++;
    i += dir;
    // At either end the speed stays as it is: from 16, a step up gives i = 3 and returns.
    if (i < 0 || i > 2) return;
    speed = speeds[i];
    sub_turn = 0;
    sound_muted = speed > 1;
}

// The viewer's own pause, which holds up playback between turns; paused belongs to the recorded
// game and is switched by its events.
static int viewer_paused;

static void viewer_keys(void) {
    int key, pressed;
    while (key_get(&key, &pressed)) {
        if (!pressed) continue;
        if (key == KEY_ESCAPE || (key == KEY_RETURN && gameover)) viewer_left = 1;  // as in the game itself
        if (key == KEY_P) viewer_paused = !viewer_paused;
        if (key == KEY_RIGHT) speed_step(1);
        if (key == KEY_LEFT) speed_step(-1);
    }
}

static void nap(void) { turn_sleep(5000); }

// Waits for the next turn of the clock, reading the viewer's keys meanwhile.
static int clock_wait(void) {
    int t;
    // Ends with 0 if the viewer leaves or the program quits before the clock's next turn.
    while ((t = is_next_turn()) == 0 && !viewer_left && !quit) {
        viewer_keys();
        nap();
    }
    return t;
}

int replay_wait(void) {
    if (verifying) return 2;  // never drawn, never waiting
    viewer_keys();
    while (viewer_paused && !viewer_left && !quit) {  // the clock goes on meanwhile
        if (!is_next_turn()) nap();
        viewer_keys();
    }
    // With 10 turns this is true when played is 8: turn 9 is not yet counted and turn 10 comes
    // next.
    const bool last_next = played + 2 == play.result.turns;  // the final turn is always drawn
    // At speed 4 three calls return 2 at once and the fourth waits for the clock; at speed 1 each
    // call waits.
    if (++sub_turn < speed && !last_next) return 2;
    sub_turn = 0;
    const int t = clock_wait();
    return last_next ? 1 : t;
}

// The last frame stays on screen until the viewer leaves.
static void hold_last_frame(void) {
    while (!viewer_left && !quit) {
        viewer_keys();
        if (!is_next_turn()) nap();
    }
}

// Cleared first, so a one-player game leaves zeros for the second player. The level is shared, so
// both players get the same one.
static ReplayResult result_now(void) {
    ReplayResult r = {};
    r.turns = writer.turns;
    for (int n = 0; n < players; n++) {
        r.score[n] = player[n].score;
        r.level[n] = level;
    }
    return r;
}

void replay_turn_end(void) {
    if (mode == mode_record) {
        // Once the game-over turn of such a recording is written, later turns are left out,
        // although the game itself may run on.
        if (over_written) return;
        over_written = end_at_gameover && gameover;
        // Changes of block set and background are found by comparing with the end of the previous
        // turn, so whatever caused them needs no hook of its own.
        if (setn != last_setn) turn.events.push_back({rev_blockset, 0, 0, 0, 0, static_cast<uint32_t>(setn)});
        if (dbackground != last_background)
            turn.events.push_back({rev_background, 0, 0, 0, 0, static_cast<uint32_t>(dbackground ? 1 : 0)});
        last_setn = setn;
        last_background = dbackground;
        replay_writer_turn(&writer, turn);
        // Taken after the writer has received this turn, because the result includes the writer's
        // turn count.
        if (over_written) over_result = result_now();
        return;
    }
    if (mode != mode_play) return;
    played++;
    // A verification stops at the first difference, while a viewer may watch on to the end.
    if (diverged && verifying) endgame = 1;
    if (viewer_left) endgame = 1;
    if (played < play.result.turns) return;
    if (!verifying) hold_last_frame();
    endgame = 1;
}

static std::string prune_pending;  // the directory a new recording went to, pruned by replay_tidy

static void record_end(void) {
    // Must be chosen before the next line clears over_written. The stored result keeps the scores
    // at game over, not those reached afterwards.
    const ReplayResult r = over_written ? over_result : result_now();
    end_at_gameover = over_written = 0;
    // The writer is finished before its body is encoded below.
    replay_writer_finish(&writer);
    const std::string dir = replay_dir();
    if (dir.empty()) {
        fprintf(stderr, "glyphfall: the game was not recorded: HOME is not set\n");
        return;
    }
    const std::string path = replay_new_path(dir, header.date);
    if (path.empty()) return;
    if (replay_save(path.c_str(), replay_encode(header, writer.body, r)))
        prune_pending = dir;
    else
        unlink(path.c_str());  // the claimed name is given back
}

void replay_tidy(void) {
    // Does nothing unless a recording was saved since the last call.
    if (prune_pending.empty()) return;
    replay_prune(prune_pending);
    prune_pending.clear();
}

// Result of the last playback, for verification.
static int finished_all;
static int32_t final_score[2], final_level[2];

int replay_game_end(void) {
    if (mode == mode_record) {
        mode = mode_off;
        record_end();
        return 0;
    }
    if (mode != mode_play) return 0;
    mode = mode_off;
    // False when the viewer left early or a verification stopped at a difference.
    finished_all = played == play.result.turns;
    // Has to run before players is restored below, since it needs the number of players in the
    // recording.
    for (int n = 0; n < 2; n++) {
        final_score[n] = n < players ? player[n].score : 0;
        final_level[n] = n < players ? level : 0;
    }
    players = saved.players;
    piecetypes = saved.piecetypes;
    startinglevel = saved.startinglevel;
    setn = saved.setn;
    dbackground = saved.dbackground;
    alpha = saved.alpha;
    pieces_checkfnum();
    // Fast playback may have left the sound muted, which must not carry over into the next game.
    sound_muted = 0;
    return 1;
}

// ---- Playing a file ----

static int playback(const char *path, int verify) {
    // The file is loaded first, as the second test looks at what was loaded. If either fails, mode
    // is untouched and no game is started.
    if (!replay_load_report(path, &play) || !replay_fits_here(path, play)) return 0;
    verifying = verify;
    speed = 1;
    viewer_paused = 0;
    // Must be set before game() runs, because replay_game_begin starts a recording in any other
    // mode.
    mode = mode_play;
    game();
    return 1;
}

int replay_play_file(const char *path) { return playback(path, 0); }

// Returns 0 for a match and 1 for a difference or a file that could not be played, the reverse of
// replay_play_file.
int replay_verify_file(const char *path) {
    if (!playback(path, 1)) return 1;
    const ReplayResult &r = play.result;
    int same = !diverged && finished_all;
    for (int n = 0; n < play.header.players; n++) {
        printf("player %d: score %d, level %d (recorded: score %d, level %d)\n", n + 1, final_score[n],
               final_level[n], r.score[n], r.level[n]);
        if (final_score[n] != r.score[n] || final_level[n] != r.level[n]) same = 0;
    }
    fflush(stdout);
    if (same) return 0;
    // If only the final result differs, no check names a turn, so the last recorded turn is
    // reported.
    const uint32_t at = diverged ? diverged_turn : r.turns;
    fprintf(stderr, "glyphfall: replay '%s' differs from the recording at turn %u of %u\n", path, at, r.turns);
    return 1;
}
