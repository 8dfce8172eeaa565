// Runs one benchmark scene's measured step a number of times, each between two markers that an
// instruction counter watches: callgrind collects inside gf_measured (--toggle-collect), the qemu
// plugin counts from gf_count_begin's marker instruction to gf_count_end's.
// Usage: gf_count SCENE [STEPS]; prints "SCENE STEPS", which the counts divide by.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "../scenes.h"

// The markers: empty calls that the optimiser keeps. On ARM each holds an instruction that the
// compiler never emits (orr r1, r1, r1 and orr r2, r2, r2), which the qemu plugin looks for.
extern "C" __attribute__((noinline)) void gf_count_begin(void) {
#if defined(__arm__)
    __asm__ volatile("orr r1, r1, r1" ::: "memory");
#else
    __asm__ volatile("" ::: "memory");
#endif
}

extern "C" __attribute__((noinline)) void gf_count_end(void) {
#if defined(__arm__)
    __asm__ volatile("orr r2, r2, r2" ::: "memory");
#else
    __asm__ volatile("" ::: "memory");
#endif
}

extern "C" __attribute__((noinline)) void gf_measured(void (*step)(void)) {
    gf_count_begin();
    step();
    gf_count_end();
}

static void nothing(void) {}

// A step of known length, to check a counter: 1 + 2 x 1000 instructions in a loop, and the few
// instructions of the calls around it.
static void calibration_loop(void) {
#if defined(__arm__)
    __asm__ volatile("mov r3, #1000\n1: subs r3, r3, #1\n bne 1b" ::: "r3", "cc");
#elif defined(__x86_64__)
    __asm__ volatile("mov $1000, %%ecx\n1: dec %%ecx\n jnz 1b" ::: "ecx", "cc");
#endif
}
static int calibration_set_up(void) { return 1; }

struct Scene {
    const char *name;
    int (*set_up)(void);  // 0 when the scene cannot run
    void (*step)(void);   // measured
    void (*between)(void);
    void (*done)(void);
};

static int rules_set_up(void) {
    rules_scene();
    return 1;
}
static int draw_set_up(void) {
    if (!board_load_data()) return 0;
    board_scene();
    return 1;
}
static int draw_effect_set_up(void) {
    if (!board_load_data()) return 0;
    board_scene_moving_effect();
    return 1;
}
static int mix16_set_up(void) {
    mixer_scene(AUDIO_S16LSB);
    return 1;
}
static int mix8_set_up(void) {
    mixer_scene(AUDIO_U8);
    return 1;
}
static int cpu_set_up(void) {
    cpu_scene();
    return 1;
}
static int draw32_set_up(void) {
    if (!board_load_data_32()) return 0;
    board_scene();
    return 1;
}
static int draw32_effect_set_up(void) {
    if (!board_load_data_32()) return 0;
    board_scene_moving_effect();
    return 1;
}
template <int scale>
static int present_set_up(void) {
    return present_scene(scale);
}
template <int scale>
static int present32_set_up(void) {
    return present_scene_32(scale);
}
template <int effect>
static int bg_set_up(void) {
    bg_scene(effect);
    return 1;
}

static const Scene kScenes[] = {
    {"calibrate", calibration_set_up, calibration_loop, nothing, nothing},
    {"rules", rules_set_up, rules_turn, rules_between, rules_scene_done},
    {"draw", draw_set_up, draw_turn, nothing, nothing},
    {"drawfx", draw_effect_set_up, draw_turn, board_effect_step, board_scene_moving_effect_done},
    {"present1", present_set_up<1>, present_step, nothing, nothing},
    {"present2", present_set_up<2>, present_step, nothing, nothing},
    {"present3", present_set_up<3>, present_step, nothing, nothing},
    {"present4", present_set_up<4>, present_step, nothing, nothing},
    {"draw32", draw32_set_up, draw_turn, nothing, nothing},
    {"drawfx32", draw32_effect_set_up, draw_turn, board_effect_step, board_scene_moving_effect_done},
    {"present1_32", present32_set_up<1>, present_step, present_change_all, nothing},
    {"present2_32", present32_set_up<2>, present_step, present_change_all, nothing},
    {"present3_32", present32_set_up<3>, present_step, present_change_all, nothing},
    {"present4_32", present32_set_up<4>, present_step, present_change_all, nothing},
    {"bg0", bg_set_up<0>, bg_step, nothing, bg_scene_done},
    {"bg1", bg_set_up<1>, bg_step, nothing, bg_scene_done},
    {"bg2", bg_set_up<2>, bg_step, nothing, bg_scene_done},
    {"bg3", bg_set_up<3>, bg_step, nothing, bg_scene_done},
    {"mix16", mix16_set_up, mixer_block, mixer_between, mixer_scene_done},
    {"mix8", mix8_set_up, mixer_block, mixer_between, mixer_scene_done},
    {"cpu", cpu_set_up, cpu_decision, cpu_between, cpu_scene_done},
    {"net", net_scene, net_turn, net_between, net_scene_done},
};

static void usage(void) {
    fprintf(stderr, "usage: gf_count SCENE [STEPS]\nscenes:");
    for (const Scene &s : kScenes) fprintf(stderr, " %s", s.name);
    fprintf(stderr, "\n");
}

static const Scene *scene_named(const char *name) {
    for (const Scene &s : kScenes)
        if (strcmp(name, s.name) == 0) return &s;
    return nullptr;
}

int main(int argc, char **argv) {
    const Scene *scene = argc == 2 || argc == 3 ? scene_named(argv[1]) : nullptr;
    const long steps = argc == 3 ? atol(argv[2]) : 100;
    if (!scene || steps < 1) {
        usage();
        return 2;
    }
    if (!scene->set_up()) return 1;
    for (long i = 0; i < steps; i++) {
        gf_measured(scene->step);
        scene->between();
    }
    scene->done();
    printf("%s %ld\n", scene->name, steps);
    return 0;
}
