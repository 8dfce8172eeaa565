// One step of each well background on the 80 x 208 well (a 5 x 13 well of 16 x 16 blocks).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>
#include "app/app.h"
#include "bg/bg.h"
#include "game/game.h"

// Levels that pick the spark fire, wave ribbon, wandering and flickering flames.
static constexpr int kLevelOf[4] = {3, 4, 5, 6};

static void BM_bg_update(benchmark::State &state) {
    board_x_pix_size = 80;
    board_y_pix_size = 208;
    std::vector<unsigned char> pal(768), picture(80 * 208);
    mypal = pal.data();
    bground = picture.data();
    srand(1);
    bg_init(kLevelOf[state.range(0)]);
    for (int i = 0; i < 300; i++) bg_update();  // past the build-up from black
    for (auto _ : state) {
        bg_update();
        benchmark::DoNotOptimize(bground[80 * 200 + 40]);
    }
    bg_done();
    bground = nullptr;
    mypal = nullptr;
}
// A fixed count, so that an instruction count of the whole run divides into steps.
BENCHMARK(BM_bg_update)->DenseRange(0, 3)->Iterations(1000);

BENCHMARK_MAIN();
