// The mixer: one block of 1024 samples with all four voices busy, 16-bit and 8-bit.
#include <benchmark/benchmark.h>
#include <vector>
#include <SDL.h>
#include "sound/sound.h"
#include "sound/sound_test.h"

static constexpr int BLOCK = 1024;
static constexpr int BLOCKS_PER_EFFECT = 64;

// Four effects of 64 whole blocks each (effect 3 is never loaded by the game, but the mixer does
// not care); every 64 blocks the four voices are started again.
static void mix_blocks(benchmark::State &state, int fmt)
{
    int bytes_per_sample = fmt == AUDIO_S16LSB ? 2 : 1;
    int len = BLOCK * bytes_per_sample * BLOCKS_PER_EFFECT;
    sound_test_mixer(fmt, BLOCK);
    std::vector<Uint8> data(len);
    for (int n = 0; n < 3; n++) {
        for (int i = 0; i < len; i++)
            data[i] = (Uint8)(i * (7 + n) + n);
        sound_test_set_sfx(n, data.data(), len);
    }
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            sound_fx(0);
            sound_fx(1);
            sound_fx(2);
            sound_fx(0);
            left = BLOCKS_PER_EFFECT;
        }
        sound_test_mix();
        left--;
        SoundTestView v;
        sound_test_view(&v);
        benchmark::DoNotOptimize(v.mixbuf[0]);
    }
    state.SetItemsProcessed(state.iterations() * BLOCK);
    sound_test_reset();
}

static void BM_mix16(benchmark::State &state) { mix_blocks(state, AUDIO_S16LSB); }
static void BM_mix8(benchmark::State &state) { mix_blocks(state, AUDIO_U8); }

// The fixed iteration count makes a callgrind run easy to divide: 6400 blocks each.
BENCHMARK(BM_mix16)->Iterations(6400);
BENCHMARK(BM_mix8)->Iterations(6400);

BENCHMARK_MAIN();
