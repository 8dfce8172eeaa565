// The drawing of one two-player turn on the real data set: both full wells with particles in flight
// and the animated background, and both next-piece previews.
// Instructions per turn: `bench_board --turns=N` runs N turns outside the benchmark framework;
// under valgrind --tool=callgrind --toggle-collect=draw_turn the total divided by N is the figure.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "gfx/gfxlib.h"
#include "scenes.h"

static void BM_TwoPlayerTurnDrawing(benchmark::State &state) {
    for (auto _ : state) draw_turn();
    benchmark::DoNotOptimize(vscr[0]);
}
BENCHMARK(BM_TwoPlayerTurnDrawing);

int main(int argc, char **argv) {
    if (!board_load_data()) return 1;
    board_scene();
    if (argc == 2 && strncmp(argv[1], "--turns=", 8) == 0) {
        const long turns = atol(argv[1] + 8);
        for (long t = 0; t < turns; t++) draw_turn();
        printf("bench_board: %ld turns drawn\n", turns);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
