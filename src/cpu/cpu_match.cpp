// Headless games for the computer: the game loop's rules and keys without drawing, sound or
// waiting, so that seeded games run as fast as the machine allows.
#include "cpu/cpu_match.h"
#include <cstdlib>
#include <vector>
#include "app/app.h"
#include "bg/bg.h"
#include "cpu/cpu.h"
#include "game/game.h"
#include "gfx/gfxlib.h"

// The globals a headless game sets, kept to be put back afterwards.
struct SavedGlobals {
    int players, piecetypes, startinglevel, box_x_size, box_y_size, cpu_player[2];
    float framerate;
    uint16_t *vscr;
    unsigned char *bground, *mypal;
    ParticleFrame *particle_frame;
    int no_of_particle_frames;

    SavedGlobals()
        : players(::players), piecetypes(::piecetypes), startinglevel(::startinglevel),
          box_x_size(::box_x_size), box_y_size(::box_y_size), cpu_player{::cpu_player[0], ::cpu_player[1]},
          framerate(::framerate), vscr(::vscr), bground(::bground), mypal(::mypal),
          particle_frame(::particle_frame), no_of_particle_frames(::no_of_particle_frames) {}
    ~SavedGlobals() {
        ::players = players;
        ::piecetypes = piecetypes;
        ::startinglevel = startinglevel;
        ::box_x_size = box_x_size;
        ::box_y_size = box_y_size;
        ::cpu_player[0] = cpu_player[0];
        ::cpu_player[1] = cpu_player[1];
        ::framerate = framerate;
        ::vscr = vscr;
        ::bground = bground;
        ::mypal = mypal;
        ::particle_frame = particle_frame;
        ::no_of_particle_frames = no_of_particle_frames;
    }
};

CpuMatch cpu_match_default(int strength0, int strength1, unsigned seed) {
    return CpuMatch{{strength0, strength1}, seed, 5, 1, 30 * 60 * 50, 0};
}

// The default data set's blocks; nothing is drawn, so no picture is needed. Particles get no
// frames and leave at their first update, yet they take their random numbers as in a shown game.
static void headless_setup(const CpuMatch &m, std::vector<unsigned char> *background,
                           std::vector<unsigned char> *palette) {
    players = m.strength[1] == cpu_none ? 1 : 2;
    piecetypes = m.piecetypes;
    startinglevel = m.startinglevel;
    box_x_size = box_y_size = 16;
    framerate = 50.0f;
    vscr = nullptr;
    background->assign(static_cast<size_t>(board_x_size) * box_x_size * board_y_size * box_y_size, 0);
    palette->assign(256 * 3, 0);
    bground = background->data();
    mypal = palette->data();
    particle_frame = nullptr;
    no_of_particle_frames = 0;
    cpu_player[0] = m.strength[0];
    cpu_player[1] = m.strength[1];
}

static void headless_free(void) {
    bg_done();
    for (int n = 0; n < players; n++) {
        particles_free(&player[n]);
        free(player[n].board);
        free(player[n].marks);
        player[n].board = player[n].marks = nullptr;
    }
}

// Height of the falling piece in pixels, -1 when none falls; a new piece enters above the last.
static int piece_pos(const Player &p) {
    return p.state == st_falling ? p.piece_y * box_y_size + p.piece_yoff : -1;
}

CpuMatchResult cpu_match_run(const CpuMatch &m) {
    SavedGlobals saved;
    std::vector<unsigned char> background, palette;
    headless_setup(m, &background, &palette);
    CpuMatchResult r = {-1, 0, 0, {0, 0}, {0, 0}};
    srand(m.seed);
    gameover = endgame = pausemenu = paused = 0;
    game_init();
    cpu_game_start(m.seed);
    while (!gameover && r.turns < m.turn_limit && !(m.level_limit > 0 && level >= m.level_limit)) {
        for (int n = 0; n < players; n++) {
            const int before = piece_pos(player[n]);
            player_update(&player[n]);
            const int after = piece_pos(player[n]);
            if (after >= 0 && (before < 0 || after > before)) r.pieces[n]++;
        }
        if (player[0].dead || player[1].dead) gameover = 1;
        cpu_turns();
        r.turns++;
    }
    if (players == 2 && player[0].dead != player[1].dead) r.winner = player[0].dead ? 1 : 0;
    r.level = level;
    for (int n = 0; n < players; n++) r.score[n] = player[n].score;
    headless_free();
    gameover = 0;
    return r;
}
