// The four-voice mixer, the callback and the 8-bit sample conversion, without an audio device.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <SDL.h>
#include "sound/sound.h"
#include "sound/sound_test.h"

namespace {

// Each sample becomes two bytes, low byte first, as AUDIO_S16LSB expects whatever the host's byte
// order. Only the low 16 bits survive, so -3 becomes 0xFD, 0xFF.
std::vector<Uint8> le16(const std::vector<int> &samples)
{
    std::vector<Uint8> b;
    for (int s : samples) {
        b.push_back((Uint8)(s & 0xFF));
        b.push_back((Uint8)((s >> 8) & 0xFF));
    }
    return b;
}

std::vector<int> block16(int samples)
{
    SoundTestView v;
    sound_test_view(&v);
    std::vector<int> out;
    // The bytes are joined as an unsigned 16-bit number and then read as signed to get the sign
    // back: 0xC8, 0xAF gives 45000, which reads as -20536. The count must not exceed the block
    // size given to sound_test_mixer.
    for (int i = 0; i < samples; i++)
        out.push_back((Sint16)(Uint16)(v.mixbuf[2 * i] | v.mixbuf[2 * i + 1] << 8));
    return out;
}

// In the 8-bit format each byte is one unsigned sample, so the values stay in 0..255 with silence
// at 128.
std::vector<int> block8(int samples)
{
    SoundTestView v;
    sound_test_view(&v);
    return std::vector<int>(v.mixbuf, v.mixbuf + samples);
}

// The voice is returned by value as it stands now, so it has to be fetched again after each mix or
// newly started effect.
Voice voice_at(int i)
{
    SoundTestView v;
    sound_test_view(&v);
    return v.voice[i];
}

// Gives the address of the sample the mixer itself holds. Tests compare a voice's pos with it to
// tell which effect plays and how many bytes in it is.
const Uint8 *sfx_data(int n)
{
    SoundTestView v;
    sound_test_view(&v);
    return v.sfx[n].data;
}

// A ramp of distinct, mostly non-zero values, some negative.
std::vector<int> ramp(int samples)
{
    std::vector<int> r;
    // 7919 shares no factor with 60000, so values repeat only after 60000 samples. They run from
    // -29999 to 30000: the first is -29999, the second -22080.
    for (int i = 0; i < samples; i++)
        r.push_back(((i * 7919) % 60000) - 29999);
    return r;
}

// The mixer's state is global, so each test must leave it reset. GoogleTest runs TearDown even
// after a failed ASSERT, which keeps one failure from spilling into the next test.
class Mixer : public testing::Test {
protected:
    void TearDown() override { sound_test_reset(); }
};

// ---- 16-bit mixing ----

struct Mix16Case {
    // Used as the suffix of the test name, so it must be unique and made of letters, digits and
    // underscores only.
    const char *name;
    std::vector<int> values;  // one constant sample per voice, started in this order
    int expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Mix16Case. Failure messages then show the case name instead of raw bytes.
void PrintTo(const Mix16Case &c, std::ostream *os) { *os << c.name; }

// Mixer already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class Mix16 : public Mixer, public testing::WithParamInterface<Mix16Case> {};

// 37 samples: vector chunks plus a scalar tail, inside a block of 40 whose end stays silent.
TEST_P(Mix16, SumsHalvedVoicesWithWrapping)
{
    const Mix16Case &c = GetParam();
    const int block = 40, len = 37;
    sound_test_mixer(AUDIO_S16LSB, block);
    // Only effects 0 to 2 are loaded, and a fourth voice reuses effect 0. The pointer comes from a
    // temporary vector and is valid only during the call.
    for (size_t k = 0; k < c.values.size() && k < 3; k++)
        sound_test_set_sfx((int)k, le16(std::vector<int>(len, c.values[k])).data(), len * 2);
    for (size_t k = 0; k < c.values.size(); k++) {
        // Guards the table itself: with four values, the fourth must equal the first, or the
        // expected sum would not describe what is played.
        ASSERT_EQ(c.values[k], c.values[k % 3]) << "a fourth voice replays effect 0";
        sound_fx((int)k % 3);
    }
    sound_test_mix();
    std::vector<int> expected(block, 0);
    for (int i = 0; i < len; i++)
        expected[i] = c.expected;
    EXPECT_EQ(block16(block), expected);
}

// Each voice is halved with truncation toward zero, then the sum wraps to 16 bits. Three times
// 15000 is 45000, which wraps to -20536; four times 16383 is 65532, which wraps to -4. The -3 case
// tells division from a right shift, which would give -2.
INSTANTIATE_TEST_SUITE_P(Cases, Mix16, testing::Values(
    Mix16Case{"none", {}, 0},
    Mix16Case{"one", {1000}, 500},
    Mix16Case{"two_loud", {30000, 30000}, 30000},
    Mix16Case{"three_loud_wrap", {30000, 30000, 30000}, -20536},
    Mix16Case{"minus_three_truncates", {-3}, -1},
    Mix16Case{"minus_one_is_lost", {-1}, 0},
    Mix16Case{"plus_three", {3}, 1},
    Mix16Case{"most_negative", {-32768}, -16384},
    Mix16Case{"four_max_wrap", {32767, 32767, 32767, 32767}, -4},
    Mix16Case{"four_min_wrap", {-32768, -32768, -32768, -32768}, 0},
    Mix16Case{"opposites_cancel", {-5, 5}, 0}),
    [](const testing::TestParamInfo<Mix16Case> &i) { return std::string(i.param.name); });

// ---- 8-bit mixing ----

struct Mix8Case {
    const char *name;
    std::vector<int> values;
    int expected;
};
void PrintTo(const Mix8Case &c, std::ostream *os) { *os << c.name; }

class Mix8 : public Mixer, public testing::WithParamInterface<Mix8Case> {};

TEST_P(Mix8, LaterVoicesHalveEarlierOnes)
{
    const Mix8Case &c = GetParam();
    const int block = 40, len = 35;
    sound_test_mixer(AUDIO_U8, block);
    for (size_t k = 0; k < c.values.size() && k < 3; k++)
        sound_test_set_sfx((int)k, std::vector<Uint8>(len, (Uint8)c.values[k]).data(), len);
    for (size_t k = 0; k < c.values.size(); k++) {
        ASSERT_EQ(c.values[k], c.values[k % 3]) << "a fourth voice replays effect 0";
        sound_fx((int)k % 3);
    }
    sound_test_mix();
    // Samples 35 to 39 lie past the end of every voice and must stay at 128, the 8-bit silence.
    std::vector<int> expected(block, 128);
    for (int i = 0; i < len; i++)
        expected[i] = c.expected;
    EXPECT_EQ(block8(block), expected);
}

// Measured from 128, each voice adds itself to half of what is there so far, so order matters. For
// 200 then 100: 72 / 2 - 28 = 8, giving 136; swapped, -28 / 2 + 72 = 58, giving 186. Halves
// truncate toward zero (-127 / 2 is -63, giving 65), and results wrap at 8 bits: 63 + 127 + 128 =
// 318 becomes 62.
INSTANTIATE_TEST_SUITE_P(Cases, Mix8, testing::Values(
    Mix8Case{"silence", {}, 128},
    Mix8Case{"one", {200}, 200},
    Mix8Case{"two", {200, 100}, 136},
    Mix8Case{"two_swapped", {100, 200}, 186},
    Mix8Case{"truncates_toward_zero", {1, 128}, 65},
    Mix8Case{"wraps_high", {255, 255}, 62},
    Mix8Case{"wraps_low", {0, 0}, 192},
    Mix8Case{"three", {200, 100, 50}, 54},
    Mix8Case{"four", {255, 0, 64, 255}, 207}),
    [](const testing::TestParamInfo<Mix8Case> &i) { return std::string(i.param.name); });

// ---- Voices across blocks ----

TEST_F(Mixer, EffectLongerThanBlockContinuesInNextBlock)
{
    sound_test_mixer(AUDIO_S16LSB, 1024);  // 2048-byte blocks
    std::vector<int> r = ramp(1500);       // 3000 bytes
    sound_test_set_sfx(0, le16(r).data(), 3000);
    sound_fx(0);

    sound_test_mix();
    Voice v = voice_at(0);
    // 3000 bytes less one block of 2048.
    EXPECT_EQ(v.bytes_left, 952);
    EXPECT_EQ(v.pos, sfx_data(0) + 2048);
    std::vector<int> first = block16(1024);
    for (int i = 0; i < 1024; i++)
        ASSERT_EQ(first[i], r[i] / 2) << "sample " << i;

    sound_test_mix();
    v = voice_at(0);
    EXPECT_EQ(v.bytes_left, 0);
    EXPECT_EQ(v.pos, nullptr);
    std::vector<int> second = block16(1024);
    // The 952 bytes left are 476 samples, and the rest of the block must be silent. A finished
    // voice is marked by zero bytes_left and a null pos.
    for (int i = 0; i < 1024; i++)
        ASSERT_EQ(second[i], i < 476 ? r[1024 + i] / 2 : 0) << "sample " << i;

    // With no voice active the block must still be cleared, or the last one would sound again.
    sound_test_mix();
    EXPECT_EQ(block16(1024), std::vector<int>(1024, 0));
}

TEST_F(Mixer, EightBitEffectLongerThanBlock)
{
    sound_test_mixer(AUDIO_U8, 1024);
    std::vector<Uint8> s(1500);
    for (size_t i = 0; i < s.size(); i++)
        s[i] = (Uint8)(i * 13);
    sound_test_set_sfx(1, s.data(), 1500);
    sound_fx(1);
    sound_test_mix();
    EXPECT_EQ(voice_at(0).bytes_left, 476);
    // A lone 8-bit voice comes out unchanged, unlike a 16-bit one, because only what was mixed
    // before it is halved.
    EXPECT_EQ(block8(1024), std::vector<int>(s.begin(), s.begin() + 1024));
    sound_test_mix();
    std::vector<int> expected(s.begin() + 1024, s.end());
    expected.resize(1024, 128);
    EXPECT_EQ(block8(1024), expected);
    EXPECT_EQ(voice_at(0).bytes_left, 0);
    EXPECT_EQ(voice_at(0).pos, nullptr);
}

// A 16-bit effect of odd length: the allocation is exactly len bytes, so ASan would catch a read of
// the last half-sample; the whole samples play and the voice ends.
TEST_F(Mixer, OddLengthSampleIsNotReadPastItsEnd)
{
    struct Case {
        int block, len, mixes;
    };
    // A block of 8 samples takes 16 bytes, so length 33 needs three mixes: 16, 16 and the lone
    // last byte. That final mix plays nothing but must still end the voice. With block 16 the same
    // length leaves its odd byte for the second mix.
    for (Case c : {Case{8, 7, 1}, Case{8, 15, 1}, Case{16, 33, 2}, Case{8, 33, 3}, Case{64, 101, 1}}) {
        SCOPED_TRACE(testing::Message() << "block " << c.block << " len " << c.len);
        sound_test_mixer(AUDIO_S16LSB, c.block);
        // One sample more than the whole ones is built and then cut back, so the last byte is the
        // low half of a real sample. For length 7, four samples give 8 bytes and 7 are kept.
        std::vector<Uint8> bytes = le16(ramp(c.len / 2 + 1));
        bytes.resize(c.len);
        sound_test_set_sfx(0, bytes.data(), c.len);
        sound_fx(0);
        std::vector<int> played;
        for (int m = 0; m < c.mixes; m++) {
            sound_test_mix();
            std::vector<int> b = block16(c.block);
            played.insert(played.end(), b.begin(), b.end());
        }
        EXPECT_EQ(voice_at(0).bytes_left, 0);
        EXPECT_EQ(voice_at(0).pos, nullptr);
        std::vector<int> r = ramp(c.len / 2);
        for (int i = 0; i < (int)played.size(); i++)
            ASSERT_EQ(played[i], i < c.len / 2 ? r[i] / 2 : 0) << "sample " << i;
    }
}

// ---- Starting effects ----

TEST_F(Mixer, FifthEffectIsDroppedAndBusyVoicesAreKept)
{
    sound_test_mixer(AUDIO_S16LSB, 16);
    sound_test_set_sfx(0, le16(std::vector<int>(16, 1000)).data(), 32);
    sound_test_set_sfx(1, le16(std::vector<int>(16, 8000)).data(), 32);
    for (int i = 0; i < 4; i++)
        sound_fx(0);
    sound_fx(1);  // no free voice
    // Checked before any mixing, so a voice taken over by effect 1 would show in its pos even if
    // the sound came out the same.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(voice_at(i).pos, sfx_data(0)) << "voice " << i;
        EXPECT_EQ(voice_at(i).bytes_left, 32) << "voice " << i;
    }
    sound_test_mix();
    EXPECT_EQ(block16(16), std::vector<int>(16, 2000));  // four halves of 1000, none of 8000
}

TEST_F(Mixer, EffectTakesFirstFreeVoice)
{
    // A block is 4 samples or 8 bytes, which is the offset voices 1 and 3 have reached after one
    // mix.
    sound_test_mixer(AUDIO_S16LSB, 4);
    sound_test_set_sfx(0, le16({100, 100}).data(), 4);                          // one block
    sound_test_set_sfx(1, le16(std::vector<int>(12, 200)).data(), 24);          // three blocks
    sound_test_set_sfx(2, le16(std::vector<int>(4, 400)).data(), 8);
    sound_fx(0);
    sound_fx(1);
    sound_fx(0);
    sound_fx(1);
    sound_test_mix();  // voices 0 and 2 end in this block
    EXPECT_EQ(voice_at(0).bytes_left, 0);
    EXPECT_EQ(voice_at(2).bytes_left, 0);
    // Voices 0 and 2 are both free now. The first start must take 0 and leave 2 idle; the second
    // must skip the busy voice 1 and take 2.
    sound_fx(2);
    EXPECT_EQ(voice_at(0).pos, sfx_data(2));
    EXPECT_EQ(voice_at(2).bytes_left, 0);
    sound_fx(2);
    EXPECT_EQ(voice_at(2).pos, sfx_data(2));
    EXPECT_EQ(voice_at(1).pos, sfx_data(1) + 8);  // still playing where it was
    EXPECT_EQ(voice_at(3).pos, sfx_data(1) + 8);
}

TEST_F(Mixer, EffectsWithoutSampleOrOutOfRangeChangeNothing)
{
    sound_test_mixer(AUDIO_S16LSB, 16);
    for (int n = 0; n < 3; n++)
        sound_test_set_sfx(n, le16({1, 2, 3}).data(), 6);
    // Only effects 0 to 2 were given samples. Any other number, negative or large included, must
    // leave all four voices idle.
    for (int n : {3, 4, 5, 6, 7, 8, 9, -1, 100}) {
        sound_fx(n);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(voice_at(i).bytes_left, 0) << "effect " << n;
            EXPECT_EQ(voice_at(i).pos, nullptr) << "effect " << n;
        }
    }
    // Shows that the mixer was able to play all along, so the idle voices above come from the
    // effect numbers.
    sound_fx(1);  // the others do start
    EXPECT_EQ(voice_at(0).pos, sfx_data(1));
}

TEST_F(Mixer, NothingStartsWhileSoundIsOff)
{
    sound_test_mixer(AUDIO_S16LSB, 16);
    sound_test_set_sfx(0, le16({1, 2, 3}).data(), 6);
    sound_done();  // sound off
    SoundTestView v;
    sound_test_view(&v);
    EXPECT_EQ(v.inited, 0);
    EXPECT_EQ(v.mixbuf, nullptr);
    sound_fx(0);
    EXPECT_EQ(voice_at(0).bytes_left, 0);
    sound_done();  // again: harmless
}

// ---- The callback ----

// Everything the callback hands out for the given request lengths, after starting effect 0.
std::vector<Uint8> serve(const std::vector<int> &requests, const std::vector<Uint8> &effect)
{
    // The mixer is set up afresh on every call, so each list of requests starts at the beginning
    // of the same stream.
    sound_test_mixer(AUDIO_S16LSB, 1024);
    sound_test_set_sfx(0, effect.data(), (int)effect.size());
    sound_fx(0);
    std::vector<Uint8> out;
    for (int len : requests) {
        // The filler makes bytes that the callback fails to write show up in the comparison.
        std::vector<Uint8> chunk(len, 0xAA);
        my_audio_callback(nullptr, chunk.data(), len);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

TEST_F(Mixer, CallbackServesWholeBlocksAcrossCalls)
{
    std::vector<int> r = ramp(3000);
    std::vector<Uint8> effect = le16(r);  // 6000 bytes
    // The zero-filled first block, then the effect halved from the start of the next block.
    std::vector<int> halves(r.size());
    for (size_t i = 0; i < r.size(); i++)
        halves[i] = r[i] / 2;
    std::vector<Uint8> expected(2048, 0);
    std::vector<Uint8> mixed = le16(halves);
    expected.insert(expected.end(), mixed.begin(), mixed.end());
    // Four blocks make 8192 bytes: 2048 zeros, 6000 bytes of effect, and 144 of silence.
    expected.resize(2048 + 3 * 2048, 0);  // the effect ends inside the third mixed block

    std::vector<Uint8> out = serve({3000}, effect);
    SoundTestView v;
    sound_test_view(&v);
    EXPECT_EQ(v.mixbuf_out_b, 952);  // 2048 from the first block, 952 from the second
    // Just one block has been mixed for 3000 bytes, since the first 2048 came from the initial
    // buffer. Mixing happens when the current block runs out, not ahead of time.
    EXPECT_EQ(v.voice[0].bytes_left, 6000 - 2048);
    ASSERT_EQ(out, std::vector<Uint8>(expected.begin(), expected.begin() + 3000));

    out = serve({3000, 3000}, effect);
    sound_test_view(&v);
    EXPECT_EQ(v.mixbuf_out_b, 1904);  // 1096 left of that block, then 1904 of the next
    EXPECT_EQ(v.voice[0].bytes_left, 6000 - 4096);
    ASSERT_EQ(out, std::vector<Uint8>(expected.begin(), expected.begin() + 6000));

    // However the stream is cut, it is the same stream.
    for (const std::vector<int> &cuts : std::vector<std::vector<int>>{
             {8192}, {1, 2047, 1, 4095, 2048}, {2048, 2048, 2048, 2048}, {5000, 100, 3092}, {7, 8185}}) {
        // Each list adds up to 8192, so the whole stream can be compared. The cuts include odd
        // ones that split a sample, and requests spanning several blocks.
        out = serve(cuts, effect);
        EXPECT_EQ(out, expected);
    }
}

TEST_F(Mixer, CallbackStartsWithZeroBlockAndEightBitSilence)
{
    sound_test_mixer(AUDIO_U8, 1024);
    std::vector<Uint8> out(3000, 0xAA);
    my_audio_callback(nullptr, out.data(), 3000);
    std::vector<Uint8> expected(1024, 0);  // the freshly allocated block
    // With no voice playing, mixed blocks hold 128. The 3000 bytes are the initial 1024, a full
    // mixed block and 952 bytes of another.
    expected.resize(3000, 128);
    EXPECT_EQ(out, expected);
}

// ---- 8-bit sample conversion ----

Uint8 *heap_copy(const std::vector<Uint8> &b)
{
    // Allocated with malloc because the buffer is handed over to sound_sample_convert and the
    // tests release only e.data, with free. An empty input still gets one byte, so the pointer is
    // a real allocation.
    Uint8 *p = (Uint8 *)malloc(b.empty() ? 1 : b.size());
    if (!b.empty())
        memcpy(p, b.data(), b.size());
    return p;
}

TEST_F(Mixer, EightBitConversionKeepsHighByteAsUnsigned)
{
    sound_cfg_8bit();
    Sample e;
    // Each pair is a little-endian sample; its high byte plus 128, modulo 256, is the result.
    // 0x1234 gives 0x12 + 0x80 = 0x92, and 0x8000 gives 0x00. The 12 bytes become 6.
    sound_sample_convert(&e, heap_copy({0x34, 0x12, 0x80, 0xFF, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00, 0xFF, 0xFF}), 12);
    ASSERT_EQ(e.len, 6);
    EXPECT_EQ(std::vector<int>(e.data, e.data + 6), (std::vector<int>{0x92, 0x7F, 0x00, 0xFF, 0x80, 0x7F}));
    free(e.data);
}

TEST_F(Mixer, EightBitConversionOfOddAndTinyFiles)
{
    sound_cfg_8bit();
    std::vector<Uint8> bytes(1001);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (Uint8)(i * 31 + 5);
    Sample e;
    sound_sample_convert(&e, heap_copy(bytes), 1001);
    // 1001 bytes hold 500 whole samples, and the odd last byte is dropped.
    ASSERT_EQ(e.len, 500);
    for (int i = 0; i < 500; i++)
        ASSERT_EQ(e.data[i], (Uint8)(bytes[2 * i + 1] + 128)) << "sample " << i;
    free(e.data);

    // Neither length holds a whole sample, so the result is empty. Freeing e.data is valid even if
    // it is null.
    for (int len : {0, 1}) {
        sound_sample_convert(&e, heap_copy(std::vector<Uint8>(len, 0x40)), len);
        EXPECT_EQ(e.len, 0) << len;
        free(e.data);
    }
}

TEST_F(Mixer, SixteenBitSamplesAreUsedAsLoaded)
{
    sound_cfg_defaults();
    Uint8 *buf = heap_copy({1, 2, 3, 4, 5});
    Sample e;
    sound_sample_convert(&e, buf, 5);
    // The same pointer comes back, so e.data now owns the buffer and it must be freed just once.
    // The odd length is kept, not rounded down.
    EXPECT_EQ(e.data, buf);
    EXPECT_EQ(e.len, 5);
    free(e.data);
}

}  // namespace

// ---- Volume ----

// Mixes three overlapping ramps (wrapping sums included) at the given volume, in either format.
static std::vector<int> mixed_at_volume(int fmt, int volume)
{
    const int block = 64;
    sound_test_mixer(fmt, block);
    sound_set_volume(volume);
    const std::vector<int> r = ramp(block);
    // Each effect starts one sample further into the ramp, so the voices differ. They are 64, 63
    // and 62 samples long, so the last two positions of the block have fewer voices.
    for (int k = 0; k < 3; k++) {
        std::vector<int> shifted(r.begin() + k, r.end());
        std::vector<Uint8> bytes = le16(shifted);
        if (fmt == AUDIO_U8) {
            std::vector<Uint8> eight;
            // Takes the high byte of each sample and shifts it by 128, the same rule as the 8-bit
            // conversion.
            for (size_t i = 1; i < bytes.size(); i += 2) eight.push_back((Uint8)(bytes[i] + 128));
            bytes = eight;
        }
        sound_test_set_sfx(k, bytes.data(), (int)bytes.size());
        sound_fx(k);
    }
    sound_test_mix();
    std::vector<int> out = fmt == AUDIO_U8 ? block8(block) : block16(block);
    // Callers run this many times within one test, while TearDown comes only at its end. The
    // output has to be copied out before the reset.
    sound_test_reset();
    return out;
}

TEST_F(Mixer, EachVolumeStepScalesTheFullVolumeOutput)
{
    for (int fmt : {AUDIO_S16LSB, AUDIO_U8}) {
        const std::vector<int> full = mixed_at_volume(fmt, 4);
        const int silence = fmt == AUDIO_U8 ? 128 : 0;
        // An all-silent result would match at every volume and prove nothing.
        ASSERT_NE(full, std::vector<int>(full.size(), silence)) << "the fixture must make sound";
        for (int volume = 0; volume <= 4; volume++) {
            SCOPED_TRACE(testing::Message() << "format " << fmt << " volume " << volume);
            std::vector<int> expected;
            // Volume scales the distance from silence of the finished mix, after any wrapping,
            // multiplying before the truncating division. An 8-bit 200 at volume 3 gives 128 + 72
            // * 3 / 4 = 182; a 16-bit -7 at volume 1 gives -1.
            for (int s : full) expected.push_back(silence + (s - silence) * volume / 4);
            EXPECT_EQ(mixed_at_volume(fmt, volume), expected);
        }
    }
}

TEST_F(Mixer, VolumeOutsideItsStepsIsBroughtIntoRange)
{
    // Pairs of the volume set and the volume read back: below 0 becomes 0, above 4 becomes 4, and
    // values in between are kept.
    const int cases[][2] = {{-3, 0}, {0, 0}, {2, 2}, {4, 4}, {9, 4}};
    for (const auto &c : cases) {
        sound_set_volume(c[0]);
        EXPECT_EQ(sound_get_volume(), c[1]) << c[0];
    }
}
