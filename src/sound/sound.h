// Sound effects: a four-voice mixer over SDL audio and the sample files.
#pragma once
#include <SDL.h>

struct Sample {
    Uint8 *data;  // in the mixing format
    int len;      // bytes; 0 = not loaded
};

void sound_cfg_defaults(void);
void sound_cfg_8bit(void);
int sound_init(void);
void sound_done(void);
void sound_file_load(Sample *e, const char *name);
void sound_fx(int n);
void my_audio_callback(void *userdata, Uint8 *stream, int len);
