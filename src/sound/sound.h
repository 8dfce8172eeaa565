// Sound effects: a four-voice mixer over the audio device and the sample files.
#pragma once
#include <cstdint>

struct Sample {
    uint8_t *data;  // in the mixing format
    int len;        // bytes; 0 = not loaded
};

// One playing effect.
struct Voice {
    uint8_t *pos;    // next byte to play; nullptr when idle
    int bytes_left;  // 0 = free
};

void sound_cfg_defaults(void);
void sound_cfg_8bit(void);
int sound_init(void);
void sound_done(void);
void sound_file_load(Sample *e, const char *name);
void sound_fx(int n);
extern int sound_muted;  // effects are not started while set (a replay watched at high speed)
// Output volume in five steps, 0 (off) to 4 (full); values outside are brought into that range.
constexpr int sound_volume_full = 4;
void sound_set_volume(int volume);
int sound_get_volume(void);
int sound_has_device(void);  // 1 while an audio device plays the effects
void my_audio_callback(void *userdata, uint8_t *stream, int len);

// Puts 16-bit little-endian sample data (a malloc'd buffer of len bytes, taken over) into e,
// converted to the current mixing format. sound_file_load's second half; tests feed it buffers.
void sound_sample_convert(Sample *e, uint8_t *data16, int len);
