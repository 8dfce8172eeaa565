// The computer player: where it puts each piece, and the keys it presses to put it there.
#pragma once
#include <cstdint>

struct Player;

// How well the computer plays; cpu_none is a person at the keys.
enum CpuStrength { cpu_none = 0, cpu_easy = 1, cpu_normal = 2, cpu_hard = 3 };
constexpr int cpu_strength_min = cpu_easy, cpu_strength_max = cpu_hard;
const char *cpu_strength_name(int strength);  // "Easy", "Normal", "Hard"

// How quickly a strength acts, in turns: from a new piece to its first key, and from one key
// press to the next (a press is released the turn after it).
struct CpuPace {
    int reaction;
    int key_gap;
};
CpuPace cpu_pace(int strength);

// A placement: the column, and the colour cycles that bring the piece's colours into order
// (positive: cycle up that many times, negative: cycle down).
struct CpuPlan {
    int x;
    int cycles;
};

// The computer's own random stream; it never touches the rules' rand().
uint32_t cpu_random(uint32_t *state);
uint32_t cpu_seed_mix(uint32_t seed);  // a usable non-zero state from any seed

// The best placement for p's falling piece among those its keys can still reach when the first
// key goes `first_key` turns from now. The opponent (null in a one-player game) is looked at by
// Hard. Easy sometimes takes a poor placement on purpose, drawn from *rng.
CpuPlan cpu_choose(const Player *p, const Player *opponent, int strength, int first_key, uint32_t *rng);

// Who plays each player in the next game: cpu_none for a person, else the computer's strength.
extern int cpu_player[2];

// "CPU strength" of the options, the computer's strength in "1P vs. CPU", kept in the settings file.
int cpu_strength_get(void);
void cpu_strength_set(int strength);

void cpu_game_start(uint32_t seed);  // a new game: every computer forgets its plans, streams seeded
int cpu_controls(int n);             // player n is played by the computer in this game
void cpu_turns(void);                // each computer player acts, at most one key each, after the turn's keys
