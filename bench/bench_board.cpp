// The drawing of one two-player turn on the real data set: both full wells with particles in flight
// and the animated background, presented on the (dummy) display, and both next-piece previews.
// Instructions per turn: `bench_board --turns=N` runs N turns outside the benchmark framework;
// under valgrind --tool=callgrind --toggle-collect=draw_turn the total divided by N is the figure.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "app/app.h"
#include "bg/bg.h"
#include "game/game.h"
#include "gfx/gfxout.h"
#include "util/global.h"

static std::vector<unsigned char> grids[2][2];
static std::vector<Particle> sparks[2];

static int load_data(void) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    datadir = strdup(GF_DATA_DIR);
    strcpy(dataset, "gf320");
    if (!dataconfig_read() || !screen_init()) {
        fprintf(stderr, "bench_board: the data set at %s/gf320 could not be loaded\n", GF_DATA_DIR);
        return 0;
    }
    return 1;
}

// Both wells full to the top, a third of the blocks blinking, a piece falling, 24 particles each.
static void scene(void) {
    players = 2;
    board_x_pix_size = board_x_size * box_x_size;
    board_y_pix_size = board_y_size * box_y_size;
    for (int i = 0; i < 3; i++) board_bottom[i] = board_top[i] + box_y_size * (board_y_size - 1);
    settings_defaults();
    bgnumframes = 0;
    lnumframes = 0;
    paused = gameover = 0;
    for (int i = 0; i < board_x_pix_size * board_y_pix_size; i++) bground[i] = static_cast<unsigned char>(i * 13 % 140);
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

static void BM_TwoPlayerTurnDrawing(benchmark::State &state) {
    for (auto _ : state) draw_turn();
    benchmark::DoNotOptimize(vscr[0]);
}
BENCHMARK(BM_TwoPlayerTurnDrawing);

int main(int argc, char **argv) {
    if (!load_data()) return 1;
    scene();
    if (argc == 2 && strncmp(argv[1], "--turns=", 8) == 0) {
        const long turns = atol(argv[1] + 8);
        for (long t = 0; t < turns; t++) draw_turn();
        printf("bench_board: %ld turns drawn\n", turns);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
