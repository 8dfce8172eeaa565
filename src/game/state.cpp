// Player records, game-wide state, game set-up and new pieces.
#include "game/game.h"

Player player[2];
int board_x_size = 5, board_y_size = 13, board_x_center = 2;
int box_x_size, box_y_size;
int board_left[3], board_top[3], board_bottom[3];
int board_x_pix_size, board_y_pix_size;
int players = 1, piecetypes = 5, startinglevel = 1, level, blocksleft;
float framerate = 50.0f, piece_spd, piece_spd_drop, fall_spd, rise_spd, gboomdelay;
int lnumframes, bgnumframes, dispframenum;
int paused, gameover, endgame, pausemenu, turndone;
int p_curframe[6];
float p_timeleft[6];

int game_init(void) { return 1; }
void level_speeds_set(int) {}
void piece_new(Player *) {}
int piece_fits(Player *, int, int) { return 0; }
int randint(int lo, int) { return lo; }
int board_slot(const Player *p) { return players == 1 ? 2 : p->num; }
void player_update(Player *) {}
int player_checkexplosions(Player *) { return 0; }
void player_blow(Player *) {}
void player_updateparticles(Player *) {}
void particle_pair_spawn(Player *, int, int) {}
void particles_free(Player *) {}
void player_rise(Player *) {}
