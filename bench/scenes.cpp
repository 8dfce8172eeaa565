// The benchmarks' scenes: the game's own state set up as in play, with no timing of their own.
#include "scenes.h"
#include <SDL.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "app/app.h"
#include "bg/bg.h"
#include "cpu/cpu.h"
#include "game/game.h"
#include "gfx/gfxout.h"
#include "sound/sound.h"
#include "sound/sound_test.h"
#include "util/global.h"
#include "util/config_values.h"

// ---- Rules

static std::vector<ParticleFrame> frames(6);
static std::vector<unsigned char> rules_background(5 * 16 * 13 * 16), rules_palette(256 * 3);
static unsigned bot_seed = 1;

static unsigned bot_rand() {  // the bot keeps off the game's rand() stream
    bot_seed = bot_seed * 1103515245u + 12345u;
    return bot_seed >> 16;
}

// Six risen rows: a mixed board with no line in it.
static void board_mid_game(Player &p) {
    memset(p.board, 0, static_cast<size_t>(board_x_size) * (board_y_size + 3));
    memset(p.marks, 0, static_cast<size_t>(board_x_size) * (board_y_size + 3));
    for (int i = 0; i < 6; i++) player_rise(&p);
    p.dead = 0;
    p.death_row = board_y_size - 1;
    p.state = st_rise_or_spawn;
}

static int stack_height(const Player &p) {
    for (int y = board_y_size - 1; y >= 0; y--)
        for (int x = 0; x < board_x_size; x++)
            if (p.board[y * board_x_size + x]) return y + 1;
    return 0;
}

// Plays like a person: a column and a colour turn for each new piece, the drop key now and then.
static void bot(Player &p) {
    if (p.dead || stack_height(p) > 10) {
        board_mid_game(p);
        return;
    }
    if (p.state != st_falling || p.piece_y != board_y_size - 1 || p.piece_yoff < box_y_size - 8) return;
    int x = static_cast<int>(bot_rand() % board_x_size);
    if (piece_fits(&p, x, p.piece_y)) p.piece_x = x;
    if (bot_rand() % 2) {
        unsigned char b = p.blocks[2];
        p.blocks[2] = p.blocks[1];
        p.blocks[1] = p.blocks[0];
        p.blocks[0] = b;
    }
    p.drop = bot_rand() % 3 == 0;
}

// Keeps a burst in the air as if a line had just been blown, so every turn moves particles.
static void particles_top_up(Player &p) {
    int n = 0;
    for (const Particle *pt = p.particles; pt; pt = pt->next) n++;
    for (; n < 12; n += 2)
        particle_pair_spawn(&p, static_cast<int>(bot_rand() % 5), static_cast<int>(2 + bot_rand() % 6));
}

// Two players on the game's usual well: 5 x 13 blocks of 16 pixels, 50 turns a second.
static void two_player_well(void) {
    board_x_size = 5;
    board_y_size = 13;
    board_x_center = 2;
    box_x_size = box_y_size = 16;
    framerate = 50.0f;
    players = 2;
    settings_defaults();
}

void rules_scene(void) {
    two_player_well();
    startinglevel = 5;
    gravity = 240.0f;
    maxdefspd = 120.0f;
    for (ParticleFrame &f : frames) {
        f.bmp.w = 6;
        f.bmp.h = 6;
        f.time = 0.12f;
    }
    particle_frame = frames.data();
    bground = rules_background.data();
    mypal = rules_palette.data();
    no_of_particle_frames = static_cast<int>(frames.size());
    bot_seed = 1;
    srand(2024);
    game_init();
    for (Player &p : player) {
        board_mid_game(p);
        for (int i = 0; i < 10; i++) particle_pair_spawn(&p, i % 5, 3 + i % 4);
    }
}

void rules_turn(void) {
    player_update(&player[0]);
    player_update(&player[1]);
}

void rules_between(void) {
    for (Player &p : player) {
        bot(p);
        particles_top_up(p);
    }
}

void rules_scene_done(void) {
    for (Player &p : player) {
        particles_free(&p);
        free(p.board);
        free(p.marks);
        p.board = p.marks = nullptr;
    }
    bground = nullptr;
    mypal = nullptr;
}

// ---- Drawing

static std::vector<unsigned char> grids[2][2];
static std::vector<Particle> sparks[2];

int board_load_data(void) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    datadir = strdup(GF_DATA_DIR);
    strcpy(dataset, "gf320");
    if (!dataconfig_read() || !screen_init()) {
        fprintf(stderr, "the data set at %s/gf320 could not be loaded\n", GF_DATA_DIR);
        return 0;
    }
    return 1;
}

int board_load_data_32(void) {
    gfx_force_depth(32);
    return board_load_data();
}

// Both wells full to the top, a third of the blocks blinking, a piece falling, 24 particles each.
void board_scene(void) {
    players = 2;
    board_x_pix_size = board_x_size * box_x_size;
    board_y_pix_size = board_y_size * box_y_size;
    for (int i = 0; i < 3; i++) board_bottom[i] = board_top[i] + box_y_size * (board_y_size - 1);
    settings_defaults();
    bgnumframes = 0;
    lnumframes = 0;
    paused = gameover = 0;
    for (int i = 0; i < board_x_pix_size * board_y_pix_size; i++)
        bground[i] = static_cast<unsigned char>(i * 13 % 140);
    bg_changed();
    for (int n = 0; n < 2; n++) {
        Player &p = player[n];
        p = Player{};
        p.num = n;
        for (int g = 0; g < 2; g++) grids[n][g].assign(board_x_size * (board_y_size + 5), 0);
        p.board = grids[n][0].data();
        p.marks = grids[n][1].data();
        for (int r = 0; r < board_y_size; r++)
            for (int c = 0; c < board_x_size; c++) {
                p.board[r * board_x_size + c] = static_cast<unsigned char>(1 + (r * 3 + c * 2 + n) % 5);
                p.marks[r * board_x_size + c] = (r + c) % 3 == 0;
            }
        p.state = st_falling;
        p.piece_x = 2;
        p.piece_y = 9;
        p.piece_yoff = 7;
        p.blocks[0] = 1;
        p.blocks[1] = 3;
        p.blocks[2] = 5;
        p.next[0] = 2;
        p.next[1] = 4;
        p.next[2] = 1;
        sparks[n].assign(24, Particle{});
        for (int k = 0; k < 24; k++) {
            Particle &q = sparks[n][k];
            q.x = static_cast<float>((k * 7) % (board_x_pix_size - 8));
            q.y = static_cast<float>((k * 29) % board_y_pix_size);
            q.frame = k % no_of_particle_frames;
            q.next = k + 1 < 24 ? &q + 1 : nullptr;
        }
        p.particles = &sparks[n][0];
    }
}

// One turn's drawing, as the game loop does it (the background effect's own step aside).
extern "C" __attribute__((noinline)) void draw_turn(void) {
    for (int n = 0; n < players; n++) {
        board_draw(&player[n], paused, 1);
        piece_drawnext(&player[n], 1);  // as if the next piece were animated: the preview is redrawn
    }
    dispframenum += 1;
}

void board_scene_moving_effect(void) {
    board_scene();
    srand(1);
    bg_init(1);  // level 1's effect: the wandering flames
    for (int i = 0; i < 300; i++) bg_update();  // past the build-up from black
}

void board_effect_step(void) { bg_update(); }

void board_scene_moving_effect_done(void) { bg_done(); }

// ---- Presenting

int present_scene(int scale) {
    if (!board_load_data()) return 0;
    for (int i = 0; i < scr_x_size * scr_y_size; i++) vscr[i] = static_cast<uint16_t>(i * 37);
    return gfx_set_scale(scale);
}

void present_step(void) { virt_cpy(); }

int present_scene_32(int scale) {
    gfx_force_depth(32);
    return present_scene(scale);
}

void present_change_all(void) {
    for (int i = 0; i < scr_x_size * scr_y_size; i++) vscr[i] ^= 0x5AA5;
}

// ---- Backgrounds

// Levels that pick each effect.
static constexpr int kLevelOf[kBgEffects] = {3, 4, 5, 6};
const char *const kBgEffectName[kBgEffects] = {"spark fire", "wave ribbon", "wandering flames",
                                               "flickering flames"};
static std::vector<unsigned char> bg_palette, bg_picture;

void bg_scene(int effect) {
    board_x_pix_size = 80;
    board_y_pix_size = 208;
    bg_palette.assign(768, 0);
    bg_picture.assign(80 * 208, 0);
    mypal = bg_palette.data();
    bground = bg_picture.data();
    srand(1);
    bg_init(kLevelOf[effect]);
    for (int i = 0; i < 300; i++) bg_update();  // past the build-up from black
}

void bg_step(void) { bg_update(); }

void bg_scene_done(void) {
    bg_done();
    bground = nullptr;
    mypal = nullptr;
}

// ---- Mixer

static constexpr int kBlocksPerEffect = 64;
static int blocks_left;

// Four effects of 64 whole blocks each (effect 3 is never loaded by the game, but the mixer does
// not care).
void mixer_scene(int fmt) {
    const int bytes_per_sample = fmt == AUDIO_S16LSB ? 2 : 1;
    const int len = kMixBlock * bytes_per_sample * kBlocksPerEffect;
    sound_test_mixer(fmt, kMixBlock);
    std::vector<uint8_t> data(len);
    for (int n = 0; n < 3; n++) {
        for (int i = 0; i < len; i++) data[i] = static_cast<uint8_t>(i * (7 + n) + n);
        sound_test_set_sfx(n, data.data(), len);
    }
    blocks_left = 0;
    mixer_between();
}

void mixer_block(void) {
    sound_test_mix();
    blocks_left--;
}

void mixer_between(void) {
    if (blocks_left > 0) return;
    sound_fx(0);
    sound_fx(1);
    sound_fx(2);
    sound_fx(0);
    blocks_left = kBlocksPerEffect;
}

void mixer_scene_done(void) { sound_test_reset(); }

// ---- The computer

static int cpu_rows;
static uint32_t cpu_rng;

// A well of risen rows (mixed colours, no line in them) and a new piece at the top.
static void well_of_rows(Player &p, int rows) {
    memset(p.board, 0, static_cast<size_t>(board_x_size) * (board_y_size + 3));
    for (int i = 0; i < rows; i++) player_rise(&p);
    p.state = st_falling;
    piece_new(&p);
}

void cpu_scene(void) {
    two_player_well();
    startinglevel = 1;
    bground = rules_background.data();
    mypal = rules_palette.data();
    srand(2024);
    game_init();
    cpu_rng = cpu_seed_mix(1);
    cpu_rows = 0;
    cpu_between();
}

void cpu_decision(void) {
    const CpuPlan plan = cpu_choose(&player[1], &player[0], cpu_hard, 0, &cpu_rng);
    __asm__ volatile("" : : "g"(plan.x), "g"(plan.cycles) : "memory");  // the choice is used
}

void cpu_between(void) {
    well_of_rows(player[1], cpu_rows);
    well_of_rows(player[0], 9 - cpu_rows);
    cpu_rows = (cpu_rows + 1) % 10;
}

void cpu_scene_done(void) {
    bg_done();
    rules_scene_done();
}
