// The mixer: one block of 1024 samples with all four voices busy, 16-bit and 8-bit.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include "scenes.h"
#include "sound/sound.h"
#include "sound/sound_test.h"

static void mix_blocks(benchmark::State &state, int fmt) {
    mixer_scene(fmt);
    for (auto _ : state) {
        mixer_block();
        mixer_between();
        SoundTestView v;
        sound_test_view(&v);
        benchmark::DoNotOptimize(v.mixbuf[0]);
    }
    state.SetItemsProcessed(state.iterations() * kMixBlock);
    mixer_scene_done();
}

static void BM_mix16(benchmark::State &state) { mix_blocks(state, AUDIO_S16LSB); }
static void BM_mix8(benchmark::State &state) { mix_blocks(state, AUDIO_U8); }

// The fixed iteration count makes a callgrind run easy to divide: 6400 blocks each.
BENCHMARK(BM_mix16)->Iterations(6400);
BENCHMARK(BM_mix8)->Iterations(6400);

BENCHMARK_MAIN();
