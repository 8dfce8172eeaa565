// Sound effects: a four-voice mixer over SDL audio and the sample files.
#pragma once
#include <SDL.h>

struct Sample {
    Uint8 *data;  // in the mixing format
    int len;      // bytes; 0 = not loaded
};

// One playing effect.
struct Voice {
    Uint8 *pos;      // next byte to play; nullptr when idle
    int bytes_left;  // 0 = free
};

void sound_cfg_defaults(void);
void sound_cfg_8bit(void);
int sound_init(void);
void sound_done(void);
void sound_file_load(Sample *e, const char *name);
void sound_fx(int n);
extern int sound_muted;  // effects are not started while set (a replay watched at high speed)
void my_audio_callback(void *userdata, Uint8 *stream, int len);

// Puts 16-bit little-endian sample data (a malloc'd buffer of len bytes, taken over) into e,
// converted to the current mixing format. sound_file_load's second half; tests feed it buffers.
void sound_sample_convert(Sample *e, Uint8 *data16, int len);

// ---- Test interface: not used by the game. Lets tests drive the mixer without a device and
// ---- look at its private state.

// A copy of the mixer's private state.
struct SoundTestView {
    int inited;
    int mixfmt;
    int mixspeed;
    int mixbuf_size_b;
    int mixbuf_out_b;
    const Uint8 *mixbuf;  // the mixing block (mixbuf_size_b bytes), still owned by the mixer
    Voice voice[4];
    Sample sfx[4];
};
void sound_test_view(SoundTestView *v);

// Sets up the mixer without a device: format fmt (AUDIO_S16LSB or AUDIO_U8), a zeroed block of
// block_samples samples, empty voices and effects, read position 0, sound on.
void sound_test_mixer(int fmt, int block_samples);
// Copies len bytes (already in the mixing format) into effect n (0..3); only while no voice plays it.
void sound_test_set_sfx(int n, const Uint8 *data, int len);
// Mixes the next block (mix_fillbuf).
void sound_test_mix(void);
// Replaces SDL_OpenAudio in sound_init (nullptr restores it), to play a device that refuses or
// changes the request.
typedef int (*SoundOpenFn)(SDL_AudioSpec *desired, SDL_AudioSpec *obtained);
void sound_test_set_opener(SoundOpenFn fn);
// Closes the device if open, frees the block and the effects, restores the defaults and opener.
void sound_test_reset(void);
