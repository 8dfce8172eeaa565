// One two-player turn of the rules (both turn machines, particles in flight) on a mid-game board.
// Instructions per turn: run under valgrind --tool=callgrind, then divide the inclusive cost of
// player_update (callgrind_annotate --inclusive=yes) by the turn count printed at the end.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "app/app.h"
#include "bg/bg.h"
#include "game/game.h"

static std::vector<ParticleFrame> frames(6);
static std::vector<unsigned char> background(5 * 16 * 13 * 16), palette(256 * 3);  // for the level's background
static unsigned long long turns_run;  // every turn measured, so a callgrind total can be divided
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
    for (; n < 12; n += 2) particle_pair_spawn(&p, static_cast<int>(bot_rand() % 5), static_cast<int>(2 + bot_rand() % 6));
}

static void setup() {
    board_x_size = 5;
    board_y_size = 13;
    board_x_center = 2;
    box_x_size = box_y_size = 16;
    framerate = 50.0f;
    players = 2;
    settings_defaults();
    startinglevel = 5;
    gravity = 240.0f;
    maxdefspd = 120.0f;
    for (ParticleFrame &f : frames) {
        f.bmp.w = 6;
        f.bmp.h = 6;
        f.time = 0.12f;
    }
    particle_frame = frames.data();
    bground = background.data();
    mypal = palette.data();
    no_of_particle_frames = static_cast<int>(frames.size());
    srand(2024);
    game_init();
    for (Player &p : player) {
        board_mid_game(p);
        for (int i = 0; i < 10; i++) particle_pair_spawn(&p, i % 5, 3 + i % 4);
    }
}

static void BM_TwoPlayerTurn(benchmark::State &state) {
    setup();
    long long particles = 0, blows = 0, landings = 0, rises = 0;
    for (auto _ : state) {
        const int before[2] = {player[0].state, player[1].state};
        const int owed[2] = {player[0].rises, player[1].rises};
        player_update(&player[0]);
        player_update(&player[1]);
        turns_run++;
        for (int n = 0; n < 2; n++) {
            const Player &p = player[n];
            blows += before[n] == st_blink && p.state == st_collapse;
            landings += before[n] == st_falling && p.state != st_falling;  // a landing that leads to a blink
            landings += before[n] == st_falling && p.state == st_falling && p.piece_y == board_y_size - 1 &&
                        p.piece_yoff >= box_y_size - 6;  // a landing that spawned the next piece
            rises += p.rises < owed[n];
            for (const Particle *pt = p.particles; pt; pt = pt->next) particles++;
        }
        for (Player &p : player) {
            bot(p);
            particles_top_up(p);
        }
    }
    // What the measured turns were made of, per 1000 turns.
    const double k = 1000.0 / static_cast<double>(state.iterations());
    state.counters["particles_in_flight"] = static_cast<double>(particles) / state.iterations();
    state.counters["blows_per_1k"] = blows * k;
    state.counters["landings_per_1k"] = landings * k;
    state.counters["rises_per_1k"] = rises * k;
    for (Player &p : player) {
        particles_free(&p);
        free(p.board);
        free(p.marks);
        p.board = p.marks = nullptr;
    }
}
BENCHMARK(BM_TwoPlayerTurn);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fprintf(stderr, "bench_rules: %llu two-player turns\n", turns_run);
    return 0;
}
