// Opening the audio device (16-bit, the 8-bit fallback, refusals), loading the samples, and the
// mixed sound as SDL's disk driver writes it.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include <SDL.h>
#include "sound/sound.h"
#include "sound/sound_test.h"
#include "support/test_home.h"
#include "util/global.h"

namespace {

std::vector<Uint8> le16(const std::vector<int> &samples)
{
    std::vector<Uint8> b;
    for (int s : samples) {
        b.push_back((Uint8)(s & 0xFF));
        b.push_back((Uint8)((s >> 8) & 0xFF));
    }
    return b;
}

// Loud, never silent after halving, never 0 in the high byte.
std::vector<int> effect_samples(int count, int seed)
{
    std::vector<int> r;
    for (int i = 0; i < count; i++) {
        int v = 2000 + ((i * 7919 + seed * 1013) % 28000);
        r.push_back(i % 2 ? -v : v);
    }
    return r;
}

void write_file(const std::string &path, const std::vector<Uint8> &bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

std::vector<Uint8> read_file(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<Uint8>(std::istreambuf_iterator<char>(f), {});
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

SoundTestView view()
{
    SoundTestView v;
    sound_test_view(&v);
    return v;
}

// A data set "snd" in the test's HOME holding the three effects; sizes of 6000, 4000, 2000 bytes.
class SoundDevice : public testing::Test {
protected:
    std::string home, setdir;
    std::vector<std::vector<Uint8>> files;
    char datadir_buf[512];

    void SetUp() override
    {
        home = test_home();
        setdir = home + "/snd";
        mkdir(setdir.c_str(), 0755);
        snprintf(datadir_buf, sizeof datadir_buf, "%s", home.c_str());
        datadir = datadir_buf;
        snprintf(dataset, sizeof dataset, "snd");
        for (int n = 0; n < 3; n++) {
            files.push_back(le16(effect_samples(3000 - 1000 * n, n)));
            write_file(setdir + "/sfx" + std::to_string(n) + ".snd", files[n]);
        }
        sound_test_reset();
    }
    void TearDown() override
    {
        sound_done();
        sound_test_reset();
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        datadir = nullptr;
    }
};

// ---- A scripted device ----

struct Reply {
    int ok;
    int freq;    // 0: as asked
    int format;  // 0: as asked
};

struct FakeDevice {
    std::vector<Reply> replies;
    std::vector<SDL_AudioSpec> asked;
} fake;

int fake_open(void *desired, void *obtained)
{
    SDL_AudioSpec *want = static_cast<SDL_AudioSpec *>(desired);
    SDL_AudioSpec *got = static_cast<SDL_AudioSpec *>(obtained);
    fake.asked.push_back(*want);
    Reply r = fake.replies.at(fake.asked.size() - 1);
    if (!r.ok) {
        SDL_SetError("fake device says no");
        return -1;
    }
    *got = *want;
    if (r.freq)
        got->freq = r.freq;
    if (r.format)
        got->format = (Uint16)r.format;
    return 0;
}

struct OpenCase {
    const char *name;
    bool eight_bit_switch;
    std::vector<Reply> replies;
    std::vector<int> asked_formats;
    std::string messages;
    int result;
    int mixfmt, mixspeed, block_bytes;  // when opened
};
void PrintTo(const OpenCase &c, std::ostream *os) { *os << c.name; }

const std::string refused = "Cannot open audio: fake device says no\n";
const std::string trying = "Trying 8-bit audio format\n";
const std::string unsupported = "unsupported audio output format\n";

class Open : public SoundDevice, public testing::WithParamInterface<OpenCase> {};

TEST_P(Open, RequestsFallbackAndMessages)
{
    const OpenCase &c = GetParam();
    fake = FakeDevice{c.replies, {}};
    sound_test_set_opener(fake_open);
    if (c.eight_bit_switch)
        sound_cfg_8bit();

    testing::internal::CaptureStderr();
    int result = sound_init();
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(err, c.messages);
    ASSERT_EQ(fake.asked.size(), c.asked_formats.size());
    for (size_t i = 0; i < fake.asked.size(); i++) {
        const SDL_AudioSpec &a = fake.asked[i];
        EXPECT_EQ(a.format, c.asked_formats[i]) << "attempt " << i;
        EXPECT_EQ(a.freq, 44100) << "attempt " << i;
        EXPECT_EQ(a.channels, 1) << "attempt " << i;
        EXPECT_EQ(a.samples, 2048) << "attempt " << i;
        EXPECT_EQ(a.callback, &my_audio_callback) << "attempt " << i;
        EXPECT_EQ(a.userdata, nullptr) << "attempt " << i;
    }

    SoundTestView v = view();
    EXPECT_EQ(v.inited, c.result);
    if (c.result) {
        EXPECT_EQ(v.mixfmt, c.mixfmt);
        EXPECT_EQ(v.mixspeed, c.mixspeed);
        EXPECT_EQ(v.mixbuf_size_b, c.block_bytes);
        ASSERT_NE(v.mixbuf, nullptr);
        const Uint8 silence = c.mixfmt == AUDIO_U8 ? 128 : 0;  // the first block goes out unmixed
        EXPECT_EQ(std::vector<Uint8>(v.mixbuf, v.mixbuf + c.block_bytes), std::vector<Uint8>(c.block_bytes, silence));
        EXPECT_EQ(v.mixbuf_out_b, 0);
    }
    sound_fx(0);
    EXPECT_EQ(view().voice[0].bytes_left > 0, c.result == 1);
    sound_done();
    sound_done();
    EXPECT_EQ(view().inited, 0);
    EXPECT_EQ(view().mixbuf, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, Open, testing::Values(
    OpenCase{"granted", false, {{1, 0, 0}}, {AUDIO_S16LSB}, "", 1, AUDIO_S16LSB, 44100, 2048},
    OpenCase{"granted_at_22050", false, {{1, 22050, 0}}, {AUDIO_S16LSB}, "", 1, AUDIO_S16LSB, 22050, 2048},
    OpenCase{"falls_back_to_8bit", false, {{0, 0, 0}, {1, 0, 0}}, {AUDIO_S16LSB, AUDIO_U8},
             refused + trying, 1, AUDIO_U8, 44100, 1024},
    OpenCase{"refused_twice", false, {{0, 0, 0}, {0, 0, 0}}, {AUDIO_S16LSB, AUDIO_U8},
             refused + trying + refused, 0, 0, 0, 0},
    OpenCase{"switch_refused", true, {{0, 0, 0}}, {AUDIO_U8}, refused, 0, 0, 0, 0},
    OpenCase{"switch_granted", true, {{1, 11025, 0}}, {AUDIO_U8}, "", 1, AUDIO_U8, 11025, 1024},
    OpenCase{"switch_gets_16bit", true, {{1, 0, AUDIO_S16LSB}}, {AUDIO_U8}, "", 1, AUDIO_S16LSB, 44100, 2048},
    OpenCase{"other_format_no_retry", false, {{1, 0, AUDIO_S16MSB}}, {AUDIO_S16LSB}, unsupported, 0, 0, 0, 0},
    OpenCase{"fallback_other_format", false, {{0, 0, 0}, {1, 0, AUDIO_S8}}, {AUDIO_S16LSB, AUDIO_U8},
             refused + trying + unsupported, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<OpenCase> &i) { return std::string(i.param.name); });

// ---- Sample files ----

TEST_F(SoundDevice, SamplesLoadAsTheyAreIn16BitAndConvertedIn8Bit)
{
    sound_test_set_opener(fake_open);
    fake = FakeDevice{{{1, 0, 0}}, {}};
    ASSERT_EQ(sound_init(), 1);
    SoundTestView v = view();
    for (int n = 0; n < 3; n++) {
        ASSERT_EQ(v.sfx[n].len, (int)files[n].size()) << n;
        EXPECT_EQ(std::vector<Uint8>(v.sfx[n].data, v.sfx[n].data + v.sfx[n].len), files[n]) << n;
    }
    EXPECT_EQ(v.sfx[3].len, 0);
    sound_done();

    sound_test_reset();
    sound_test_set_opener(fake_open);
    fake = FakeDevice{{{1, 0, 0}}, {}};
    sound_cfg_8bit();
    ASSERT_EQ(sound_init(), 1);
    v = view();
    for (int n = 0; n < 3; n++) {
        ASSERT_EQ(v.sfx[n].len, (int)files[n].size() / 2) << n;
        for (int i = 0; i < v.sfx[n].len; i++)
            ASSERT_EQ(v.sfx[n].data[i], (Uint8)(files[n][2 * i + 1] + 128)) << n << " " << i;
    }
}

TEST_F(SoundDevice, OddLengthFile)
{
    std::vector<Uint8> bytes(1001);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (Uint8)(i * 37 + 11);
    write_file(setdir + "/odd.snd", bytes);

    Sample e;
    sound_file_load(&e, "odd.snd");
    ASSERT_EQ(e.len, 1001);
    EXPECT_EQ(std::vector<Uint8>(e.data, e.data + 1001), bytes);
    free(e.data);

    sound_cfg_8bit();
    sound_file_load(&e, "odd.snd");
    ASSERT_EQ(e.len, 500);
    for (int i = 0; i < 500; i++)
        ASSERT_EQ(e.data[i], (Uint8)(bytes[2 * i + 1] + 128)) << i;
    free(e.data);
}

TEST_F(SoundDevice, MissingSampleIsSilentOthersPlay)
{
    std::remove((setdir + "/sfx1.snd").c_str());
    sound_test_set_opener(fake_open);
    fake = FakeDevice{{{1, 0, 0}}, {}};
    testing::internal::CaptureStderr();
    ASSERT_EQ(sound_init(), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "glyphfall/file_load: file " + setdir + "/sfx1.snd not found\n");

    SoundTestView v = view();
    EXPECT_EQ(v.sfx[1].len, 0);
    EXPECT_EQ(v.sfx[0].len, 6000);
    EXPECT_EQ(v.sfx[2].len, 2000);
    sound_fx(1);
    EXPECT_EQ(view().voice[0].bytes_left, 0);
    sound_fx(0);
    sound_fx(2);
    v = view();
    EXPECT_EQ(v.voice[0].pos, v.sfx[0].data);
    EXPECT_EQ(v.voice[1].pos, v.sfx[2].data);
}

// ---- A driver that does not exist ----

TEST_F(SoundDevice, NoDeviceLeavesSoundOff)
{
    for (bool eight_bit : {false, true}) {
        SCOPED_TRACE(eight_bit ? "8-bit switch" : "default");
        sound_test_reset();
        setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
        if (eight_bit)
            sound_cfg_8bit();
        testing::internal::CaptureStderr();
        EXPECT_EQ(sound_init(), 0);
        std::vector<std::string> err = lines(testing::internal::GetCapturedStderr());
        ASSERT_EQ(err.size(), eight_bit ? 1u : 3u);
        EXPECT_EQ(err[0].rfind("Cannot open audio: ", 0), 0u) << err[0];
        EXPECT_GT(err[0].size(), strlen("Cannot open audio: "));
        if (!eight_bit) {
            EXPECT_EQ(err[1], "Trying 8-bit audio format");
            EXPECT_EQ(err[2], err[0]);
        }
        for (int n = 0; n < 10; n++)
            sound_fx(n);
        SoundTestView v = view();
        EXPECT_EQ(v.inited, 0);
        for (const Voice &voice : v.voice)
            EXPECT_EQ(voice.bytes_left, 0);
        sound_done();
        sound_done();
    }
    // Nothing of the failed attempts sticks: a driver that works opens afterwards.
    sound_test_reset();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(sound_init(), 1);
}

// ---- SDL's disk driver: what reaches the device ----

// What the disk driver's file holds. Classic SDL records the format it granted: mono, the mixer's
// own samples. The SDL 1.2 interface over SDL2 (it reports itself as version 1.2.50 and up) grants
// the game whatever it asks for and converts to a device of its own, 16-bit with 2 channels; its
// conversion goes through floating point and may move a 16-bit sample by one.
struct RecordingFormat {
    int bytes;      // per sample of one channel
    int channels;
    int tolerance;  // how far a decoded sample may lie from the mixer's
};

bool sdl_over_sdl2()
{
    const SDL_version *v = SDL_Linked_Version();
    return v->major == 1 && v->minor == 2 && v->patch >= 50;
}

RecordingFormat recording_format(int mixfmt)
{
    if (sdl_over_sdl2())
        return {2, 2, mixfmt == AUDIO_S16LSB ? 1 : 0};
    return {mixfmt == AUDIO_S16LSB ? 2 : 1, 1, 0};
}

// The recording's first channel in the mixer's format: signed 16-bit samples or unsigned bytes (a
// 16-bit recording of 8-bit output is scaled back). Both channels must hold the same sound.
std::vector<int> decode(const std::vector<Uint8> &raw, const RecordingFormat &f, int mixfmt)
{
    std::vector<int> out;
    const size_t frame = (size_t)f.bytes * f.channels;
    for (size_t i = 0; i + frame <= raw.size(); i += frame) {
        int ch[2] = {0, 0};
        for (int c = 0; c < f.channels; c++) {
            const Uint8 *p = &raw[i + (size_t)c * f.bytes];
            ch[c] = f.bytes == 2 ? (Sint16)(p[0] | p[1] << 8) : p[0];
        }
        if (f.channels == 2 && ch[0] != ch[1]) {
            ADD_FAILURE() << "the channels differ at sample " << i / frame;
            return out;
        }
        out.push_back(mixfmt == AUDIO_U8 && f.bytes == 2 ? (int)lround(ch[0] / 256.0) + 128 : ch[0]);
    }
    return out;
}

// Index of the first of `want` that `got` from `at` on misses by more than `tolerance`; -1 if none.
long first_miss(const std::vector<int> &got, size_t at, const std::vector<int> &want, int tolerance)
{
    for (size_t i = 0; i < want.size(); i++)
        if (at + i >= got.size() || std::abs(got[at + i] - want[i]) > tolerance)
            return (long)i;
    return -1;
}

// Opens the device on the disk driver writing into HOME, plays effect 0 and reads the file as the
// driver writes it, until it holds the first sound that is not `silence` and from there the effect
// and sixteen blocks after it; then closes the device and returns the file. The driver may write in
// real time and the effect may come late on a busy machine: the wait ends on what was written, never
// on a time. After ten seconds of sound without it, the test gets the file and finds no effect.
std::vector<Uint8> capture(const std::string &file, int silence, size_t effect_length)
{
    // SDL over SDL2 keeps its audio subsystem, and the driver it chose, after the device closes.
    if (SDL_WasInit(SDL_INIT_AUDIO))
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "10", 1);  // ms between writes: faster than real time where it is heeded
    testing::internal::CaptureStderr();     // the driver announces itself there
    int ok = sound_init();
    std::string err = testing::internal::GetCapturedStderr();
    if (!ok) {
        ADD_FAILURE() << "sound_init failed: " << err;
        return {};
    }
    const int mixfmt = view().mixfmt;
    const RecordingFormat f = recording_format(mixfmt);
    sound_fx(0);
    const size_t enough_without_it = 10 * 44100;
    for (;;) {
        const std::vector<int> out = decode(read_file(file), f, mixfmt);
        size_t start = 0;
        while (start < out.size() && out[start] == silence)
            start++;
        if ((start < out.size() && out.size() >= start + effect_length + 16 * 1024) || out.size() >= enough_without_it)
            break;
        SDL_Delay(10);  // the driver writes a block at a time
    }
    sound_done();
    return read_file(file);
}

std::string sox_stat(const std::string &raw, const RecordingFormat &f)
{
    std::string cmd = "sox -t raw -r 44100 -e signed -b 16 -c " + std::to_string(f.channels) + " '" + raw +
                      "' -n stat 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return "";
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return out;
}

// The larger of sox's "Maximum amplitude" and minus its "Minimum amplitude"; -1 when missing.
double max_amplitude(const std::string &stat)
{
    size_t hi = stat.find("Maximum amplitude:"), lo = stat.find("Minimum amplitude:");
    if (hi == std::string::npos || lo == std::string::npos)
        return -1;
    return std::max(atof(stat.c_str() + hi + strlen("Maximum amplitude:")),
                    -atof(stat.c_str() + lo + strlen("Minimum amplitude:")));
}

TEST_F(SoundDevice, DiskDriverRecordsTheHalvedEffect16Bit)
{
    std::vector<int> halves;
    for (int s : effect_samples(3000, 0))
        halves.push_back(s / 2);
    std::string file = home + "/out16.raw";
    std::vector<Uint8> raw = capture(file, 0, halves.size());
    SoundTestView v = view();
    EXPECT_EQ(v.mixfmt, AUDIO_S16LSB);
    EXPECT_EQ(v.mixspeed, 44100);
    const RecordingFormat f = recording_format(AUDIO_S16LSB);
    std::vector<int> out = decode(raw, f, AUDIO_S16LSB);

    size_t start = 0;
    while (start < out.size() && out[start] == 0)
        start++;
    ASSERT_LT(start + halves.size(), out.size()) << "the effect never played";
    EXPECT_GE(start, 1024u);      // the zero-filled first block goes out first
    EXPECT_EQ(start % 1024, 0u);  // an effect starts at the beginning of a block
    ASSERT_EQ(first_miss(out, start, halves, f.tolerance), -1);
    size_t after = start + halves.size();
    EXPECT_EQ(std::vector<int>(out.begin() + after, out.end()), std::vector<int>(out.size() - after, 0));

    // An independent reader of the recording agrees: sound where the effect played, none after it.
    const size_t frame = (size_t)f.bytes * f.channels;
    write_file(home + "/effect.raw", std::vector<Uint8>(raw.begin() + start * frame, raw.begin() + after * frame));
    write_file(home + "/tail.raw", std::vector<Uint8>(raw.begin() + after * frame, raw.end()));
    int loudest = 0;
    for (int h : halves)
        loudest = std::max(loudest, std::abs(h));
    std::string played = sox_stat(home + "/effect.raw", f), quiet = sox_stat(home + "/tail.raw", f);
    EXPECT_NEAR(max_amplitude(played), loudest / 32768.0, (f.tolerance + 0.5) / 32768.0) << played;
    EXPECT_EQ(max_amplitude(quiet), 0.0) << quiet;
}

TEST_F(SoundDevice, DiskDriverRecordsTheEffect8Bit)
{
    sound_cfg_8bit();
    std::vector<int> expected;
    for (size_t i = 1; i < files[0].size(); i += 2)
        expected.push_back((Uint8)(files[0][i] + 128));  // alone on its voice: at full level
    std::string file = home + "/out8.raw";
    std::vector<Uint8> raw = capture(file, 128, expected.size());
    EXPECT_EQ(view().mixfmt, AUDIO_U8);
    const RecordingFormat f = recording_format(AUDIO_U8);
    std::vector<int> out = decode(raw, f, AUDIO_U8);

    // Silence (128) from the start, the first block included: it goes out before any mix and
    // must not click. Then the effect.
    size_t start = 0;
    while (start < out.size() && out[start] == 128)
        start++;
    ASSERT_GE(start, 1024u);  // at least the first block
    ASSERT_LT(start + expected.size(), out.size()) << "the effect never played";
    ASSERT_EQ(first_miss(out, start, expected, f.tolerance), -1);
    size_t after = start + expected.size();
    EXPECT_EQ(std::vector<int>(out.begin() + after, out.end()), std::vector<int>(out.size() - after, 128));
}

}  // namespace
