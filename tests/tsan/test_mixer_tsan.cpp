// The mixer under ThreadSanitizer: effects started from the main thread while SDL's audio thread
// mixes, on SDL's disk driver.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>
#include <SDL.h>
#include "sound/sound.h"
#include "sound/sound_test.h"
#include "support/test_home.h"
#include "util/global.h"

namespace {

class MixerThreads : public testing::Test {
protected:
    std::string home, out;
    char datadir_buf[512];

    void SetUp() override
    {
        home = test_home();
        std::string setdir = home + "/snd";
        mkdir(setdir.c_str(), 0755);
        snprintf(datadir_buf, sizeof datadir_buf, "%s", home.c_str());
        datadir = datadir_buf;
        snprintf(dataset, sizeof dataset, "snd");
        // Short effects (300 to 900 samples) so that voices end and are taken again all the time.
        for (int n = 0; n < 3; n++) {
            std::ofstream f(setdir + "/sfx" + std::to_string(n) + ".snd", std::ios::binary);
            for (int i = 0; i < 300 * (n + 1); i++) {
                short s = (short)(((i * 97) % 20000) - 10000 + 500);
                f.write((const char *)&s, 2);
            }
        }
        out = home + "/out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "2", 1);  // ms between writes: the callback runs often
        sound_test_reset();
    }
    void TearDown() override
    {
        sound_done();
        sound_test_reset();
        datadir = nullptr;
    }

    // Bytes of the captured output that are neither 0 (16-bit silence, the first 8-bit block)
    // nor, in 8-bit, 128 (8-bit silence).
    size_t loud_bytes(bool eight_bit)
    {
        FILE *f = fopen(out.c_str(), "rb");
        if (!f)
            return 0;
        std::vector<unsigned char> buf(1 << 16);
        size_t loud = 0, n;
        while ((n = fread(buf.data(), 1, buf.size(), f)) > 0)
            loud += n - std::count(buf.begin(), buf.begin() + n, 0) -
                    (eight_bit ? std::count(buf.begin(), buf.begin() + n, 128) : 0);
        fclose(f);
        return loud;
    }
};

TEST_F(MixerThreads, EffectsStartWhileTheCallbackMixes)
{
    for (bool eight_bit : {false, true}) {
        SCOPED_TRACE(eight_bit ? "8-bit" : "16-bit");
        sound_test_reset();
        if (eight_bit)
            sound_cfg_8bit();
        ASSERT_EQ(sound_init(), 1);
        Uint32 until = SDL_GetTicks() + 700;
        for (int i = 0; SDL_GetTicks() < until; i++) {
            sound_fx(i % 5);  // 3 and 4 do nothing
            if (i % 4 == 0)
                SDL_Delay(1);
        }
        sound_done();
        sound_fx(0);  // after closing: nothing, and no race with a stopped thread
        EXPECT_GT(loud_bytes(eight_bit), 10000u);
    }
}

// The audio thread mixes for a while before the game starts any effect: the block and the samples
// written by sound_init must reach it by themselves.
TEST_F(MixerThreads, CallbackRunsBeforeAnyEffect)
{
    for (bool eight_bit : {false, true}) {
        SCOPED_TRACE(eight_bit ? "8-bit" : "16-bit");
        sound_test_reset();
        if (eight_bit)
            sound_cfg_8bit();
        ASSERT_EQ(sound_init(), 1);
        SDL_Delay(100);
        sound_fx(1);
        SDL_Delay(50);
        sound_done();
        EXPECT_GT(loud_bytes(eight_bit), 300u);
    }
}

TEST_F(MixerThreads, ClosingWhileVoicesPlay)
{
    for (int round = 0; round < 5; round++) {
        sound_test_reset();
        ASSERT_EQ(sound_init(), 1);
        for (int n = 0; n < 4; n++)
            sound_fx(2);
        SDL_Delay(round * 3);
        sound_done();
    }
}

}  // namespace
