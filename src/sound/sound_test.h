// The mixer's test interface: not used by the game. Lets tests drive the mixer without a device
// and look at its private state.
#pragma once
#include "sound/sound.h"

// A copy of the mixer's private state.
struct SoundTestView {
    int inited;
    int mixfmt;
    int mixspeed;
    int mixbuf_size_b;
    int mixbuf_out_b;
    const uint8_t *mixbuf;  // the mixing block (mixbuf_size_b bytes), still owned by the mixer
    Voice voice[4];
    Sample sfx[4];
};
void sound_test_view(SoundTestView *v);

// Sets up the mixer without a device: format fmt (the device's code for 16-bit little-endian or
// unsigned 8-bit), a zeroed block of block_samples samples, empty voices and effects, read
// position 0, sound on.
void sound_test_mixer(int fmt, int block_samples);
// Copies len bytes (already in the mixing format) into effect n (0..3); only while no voice plays it.
void sound_test_set_sfx(int n, const uint8_t *data, int len);
// Mixes the next block (mix_fillbuf).
void sound_test_mix(void);
// Replaces the device's own open call in sound_init (nullptr restores it), to play a device that
// refuses or changes the request. Its arguments are the platform's audio request records, the
// one asked for and the one granted, with the device's own return convention (negative: refused).
typedef int (*SoundOpenFn)(void *desired, void *obtained);
void sound_test_set_opener(SoundOpenFn fn);
// Closes the device if open, frees the block and the effects, restores the defaults and opener.
void sound_test_reset(void);
