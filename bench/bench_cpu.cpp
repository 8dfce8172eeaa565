// The computer's choice of placement for one piece, on wells of several heights.
// Instructions per decision: run under valgrind --tool=callgrind, then divide the inclusive cost
// of cpu_choose (callgrind_annotate --inclusive=yes) by the decision count printed at the end.
#include <benchmark/benchmark.h>
#include <cstdio>
#include "scenes.h"

static unsigned long long decisions;

// Hard's decision (it looks at the next piece and at the opponent) on wells of 0 to 9 rows.
static void BM_HardDecision(benchmark::State &state) {
    cpu_scene();
    for (auto _ : state) {
        cpu_decision();
        decisions++;
        state.PauseTiming();
        cpu_between();
        state.ResumeTiming();
    }
    cpu_scene_done();
}
BENCHMARK(BM_HardDecision);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fprintf(stderr, "bench_cpu: %llu decisions\n", decisions);
    return 0;
}
