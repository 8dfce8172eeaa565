// One two-player turn of the rules (both turn machines, particles in flight) on a mid-game board.
// Instructions per turn: run under valgrind --tool=callgrind, then divide the inclusive cost of
// player_update (callgrind_annotate --inclusive=yes) by the turn count printed at the end.
#include <benchmark/benchmark.h>
#include <cstdio>
#include "game/game.h"
#include "scenes.h"

static unsigned long long turns_run;  // every turn measured, so a callgrind total can be divided

static void BM_TwoPlayerTurn(benchmark::State &state) {
    rules_scene();
    long long particles = 0, blows = 0, landings = 0, rises = 0;
    for (auto _ : state) {
        const int before[2] = {player[0].state, player[1].state};
        const int owed[2] = {player[0].rises, player[1].rises};
        rules_turn();
        turns_run++;
        for (int n = 0; n < 2; n++) {
            const Player &p = player[n];
            blows += before[n] == st_blink && p.state == st_collapse;
            landings += before[n] == st_falling && p.state != st_falling;  // a landing that leads to a blink
            landings += before[n] == st_falling && p.state == st_falling && p.piece_y == board_y_size - 1 &&
                        p.piece_yoff >= box_y_size - 6;  // a landing that spawned the next piece
            rises += p.rises < owed[n];
            for (const Particle *pt = p.particles; pt; pt = pt->next) particles++;
        }
        rules_between();
    }
    // What the measured turns were made of, per 1000 turns.
    const double k = 1000.0 / static_cast<double>(state.iterations());
    state.counters["particles_in_flight"] = static_cast<double>(particles) / state.iterations();
    state.counters["blows_per_1k"] = blows * k;
    state.counters["landings_per_1k"] = landings * k;
    state.counters["rises_per_1k"] = rises * k;
    rules_scene_done();
}
BENCHMARK(BM_TwoPlayerTurn);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fprintf(stderr, "bench_rules: %llu two-player turns\n", turns_run);
    return 0;
}
