// Blowing matched blocks, the particles they burst into, and the one-player level advance.
#include <cassert>
#include <cstdlib>
#include "app/app.h"
#include "bg/bg.h"
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "sound/sound.h"
#include "util/global.h"

// player_blow empties the cells marked mark_line, and each emptied cell puts two particles on its
// player's linked list. That list owns its nodes: player_updateparticles frees them one by one as
// they expire, particles_free all at once. In a one-player game each emptied cell also lowers the
// shared blocksleft, which can change the level in the middle of the sweep, so the status fields
// are refreshed only after it.
static void particle_spawn(Player *p, int c, int r) {
    Particle *pt = static_cast<Particle *>(calloc_verify(1, sizeof(Particle)));
    pt->x = static_cast<float>(c * box_x_size);
    pt->y = static_cast<float>(r * box_y_size);
    // Uniform in [-maxdefspd, maxdefspd], in single precision; 0x1p-31f is 2^-31.
    pt->vx = static_cast<float>(rand()) * (maxdefspd + maxdefspd) * 0x1p-31f - maxdefspd;
    pt->vy = static_cast<float>(rand()) * (maxdefspd + maxdefspd) * 0x1p-31f - maxdefspd;
    pt->elapsed = 0;
    pt->frame = no_of_particle_frames - 1;
    pt->next = p->particles;
    p->particles = pt;
}

void particle_pair_spawn(Player *p, int c, int r) {
    particle_spawn(p, c, r);
    particle_spawn(p, c, r);
}

void particles_free(Player *p) {
    Particle *pt = p->particles;
    while (pt) {
        Particle *next = pt->next;
        free(pt);
        pt = next;
    }
    p->particles = nullptr;
}

// Reflects off the side walls until the particle lies inside the board.
static void particle_bounce(Particle *pt, int frame_w) {
    const float W = static_cast<float>(board_x_pix_size);
    const float w = static_cast<float>(frame_w);
    for (;;) {
        int changed = 0;
        // Testing the direction as well as the position turns back only a particle still heading
        // outwards. At x = -3 with vx = -50 it becomes x = 3, vx = 50.
        if (pt->vx < 0 && pt->x < 0) {
            pt->vx = -pt->vx;
            pt->x = -pt->x;
            changed = 1;
        }
        if (pt->vx > 0 && pt->x > W - w) {
            pt->vx = -pt->vx;
            // Equals 2 * (W - w) - x: with W - w = 90, x = 93 becomes 87. The loop then checks
            // both walls again, as a long step may overshoot the other one.
            pt->x = W - ((pt->x + w) - W) - w;
            changed = 1;
        }
        if (!changed) return;
    }
}

void player_updateparticles(Player *p) {
    const float dt = 1.0f / framerate;
    // link holds the address of the pointer that leads to pt, so unlinking the head needs no
    // special case. After a removal it stays put, since it already leads to the next particle.
    Particle **link = &p->particles;
    while (Particle *pt = *link) {
        pt->elapsed += dt;
        while (pt->frame >= 0 && pt->elapsed > particle_frame[pt->frame].time) {
            pt->frame -= 1;
            // The time left over is dropped, not carried into the next frame.
            pt->elapsed = 0;
        }
        // Below 0 there is no frame to index for the width, so an expired particle skips the
        // motion and is freed below.
        if (pt->frame >= 0) {
            pt->x += pt->vx * dt;
            particle_bounce(pt, particle_frame[pt->frame].bmp.w);
            pt->vy -= gravity * dt;
            pt->y += pt->vy * dt;
        }
        if (pt->y < 0 || pt->frame < 0) {
            *link = pt->next;
            free(pt);
        } else {
            link = &pt->next;
        }
    }
}

static void level_advance(void) {
    if (level <= 98) {
        level += 1;
    } else if (!gameover) {  // level 99 completed
        // The level stays at 99 here, and level_begin still runs to add its quota to blocksleft,
        // which the loop in player_blow waits for.
        gameover = 1;
        sound_fx(2);
    }
    bg_done();
    level_begin(level, 0);
    bg_init(level);
}

// Restores a status field from the game picture and prints its new value with at least
// `digits` digits; the changed screen area is `shown_digits` digits wide.
void status_field_refresh(int slot, int value, int digits, int shown_digits) {
    static const char zeros[] = "00000000";
    const int zmax = static_cast<int>(sizeof zeros) - 1;
    assert(digits >= 1 && digits <= zmax && shown_digits >= digits && shown_digits <= zmax);
    const int h = font[1].glyph_h;
    // zeros + zmax - digits is a string of exactly `digits` zeros: 2 gives zeros + 6, "00".
    v_drawscrarea(bmp_game[0].pixels, stat_x[slot], stat_y[slot], strpixlen(zeros + zmax - digits, 1), h);
    t_align = 0;
    v_printf(stat_x[slot], stat_y[slot], 1, "%0*d", digits, value);
    virt_cpyarea(stat_x[slot], stat_y[slot], strpixlen(zeros + zmax - shown_digits, 1), h);
}

void player_blow(Player *p) {
    const int old_level = level, old_blocksleft = blocksleft;
    int blown = 0;
    for (int y = 0; y < board_y_size; y++) {
        for (int x = 0; x < board_x_size; x++) {
            const int i = y * board_x_size + x;
            if (!p->marks[i]) continue;
            if (p->marks[i] == mark_line) {
                p->board[i] = 0;
                if (players == 1 && --blocksleft <= 0)
                    while (blocksleft <= 0) level_advance();
                particle_pair_spawn(p, x, y);
                blown = 1;
            }
            // Clears mark_fallen too, though only mark_line empties a cell.
            p->marks[i] = 0;
        }
    }
    if (players == 1) {
        if (level != old_level) status_field_refresh(3, level, 2, 2);
        if (blocksleft != old_blocksleft) status_field_refresh(5, blocksleft, 2, 2);
    }
    if (blown) sound_fx(0);
}
