// Game play: player records, the rules of a turn, board drawing and the game loop.
#pragma once
#include <cstdint>
#include "game/well.h"
#include "util/config_values.h"

// The turn machine's states.
enum TurnState {
    st_falling = 0,
    st_detect = 1,
    st_blink = 2,
    st_collapse = 3,
    st_collapse_anim = 4,
    st_rise_or_spawn = 5,
    st_rise_anim = 6,
};

// Cell marks: a block in a line about to blow, and a block that just fell one row.
enum CellMark { mark_none = 0, mark_line = 1, mark_fallen = 2 };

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
    int32_t state;  // a TurnState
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

// Game-wide state.
extern int players, level, blocksleft;
extern float framerate, piece_spd, piece_spd_drop, fall_spd, rise_spd, gboomdelay;
extern int lnumframes, bgnumframes, dispframenum;
extern int paused, gameover, endgame, pausemenu, turndone;
extern int p_curframe[6];
extern float p_timeleft[6];

// Records and pieces.
int game_init(void);
void level_speeds_set(int lvl);  // piece_spd and piece_spd_drop for a level reached in play
void level_begin(int lvl, int at_start);  // adds the level's quota; its speeds and banner/background timers
void piece_new(Player *p);
int piece_fits(Player *p, int x, int y);
int board_slot(const Player *p);  // layout slot of a player's board

// The turn machine and what it calls.
void player_update(Player *p);
int player_checkexplosions(Player *p);
// Scoring: the slot of p->runs a line of len blocks counts in (longer than five counts as five), and
// the points of a settled turn for its chain and its lines of three, four and five.
int line_run_slot(int len);
int32_t turn_points(int chain, const int32_t runs[3]);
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
void status_field_refresh(int slot, int value, int digits, int shown_digits);

// What a player's keys do to the falling piece: moves and colour cycles act on a press, drop while held.
enum PlayerAction { act_left, act_right, act_cycle_up, act_cycle_down, act_drop, act_count };
void player_action(Player *p, int action, int pressed);

// The two-player match chosen from the menu: one game after another while the players ask for
// another at the result; the wins are kept until they go back to the menu.
extern int match_on;       // a match is being played
extern int match_wins[2];  // the games each player has won in it
extern int rematch;        // asked for at a two-player result: the next game of the match follows
void match_play(void);
void match_count_result(void);  // at the end of a game: the winner's win
void match_score_draw(int present);  // "2 : 1" between the wells during a match
void result_hint_draw(int present);  // the line under a finished game that says how to leave it

// A match with a player on another machine (netgame.cpp). The loop asks netgame_turn_begin
// before a turn (0: the match is over), and after the rules hands both players' records of the
// turn to netgame_turn_inputs and this machine's keys, gathered meanwhile, to netgame_turn_done.
struct NetSession;
struct NetStats {
    uint32_t turns, long_stalls, longest_stall_ms, bytes_sent;
    int delay;
};
extern NetStats net_stats;     // of the last match
extern int net_games_limit;    // +games: games the computer plays before it leaves; 0: one
void netgame_match(NetSession *s, int computer);  // computer: the strength at this machine's keys, or cpu_none
int netgame_active(void);
int netgame_local(void);       // the player at this machine's keys
int netgame_capture(Player *p, int action, int pressed);  // 1: the action goes into the record
int netgame_moves_pending(int player);  // left (-1) and right (+1) presses still on their way
int netgame_key(int key);      // 1 when a game key was taken by the network game
int netgame_turn_begin(void);
void netgame_turn_inputs(void);
void netgame_turn_done(void);
const char *netgame_result_line(void);  // what the result strip says instead of its hint; null: the hint
uint32_t net_clock_ms(void);
void bottom_line_draw(const char *text, int present);  // the strip under the wells

// The game loop and its key handling.
int game(void);
void key_handler(int key, int pressed);
void game_redraw(void);
int global_key_hnd(int key, int modifiers, int pressed);
