// The computer's strength measured: seeded headless games between the strengths, and one-player
// games from level 1, with the runner's speed in turns per second.
// Usage: gf_cpu_match [games (100)] [minutes a game may last (30)] [level that ends a one-player game (none)]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include "cpu/cpu.h"
#include "cpu/cpu_match.h"

// main turns the arguments into limits, then plays three pairings and one solo series for each
// strength. Both kinds of series go through played(), which puts turn_limit into the match and
// adds its turns to turns_played. So turn_limit must be set before the first series, and the
// closing speed line covers all the games.
static long long turns_played;
static int turn_limit;

static CpuMatchResult played(CpuMatch m) {
    m.turn_limit = turn_limit;
    const CpuMatchResult r = cpu_match_run(m);
    turns_played += r.turns;
    return r;
}

// The game number is also the seed, so each pairing meets the same seeds. Game 1 gives side 1 to
// the stronger, game 2 side 0; a winner that is neither side counts as undecided.
static void versus(int strong, int weak, int games) {
    int won = 0, lost = 0, undecided = 0;
    long long turns = 0;
    for (int g = 1; g <= games; g++) {
        const int side = g % 2;  // the stronger plays either side in turn
        const CpuMatchResult r =
            played(cpu_match_default(side ? weak : strong, side ? strong : weak, static_cast<unsigned>(g)));
        turns += r.turns;
        if (r.winner == side)
            won++;
        else if (r.winner == 1 - side)
            lost++;
        else
            undecided++;
    }
    printf("%-6s vs %-6s  %3d won  %3d lost  %3d undecided  of %d  (games of %.0f s on average)\n",
           cpu_strength_name(strong), cpu_strength_name(weak), won, lost, undecided, games,
           static_cast<double>(turns) / games / 50.0);
}

static void one_player(int strength, int games, int level_limit) {
    std::map<int, int> levels;
    int survived = 0;
    for (int g = 1; g <= games; g++) {
        CpuMatch m = cpu_match_default(strength, cpu_none, static_cast<unsigned>(g));
        m.level_limit = level_limit;
        const CpuMatchResult r = played(m);
        levels[r.level]++;
        // Adds 1 only for a game that used up its turns; one that ended sooner counts just under
        // its level.
        survived += r.turns >= turn_limit;
    }
    printf("%s alone from level 1: level reached (games); %d still playing after %d minutes\n",
           cpu_strength_name(strength), survived, turn_limit / 3000);
    for (const auto &l : levels) printf("  level %2d: %d\n", l.first, l.second);
}

int main(int argc, char **argv) {
    const int games = argc > 1 ? atoi(argv[1]) : 100;
    // Minutes become turns at 50 a second: 30 * 60 * 50 = 90000, which one_player divides by 3000
    // to print 30 again.
    turn_limit = (argc > 2 ? atoi(argv[2]) : 30) * 60 * 50;
    const int level_limit = argc > 3 ? atoi(argv[3]) : 0;
    const auto start = std::chrono::steady_clock::now();
    versus(cpu_hard, cpu_normal, games);
    versus(cpu_normal, cpu_easy, games);
    versus(cpu_hard, cpu_easy, games);
    for (int s = cpu_easy; s <= cpu_hard; s++) one_player(s, games, level_limit);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("%lld turns in %.1f s: %.0f turns per second\n", turns_played, secs, turns_played / secs);
    return 0;
}
