// A player's turn: particles, the topped-out clearing and the seven-state turn machine.
#include <cassert>
#include <cstring>
#include "game/game.h"
#include "sound/sound.h"

// Subtracts a speed from a fractional accumulator and moves whole pixels into the offset.
static void sub_pixel_step(float *acc, int32_t *off, float speed) {
    *acc -= speed;
    while (*acc < 0) {
        *off -= 1;
        *acc += 1.0f;
    }
}

static unsigned char *cell(unsigned char *grid, int x, int y) { return grid + y * board_x_size + x; }

// A dead board loses its visible rows from the top down, one every gboomdelay seconds.
static void death_clearing(Player *p) {
    p->death_timer -= 1.0f / framerate;
    while (p->death_timer < 0 && p->death_row >= 0) {
        int r = p->death_row--;
        for (int x = 0; x < board_x_size; x++) {
            if (!*cell(p->board, x, r)) continue;
            particle_pair_spawn(p, x, r);
            *cell(p->board, x, r) = 0;
            *cell(p->marks, x, r) = 0;
        }
        p->death_timer += gboomdelay;
    }
}

static void piece_land(Player *p) {
    if (p->piece_y + 2 >= board_y_size) p->dead = 1;
    for (int k = 0; k < 3; k++) *cell(p->board, p->piece_x, p->piece_y + k) = p->blocks[k];
    p->state = st_detect;
    p->chain = -1;
    p->runs[0] = p->runs[1] = p->runs[2] = 0;
    sound_fx(1);
}

static void state_falling(Player *p) {
    if (!gameover) sub_pixel_step(&p->piece_yacc, &p->piece_yoff, p->drop ? piece_spd_drop : piece_spd);
    while (p->piece_yoff < 0) {
        if (!piece_fits(p, p->piece_x, p->piece_y - 1)) {
            piece_land(p);
            return;  // detection follows in this turn
        }
        p->piece_y -= 1;
        p->piece_yoff += box_y_size;
    }
    turndone = 1;
}

static void state_blink(Player *p) {
    if (--p->blow_delay < 0) {
        player_blow(p);
        p->state = st_collapse;
        p->fall_yoff = box_y_size - 1;
    }
    turndone = 1;
}

// Every block above a gap moves down one row; bottom-up order lets whole columns move at once.
static void state_collapse(Player *p) {
    int moved = 0;
    for (int y = 1; y < board_y_size; y++) {
        for (int x = 0; x < board_x_size; x++) {
            unsigned char *c = cell(p->board, x, y);
            unsigned char *below = c - board_x_size;
            if (!*c || *below) continue;
            *below = *c;
            *c = 0;
            *cell(p->marks, x, y - 1) = mark_fallen;
            moved = 1;
        }
    }
    p->state = moved ? st_collapse_anim : st_detect;
}

static void state_collapse_anim(Player *p) {
    sub_pixel_step(&p->fall_yacc, &p->fall_yoff, fall_spd);
    if (p->fall_yoff <= 0) {
        p->state = st_collapse;
        p->fall_yoff += box_y_size;
        memset(p->marks, 0, static_cast<size_t>(board_x_size) * board_y_size);
    }
    turndone = 1;
}

static void state_rise_or_spawn(Player *p) {
    if (p->rises > 0) {
        player_rise(p);
        p->rise_yoff += box_y_size;
        p->rise_yacc = 1.0f;
        p->rises -= 1;
        p->state = st_rise_anim;
    } else {
        p->state = st_falling;
        piece_new(p);
    }
}

static void state_rise_anim(Player *p) {
    sub_pixel_step(&p->rise_yacc, &p->rise_yoff, rise_spd);
    if (p->rise_yoff <= 0) p->state = st_rise_or_spawn;
    turndone = 1;
}

void player_update(Player *p) {
    player_updateparticles(p);
    if (p->dead && p->death_row >= 0) death_clearing(p);
    do {
        turndone = 0;
        switch (p->state) {
        case st_falling: state_falling(p); break;
        case st_detect: player_checkexplosions(p); break;
        case st_blink: state_blink(p); break;
        case st_collapse: state_collapse(p); break;
        case st_collapse_anim: state_collapse_anim(p); break;
        case st_rise_or_spawn: state_rise_or_spawn(p); break;
        case st_rise_anim: state_rise_anim(p); break;
        default:  // not a state of the machine: wait rather than spin
            assert(!"turn machine in an unknown state");
            turndone = 1;
            break;
        }
    } while (!turndone);
}
