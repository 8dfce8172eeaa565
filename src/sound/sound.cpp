// Sound effects: a four-voice mixer over SDL audio and the sample files.
#include "sound/sound.h"
#include <SDL.h>
#include <cassert>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "sound/sound_test.h"
#include "util/global.h"

static constexpr int NUM_VOICES = 4;
static constexpr int NUM_SFX = 4;  // effect 3 is never loaded

static std::array<Sample, NUM_SFX> sfx;
static std::array<Voice, NUM_VOICES> voice;
static uint8_t *mixbuf;
static int mixbuf_size = 1024;  // samples
static int mixbuf_size_b;       // bytes
static int mixbuf_out_b;        // bytes of the current block already handed to SDL
static int mixfmt = AUDIO_S16LSB;
static int mixspeed = 44100;
static int audio_queue_size = 2048;
static int sound_inited;
static int volume = sound_volume_full;  // read by the audio thread under its lock

static int device_open(void *desired, void *obtained) {
    return SDL_OpenAudio(static_cast<SDL_AudioSpec *>(desired), static_cast<SDL_AudioSpec *>(obtained));
}

static SoundOpenFn open_audio = device_open;

// ---- Mixer (runs in SDL's audio thread, under its audio lock) ----

static void voice_advance(Voice *v, int n) {
    assert(n >= 0 && v->pos);
    v->pos += n;
    v->bytes_left -= n;
    if (v->bytes_left <= 0) {
        v->bytes_left = 0;
        v->pos = nullptr;
    }
}

// Both loops work on 16 bytes at a time through the compiler's vector types (SIMD where the
// processor has it, plain code elsewhere), then finish the remainder one sample at a time.
typedef Sint16 v8s16 __attribute__((vector_size(16)));
typedef Uint16 v8u16 __attribute__((vector_size(16)));
typedef Sint8 v16s8 __attribute__((vector_size(16)));
typedef Uint8 v16u8 __attribute__((vector_size(16)));

// The block and the samples are 16-bit little-endian, the machine's own order on the handheld
// and the desktop. An odd trailing byte (only possible at the very end of a sample) is skipped.
static void mix_voice16(Voice *v) {
    int n = v->bytes_left < mixbuf_size_b ? v->bytes_left : mixbuf_size_b;
    int whole = n & ~1;
    const Uint8 *src = v->pos;
    Uint8 *dst = mixbuf;
    int i = 0;
    for (; i + 16 <= whole; i += 16) {
        v8s16 s;
        v8u16 d;
        memcpy(&s, src + i, 16);
        memcpy(&d, dst + i, 16);
        d += reinterpret_cast<v8u16>(s / 2);  // wraps, no saturation
        memcpy(dst + i, &d, 16);
    }
    for (; i < whole; i += 2) {
        Sint16 s;
        Uint16 d;
        memcpy(&s, src + i, 2);
        memcpy(&d, dst + i, 2);
        d = static_cast<Uint16>(d + s / 2);
        memcpy(dst + i, &d, 2);
    }
    voice_advance(v, n);
}

// Every earlier voice is halved once more: b becomes s + (b - 128) / 2.
static void mix_voice8(Voice *v) {
    int n = v->bytes_left < mixbuf_size_b ? v->bytes_left : mixbuf_size_b;
    const Uint8 *src = v->pos;
    Uint8 *dst = mixbuf;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        v16u8 s, d;
        memcpy(&s, src + i, 16);
        memcpy(&d, dst + i, 16);
        v16s8 centred = reinterpret_cast<v16s8>(d ^ 0x80);  // b - 128
        d = s + reinterpret_cast<v16u8>(centred / 2);
        memcpy(dst + i, &d, 16);
    }
    for (; i < n; i++)
        dst[i] = static_cast<uint8_t>(src[i] + (dst[i] - 128) / 2);
    voice_advance(v, n);
}

// Below full volume every mixed sample is scaled by volume / 4, towards silence.
static void apply_volume(int sixteen) {
    if (volume == sound_volume_full)
        return;
    if (sixteen) {
        for (int i = 0; i + 1 < mixbuf_size_b; i += 2) {
            int16_t s;
            memcpy(&s, mixbuf + i, 2);
            s = static_cast<int16_t>(s * volume / sound_volume_full);
            memcpy(mixbuf + i, &s, 2);
        }
    } else {
        for (int i = 0; i < mixbuf_size_b; i++)
            mixbuf[i] = static_cast<uint8_t>(128 + (mixbuf[i] - 128) * volume / sound_volume_full);
    }
}

static void mix_fillbuf(void) {
    int sixteen = mixfmt == AUDIO_S16LSB;
    memset(mixbuf, sixteen ? 0 : 128, mixbuf_size_b);
    for (Voice &v : voice) {
        if (v.bytes_left <= 0)
            continue;
        if (sixteen)
            mix_voice16(&v);
        else
            mix_voice8(&v);
    }
    apply_volume(sixteen);
}

void sound_set_volume(int v) {
    if (v < 0)
        v = 0;
    if (v > sound_volume_full)
        v = sound_volume_full;
    SDL_LockAudio();  // harmless without a device
    volume = v;
    SDL_UnlockAudio();
}

int sound_get_volume(void) {
    return volume;
}

void my_audio_callback(void *, uint8_t *stream, int len) {
    while (len > 0) {
        if (mixbuf_out_b >= mixbuf_size_b) {
            mix_fillbuf();
            mixbuf_out_b = 0;
        }
        int n = mixbuf_size_b - mixbuf_out_b;
        if (n > len)
            n = len;
        memcpy(stream, mixbuf + mixbuf_out_b, n);
        stream += n;
        mixbuf_out_b += n;
        len -= n;
    }
}

int sound_muted;

void sound_fx(int n) {
    if (!sound_inited || sound_muted || n < 0 || n >= NUM_SFX || sfx[n].len == 0)
        return;
    SDL_LockAudio();
    for (Voice &v : voice) {
        if (v.bytes_left == 0) {
            v.pos = sfx[n].data;
            v.bytes_left = sfx[n].len;
            break;
        }
    }
    SDL_UnlockAudio();
}

// ---- Set-up (main thread) ----

void sound_cfg_defaults(void) {
    mixspeed = 44100;
    mixfmt = AUDIO_S16LSB;
    mixbuf_size = 1024;
    audio_queue_size = 2048;
}

void sound_cfg_8bit(void) {
    mixfmt = AUDIO_U8;
}

void sound_sample_convert(Sample *e, uint8_t *data16, int len) {
    e->data = data16;
    e->len = len;
    if (mixfmt != AUDIO_U8)
        return;
    int n = len / 2;
    uint8_t *data8 = static_cast<uint8_t *>(malloc_verify(n > 0 ? n : 1));
    for (int i = 0; i < n; i++)
        data8[i] = static_cast<uint8_t>(data16[2 * i + 1] + 128);  // high byte, signed to unsigned
    free(data16);
    e->data = data8;
    e->len = n;
}

void sound_file_load(Sample *e, const char *name) {
    uint8_t *data = file_load(name);
    if (!data) {
        e->data = nullptr;
        e->len = 0;
        return;
    }
    sound_sample_convert(e, data, fload_len);
}

static void sfx_release(void) {
    for (Sample &s : sfx) {
        free(s.data);
        s.data = nullptr;
        s.len = 0;
    }
}

// One SDL_OpenAudio attempt with the current rate and format; takes the rate and format granted.
static int audio_open(void) {
    SDL_AudioSpec want, got;
    memset(&want, 0, sizeof want);
    memset(&got, 0, sizeof got);
    want.freq = mixspeed;
    want.format = static_cast<Uint16>(mixfmt);
    want.channels = 1;
    want.samples = static_cast<Uint16>(audio_queue_size);
    want.callback = my_audio_callback;
    want.userdata = nullptr;
    mixbuf_out_b = 0;
    if (open_audio(&want, &got) < 0) {
        fprintf(stderr, "Cannot open audio: %s\n", SDL_GetError());
        return 0;
    }
    mixspeed = got.freq;
    mixfmt = got.format;
    if (mixfmt != AUDIO_S16LSB && mixfmt != AUDIO_U8) {
        fprintf(stderr, "unsupported audio output format\n");
        SDL_CloseAudio();  // the open device is of no use to the mixer
        return 0;
    }
    return 1;
}

// SDL keeps its audio subsystem marked as started after a failed open, which would make every
// later open fail the same way; leave it as it was found.
static int audio_give_up(void) {
    if (SDL_WasInit(SDL_INIT_AUDIO))
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}

int sound_init(void) {
    for (Voice &v : voice) {
        v.pos = nullptr;
        v.bytes_left = 0;
    }
    if (!audio_open()) {
        if (mixfmt != AUDIO_S16LSB)
            return audio_give_up();
        fprintf(stderr, "Trying 8-bit audio format\n");
        mixfmt = AUDIO_U8;
        if (!audio_open())
            return audio_give_up();
    }
    mixbuf_size_b = mixbuf_size * (mixfmt == AUDIO_S16LSB ? 2 : 1);
    mixbuf = static_cast<uint8_t *>(calloc_verify(mixbuf_size_b, 1));
    if (mixfmt == AUDIO_U8)
        memset(mixbuf, 128, mixbuf_size_b);  // the first block goes out before any mix: unsigned silence
    sfx_release();  // only matters if the device is opened a second time
    sound_file_load(&sfx[0], "sfx0.snd");
    sound_file_load(&sfx[1], "sfx1.snd");
    sound_file_load(&sfx[2], "sfx2.snd");
    // SDL's pause flag is a plain variable: unpausing under the audio lock is what hands the block
    // and the samples written above over to the audio thread, which takes the lock to mix.
    SDL_LockAudio();
    SDL_PauseAudio(0);
    SDL_UnlockAudio();
    sound_inited = 1;
    return 1;
}

int sound_has_device(void) { return sound_inited; }

void sound_done(void) {
    if (!sound_inited)
        return;
    sound_inited = 0;
    SDL_CloseAudio();
    free(mixbuf);
    mixbuf = nullptr;
}

// ---- Test interface ----

void sound_test_view(SoundTestView *v) {
    v->inited = sound_inited;
    v->mixfmt = mixfmt;
    v->mixspeed = mixspeed;
    v->mixbuf_size_b = mixbuf_size_b;
    v->mixbuf_out_b = mixbuf_out_b;
    v->mixbuf = mixbuf;
    for (int i = 0; i < NUM_VOICES; i++)
        v->voice[i] = voice[i];
    for (int i = 0; i < NUM_SFX; i++)
        v->sfx[i] = sfx[i];
}

void sound_test_mixer(int fmt, int block_samples) {
    sound_test_reset();
    mixfmt = fmt;
    mixbuf_size = block_samples;
    mixbuf_size_b = block_samples * (fmt == AUDIO_S16LSB ? 2 : 1);
    mixbuf = static_cast<uint8_t *>(calloc_verify(mixbuf_size_b, 1));
    mixbuf_out_b = 0;
    sound_inited = 1;
}

void sound_test_set_sfx(int n, const uint8_t *data, int len) {
    assert(n >= 0 && n < NUM_SFX && len >= 0);
    free(sfx[n].data);
    sfx[n].data = static_cast<uint8_t *>(malloc_verify(len > 0 ? len : 1));
    memcpy(sfx[n].data, data, len);
    sfx[n].len = len;
}

void sound_test_mix(void) {
    mix_fillbuf();
}

void sound_test_set_opener(SoundOpenFn fn) {
    open_audio = fn ? fn : device_open;
}

void sound_test_reset(void) {
    if (sound_inited && SDL_WasInit(SDL_INIT_AUDIO))
        SDL_CloseAudio();
    sound_inited = 0;
    free(mixbuf);
    mixbuf = nullptr;
    mixbuf_size_b = 0;
    mixbuf_out_b = 0;
    sfx_release();
    for (Voice &v : voice) {
        v.pos = nullptr;
        v.bytes_left = 0;
    }
    sound_cfg_defaults();
    open_audio = device_open;
    volume = sound_volume_full;
}
