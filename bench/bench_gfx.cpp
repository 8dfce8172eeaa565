// The drawing paths of every frame: screen copies at every window scale, a block and a line of text.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"

struct Screen {
    std::vector<uint16_t> pixels;
    Screen() : pixels(320 * 240) {
        scr_x_size = 320;
        scr_y_size = 240;
        for (size_t i = 0; i < pixels.size(); i++)
            pixels[i] = (uint16_t)(i * 37);
        vscr = pixels.data();
    }
};

// Opens the dummy display (the benchmark needs no window) at the given window scale.
static bool open_display(int scale) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    gfx_set_scale(scale);
    return gfx_display_info(nullptr) || gfx_init();
}

static void BM_virt_cpy(benchmark::State &state) {
    Screen s;
    if (!open_display((int)state.range(0))) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        gfx_virt_cpy(vscr);
        benchmark::ClobberMemory();
    }
    gfx_set_scale(1);
}

static void BM_drawbmp_block(benchmark::State &state) {
    Screen s;
    clip_x0 = clip_y0 = 0;
    clip_x1 = 319;
    clip_y1 = 239;
    std::vector<uint16_t> block(16 * 16);
    for (size_t i = 0; i < block.size(); i++)
        block[i] = (i % 7 == 0) ? 0xF81F : (uint16_t)(i * 91);
    for (auto _ : state) {
        v_drawbmp(100, 80, 0xF81F, 16, 16, block.data());
        benchmark::ClobberMemory();
    }
}

// A line of 32 characters in an 8 x 9 font whose glyphs are about one third transparent.
static void BM_print_line(benchmark::State &state) {
    Screen s;
    Font &f = font[0];
    f.first = 32, f.last = 127, f.cell_w = 10, f.cell_h = 12, f.grid_x = 1, f.grid_y = 2;
    f.glyph_w = 8, f.glyph_h = 9, f.cols = 16, f.gap = 1;
    std::vector<uint16_t> sheet(160 * 82);
    for (size_t i = 0; i < sheet.size(); i++)
        sheet[i] = (i % 3 == 0) ? 0xF81F : (uint16_t)i;
    f.bmp = Bitmap{160, 72, sheet.data(), 0xF81F};
    for (int k = 0; k < 256; k++) {
        f.left[k] = f.cell_w * (k % f.cols) + f.grid_x;
        f.right[k] = f.left[k] + f.glyph_w;
    }
    t_align = 1;
    const std::string line = "Level 12   Score 0012345   Chain";
    for (auto _ : state) {
        v_print(160, 100, 0, line.c_str());
        benchmark::ClobberMemory();
    }
    f.bmp.pixels = nullptr;
}

// GF_BENCH_ITERATIONS=n runs every benchmark exactly n times, so that an instruction count
// under callgrind divides evenly.
int main(int argc, char **argv) {
    std::vector<benchmark::internal::Benchmark *> all = {
        benchmark::RegisterBenchmark("BM_virt_cpy", BM_virt_cpy)->DenseRange(1, gfx_scale_max)->ArgName("scale"),
        benchmark::RegisterBenchmark("BM_drawbmp_block", BM_drawbmp_block),
        benchmark::RegisterBenchmark("BM_print_line", BM_print_line),
    };
    if (const char *n = getenv("GF_BENCH_ITERATIONS"))
        for (auto *b : all)
            b->Iterations(atoi(n));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
