// The per-turn scenes the benchmarks measure: each is set up once, then measured one step at a time.
#pragma once

// Rules: both players' turn machines on mid-game wells, a bot at the keys, sparks in the air.
void rules_scene(void);
void rules_turn(void);     // measured: one turn of both players' rules
void rules_between(void);  // not measured: the bot presses keys, the sparks are topped up
void rules_scene_done(void);

// Drawing: both wells of a two-player game full to the top, on the real data set.
int board_load_data(void);  // the data set and the (dummy) display; 0 when they cannot be loaded
// The same on a 32-bit display, as most desktops have: the game converts its 16-bit picture itself.
int board_load_data_32(void);
void board_scene(void);
extern "C" void draw_turn(void);  // measured: one turn's drawing (callgrind --toggle-collect=draw_turn)
// The same wells over the wandering flames, which move between the turns as in play, so that every
// turn's drawing shows a new effect picture.
void board_scene_moving_effect(void);
void board_effect_step(void);  // not measured: the effect's step
void board_scene_moving_effect_done(void);

// Presenting: the whole virtual screen copied to the (dummy) display at a window scale.
int present_scene(int scale);  // 0 when the data set or the display cannot be opened
void present_step(void);        // measured: one copy of the whole screen
// The same on a 32-bit display with every pixel changed between the copies, so that all of the
// screen is converted and sent each time.
int present_scene_32(int scale);
void present_change_all(void);  // not measured: every pixel of the virtual screen changed

// Backgrounds: one of the four effects on the 80 x 208 well, past its build-up from black.
constexpr int kBgEffects = 4;
extern const char *const kBgEffectName[kBgEffects];
void bg_scene(int effect);
void bg_step(void);  // measured: one step of the effect
void bg_scene_done(void);

// Mixer: all four voices busy, started again every 64 blocks of 1024 samples.
constexpr int kMixBlock = 1024;
void mixer_scene(int fmt);  // AUDIO_S16LSB or AUDIO_U8
void mixer_block(void);     // measured: one block mixed
void mixer_between(void);   // not measured: the voices started again when their effects end
void mixer_scene_done(void);

// The computer: Hard's choice for a new piece, on wells of 0 to 9 risen rows in turn, the
// opponent's well as high as this one is low.
void cpu_scene(void);
void cpu_decision(void);  // measured: one decision
void cpu_between(void);   // not measured: the next pair of wells
void cpu_scene_done(void);

// One machine's network turn over ENet on the loopback (net_scene.cpp); 0 when it cannot connect.
int net_scene(void);
void net_turn(void);
void net_between(void);
void net_scene_done(void);
