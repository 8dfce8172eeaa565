// The computer's choice of placement for one piece, on wells of several heights.
// Instructions per decision: run under valgrind --tool=callgrind, then divide the inclusive cost
// of cpu_choose (callgrind_annotate --inclusive=yes) by the decision count printed at the end.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "app/app.h"
#include "bg/bg.h"
#include "game/cpu.h"
#include "game/game.h"

namespace {

std::vector<unsigned char> background(5 * 16 * 13 * 16), palette(256 * 3);
unsigned long long decisions;

// A well of risen rows (mixed colours, no line in them) and a new piece at the top.
void well_of_rows(Player &p, int rows) {
    memset(p.board, 0, static_cast<size_t>(board_x_size) * (board_y_size + 3));
    for (int i = 0; i < rows; i++) player_rise(&p);
    p.state = st_falling;
    piece_new(&p);
}

void setup() {
    board_x_size = 5;
    board_y_size = 13;
    board_x_center = 2;
    box_x_size = box_y_size = 16;
    framerate = 50.0f;
    players = 2;
    piecetypes = 5;
    startinglevel = 1;
    bground = background.data();
    mypal = palette.data();
    srand(2024);
    game_init();
}

void teardown() {
    bg_done();
    for (Player &p : player) {
        free(p.board);
        free(p.marks);
        p.board = p.marks = nullptr;
    }
}

// Hard's decision (it looks at the next piece and at the opponent) on wells of 0 to 9 rows.
void BM_HardDecision(benchmark::State &state) {
    setup();
    uint32_t rng = cpu_seed_mix(1);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        well_of_rows(player[1], rows);
        well_of_rows(player[0], 9 - rows);
        rows = (rows + 1) % 10;
        state.ResumeTiming();
        CpuPlan plan = cpu_choose(&player[1], &player[0], cpu_hard, 0, &rng);
        benchmark::DoNotOptimize(plan);
        decisions++;
    }
    teardown();
}
BENCHMARK(BM_HardDecision);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fprintf(stderr, "bench_cpu: %llu decisions\n", decisions);
    return 0;
}
