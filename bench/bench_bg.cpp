// One step of each well background on the 80 x 208 well (a 5 x 13 well of 16 x 16 blocks).
#include <benchmark/benchmark.h>
#include "bg/bg.h"
#include "scenes.h"

// Spark fire, wave ribbon, wandering and flickering flames.
static void BM_bg_update(benchmark::State &state) {
    bg_scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bg_step();
        benchmark::DoNotOptimize(bground[80 * 200 + 40]);
    }
    bg_scene_done();
}
// A fixed count, so that an instruction count of the whole run divides into steps.
BENCHMARK(BM_bg_update)->DenseRange(0, kBgEffects - 1)->Iterations(1000);

BENCHMARK_MAIN();
