// The computer at the keys: it sees each new piece, waits its reaction time, then taps the moves
// and colour cycles of its plan at its key rate and holds drop, one key event a turn at most.
#include "cpu/cpu.h"
#include "game/game.h"
#include "util/settings_file.h"

int cpu_player[2];

static const char *const strength_setting = "cpu_strength";

// What one computer player remembers from turn to turn.
struct CpuState {
    uint32_t rng;
    int last_pos;  // pixels above row 0 of the falling piece last turn; -1 when none was falling
    int planned;   // plan holds for the piece now falling
    int wait;      // turns before the next key press
    int held;      // action pressed and not yet released, -1 for none
    int dropping;  // the drop key is held
    CpuPlan plan;
};

static CpuState cpu_state[2];

const char *cpu_strength_name(int strength) {
    switch (strength) {
    case cpu_easy: return "Easy";
    case cpu_normal: return "Normal";
    case cpu_hard: return "Hard";
    }
    return "";
}

int cpu_strength_get(void) { return settings_file_get_int(strength_setting, cpu_normal, cpu_strength_min, cpu_strength_max); }

void cpu_strength_set(int strength) { settings_file_set_int(strength_setting, strength); }

// Easy waits half a second and taps five keys a second; Hard is quick, yet a person could be.
CpuPace cpu_pace(int strength) {
    switch (strength) {
    case cpu_easy: return {25, 10};
    case cpu_normal: return {16, 7};
    default: return {10, 5};
    }
}

// xorshift32: small, fast, and the computer's alone.
uint32_t cpu_random(uint32_t *state) {
    uint32_t x = *state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    return x;
}

uint32_t cpu_seed_mix(uint32_t seed) {
    uint32_t z = seed + 0x9e3779b9u;
    z = (z ^ (z >> 16)) * 0x85ebca6bu;
    z = (z ^ (z >> 13)) * 0xc2b2ae35u;
    z ^= z >> 16;
    return z ? z : 0x6d2b79f5u;
}

void cpu_game_start(uint32_t seed) {
    for (int n = 0; n < 2; n++) {
        CpuState &s = cpu_state[n];
        s = CpuState{};
        s.rng = cpu_seed_mix(seed + 0x51ed27u * static_cast<uint32_t>(n));
        s.last_pos = -1;
        s.held = -1;
    }
}

int cpu_controls(int n) { return n >= 0 && n < players && cpu_player[n] != cpu_none; }

static void key_tap(Player *p, CpuState *s, int action, int gap) {
    player_action(p, action, 1);
    s->held = action;
    s->wait = gap - 2;  // the release takes the next turn
}

// The next key of the plan; a move that the stack blocks sends the computer back to its choice.
// In a network game a move reaches the piece some turns after its key: the computer counts the
// moves on their way as made.
static void plan_step(Player *p, CpuState *s, int gap) {
    const int x = p->piece_x + netgame_moves_pending(p->num);
    if (x != s->plan.x) {
        key_tap(p, s, x > s->plan.x ? act_left : act_right, gap);
        if (p->piece_x + netgame_moves_pending(p->num) == x) s->planned = 0;
    } else if (s->plan.cycles != 0) {
        key_tap(p, s, s->plan.cycles > 0 ? act_cycle_up : act_cycle_down, gap);
        s->plan.cycles += s->plan.cycles > 0 ? -1 : 1;
    } else if (!s->dropping) {
        player_action(p, act_drop, 1);
        s->dropping = 1;
    }
}

// Lets go of whatever is held; answers whether that took this turn's key event.
static int keys_release(Player *p, CpuState *s) {
    if (s->held >= 0) {
        player_action(p, s->held, 0);
        s->held = -1;
        return 1;
    }
    if (s->dropping) {
        player_action(p, act_drop, 0);
        s->dropping = 0;
        return 1;
    }
    return 0;
}

static void cpu_act(int n) {
    Player *p = &player[n];
    CpuState *s = &cpu_state[n];
    const int strength = cpu_player[n];
    const CpuPace pace = cpu_pace(strength);
    if (p->state != st_falling) {  // between pieces nothing can be moved: let go of the keys
        s->last_pos = -1;
        keys_release(p, s);
        return;
    }
    const int pos = p->piece_y * box_y_size + p->piece_yoff;
    if (s->last_pos < 0 || pos > s->last_pos) {  // a new piece: it entered above the last one
        s->planned = 0;
        s->wait = pace.reaction + static_cast<int>(cpu_random(&s->rng) % static_cast<uint32_t>(pace.reaction / 4 + 1));
        if (s->dropping) {
            s->last_pos = pos;
            keys_release(p, s);
            return;
        }
    }
    s->last_pos = pos;
    if (s->held >= 0) {
        keys_release(p, s);
        return;
    }
    if (s->wait > 0) {
        s->wait--;
        return;
    }
    if (!s->planned) {
        const Player *opponent = players == 2 ? &player[1 - n] : nullptr;
        s->plan = cpu_choose(p, opponent, strength, 0, &s->rng);
        s->planned = 1;
    }
    plan_step(p, s, pace.key_gap);
}

void cpu_turns(void) {
    if (gameover || paused) return;  // the keys do nothing then either
    for (int n = 0; n < players; n++)
        if (cpu_controls(n)) cpu_act(n);
}
