// Game play: player records, the rules of a turn, board drawing and the game loop.
#pragma once
#include <cstdint>

struct Particle {
    float x;        // left edge, pixels from the board's left edge
    float y;        // top edge, pixels above the board's bottom edge (up is positive)
    float vx, vy;   // pixels per second
    float elapsed;  // seconds spent on the current frame
    int frame;      // index into particle_frame, counts down; dead below 0
    Particle *next;
};

struct Player {
    int32_t num;
    int32_t score;
    unsigned char *board;  // board_x_size * (board_y_size + 5) cells, row 0 at the bottom
    unsigned char *marks;
    int32_t piece_x, piece_y, piece_yoff;
    float piece_yacc;
    int32_t drop;
    unsigned char blocks[3];  // falling piece, index 0 the lowest block
    unsigned char next[3];
    int32_t blow_delay;
    int32_t fall_yoff;
    int32_t rise_yoff;
    int32_t state;  // turn machine state 0..6
    float fall_yacc;
    float rise_yacc;
    int32_t rises;
    int32_t runs[3];  // lines of 3, 4 and 5 since the landing
    int32_t chain;
    int32_t dead;
    int32_t death_row;
    float death_timer;
    Particle *particles;
};

extern Player player[2];

// Well geometry and screen layout of the boards (slot 2: one player; slots 0 and 1: two players).
extern int board_x_size, board_y_size, board_x_center;
extern int box_x_size, box_y_size;
extern int board_left[3], board_top[3], board_bottom[3];
extern int board_x_pix_size, board_y_pix_size;

// Game-wide state.
extern int players, piecetypes, startinglevel, level, blocksleft;
extern float framerate, piece_spd, piece_spd_drop, fall_spd, rise_spd, gboomdelay;
extern int lnumframes, bgnumframes, dispframenum;
extern int paused, gameover, endgame, pausemenu, turndone;
extern int p_curframe[6];
extern float p_timeleft[6];

// Program-wide settings and requests.
extern int key_quit, immedstart, first_execution, quit;
extern int setn, dbackground, showintro;
extern int key_left[2], key_right[2], key_drop[2], key_shift_up[2], key_shift_down[2];

// Records and pieces.
int game_init(void);
void level_speeds_set(int lvl);  // piece_spd and piece_spd_drop for a level
void piece_new(Player *p);
int piece_fits(Player *p, int x, int y);
int randint(int lo, int span);
int randint_scale(int r, int lo, int span);  // randint's arithmetic for one rand() value r (span >= 0)
int board_slot(const Player *p);  // layout slot of a player's board

// The turn machine and what it calls.
void player_update(Player *p);
int player_checkexplosions(Player *p);
void player_blow(Player *p);
void player_updateparticles(Player *p);
void particle_pair_spawn(Player *p, int c, int r);
void particles_free(Player *p);
void player_rise(Player *p);

// Drawing of wells, previews and status.
void board_draw(Player *p, int hide_contents, int present);
void piece_drawnext(Player *p, int force);
void game_statistics_draw(void);
void box_draw(int x, int y, int colour);

// The game loop and its key handling.
int game(void);
void key_handler(int key, int pressed);
void game_redraw(void);
int global_key_hnd(int key, int modifiers, int pressed);
