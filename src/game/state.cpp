// Player records, game-wide state, game set-up, new pieces and the game's random numbers.
#include <cassert>
#include <cstdlib>
#include <cstring>
#include "bg/bg.h"
#include "game/game.h"
#include "util/global.h"
#include "util/timer.h"

Player player[2];
int board_x_size = 5, board_y_size = 13, board_x_center = 2;
int box_x_size, box_y_size;
int board_left[3], board_top[3], board_bottom[3];
int board_x_pix_size, board_y_pix_size;
int players = 1, level, blocksleft;
float framerate = 50.0f, piece_spd, piece_spd_drop, fall_spd, rise_spd, gboomdelay;
int lnumframes, bgnumframes, dispframenum;
int paused, gameover, endgame, pausemenu, turndone;
int p_curframe[6];
float p_timeleft[6];

// Whole seconds a piece takes to fall the height of the well. From level 29 on the rule's
// quotient is 0; those levels keep level 28's one second, so a piece still never falls a
// whole row in one turn, not even with the drop key.
static int level_fall_seconds(int lvl) {
    assert(lvl >= 1);
    int t = 30 / (lvl + 2);
    return t < 1 ? 1 : t;
}

// A drop speed below the normal fall would slow the piece down; it never is.
static void drop_speed_floor(void) {
    if (piece_spd > piece_spd_drop) piece_spd_drop = piece_spd;
}

// The speeds a game starts with: H / (T x F) and 1.25 x H / F, rounded once each.
static void start_speeds_set(int lvl) {
    const float h = static_cast<float>(board_y_pix_size);
    piece_spd = h / (static_cast<float>(level_fall_seconds(lvl)) * framerate);
    piece_spd_drop = 1.25f * h / framerate;
    drop_speed_floor();
}

// The speeds of a level reached in play: H x (1 / (T x F)) and H x (1 / F) x 1.25. Their
// last bit can differ from the starting form's, and the game has always moved that way.
void level_speeds_set(int lvl) {
    const float h = static_cast<float>(board_y_pix_size);
    piece_spd = h * (1.0f / (static_cast<float>(level_fall_seconds(lvl)) * framerate));
    piece_spd_drop = h * (1.0f / framerate) * 1.25f;
    drop_speed_floor();
}

void level_begin(int lvl, int at_start) {
    blocksleft += lvl * 5 + 35;
    if (at_start)
        start_speeds_set(lvl);
    else
        level_speeds_set(lvl);
    lnumframes = static_cast<int>(framerate * 3);
    bgnumframes = static_cast<int>(framerate + framerate);
}

static void player_reset(Player *p, int n) {
    size_t cells = static_cast<size_t>(board_x_size) * (board_y_size + 5);
    size_t used = static_cast<size_t>(board_x_size) * (board_y_size + 3);
    p->num = n;
    p->score = 0;
    p->board = static_cast<unsigned char *>(malloc_verify(cells));
    p->marks = static_cast<unsigned char *>(malloc_verify(cells));
    memset(p->board, 0, used);
    memset(p->marks, 0, used);
    p->drop = 0;
    p->blow_delay = -1;
    p->fall_yoff = -1;
    p->rise_yoff = -1;
    p->state = st_falling;
    p->fall_yacc = 0;
    p->rise_yacc = 0;
    p->rises = 0;
    p->runs[0] = p->runs[1] = p->runs[2] = 0;
    p->chain = -1;
    p->dead = 0;
    p->death_row = board_y_size - 1;
    p->death_timer = gboomdelay;
    p->particles = nullptr;
}

int game_init(void) {
    gboomdelay = 0.1f;
    level = startinglevel;
    paused = 0;
    for (int i = 0; i < 3; i++) board_bottom[i] = board_top[i] + box_y_size * (board_y_size - 1);
    board_x_pix_size = board_x_size * box_x_size;
    board_y_pix_size = board_y_size * box_y_size;
    float v = static_cast<float>(board_y_pix_size) / framerate;
    fall_spd = rise_spd = 0.5f * v;
    dispframenum = 0;
    blocksleft = 0;
    level_begin(level, 1);
    player[1].dead = 0;
    for (int n = 0; n < players; n++) player_reset(&player[n], n);
    for (int n = 0; n < players; n++) {
        piece_new(&player[n]);  // only fills next; the falling piece it sets is replaced at once
        piece_new(&player[n]);
    }
    bg_init(level);
    time_init();
    return 1;
}

void piece_new(Player *p) {
    assert(piecetypes >= 1 && piecetypes <= 6);
    for (int k = 0; k < 3; k++) {
        p->blocks[k] = p->next[k];
        p->next[k] = static_cast<unsigned char>(randint(1, piecetypes));
    }
    p->piece_y = board_y_size - 1;
    p->piece_yoff = box_y_size;
    p->piece_x = board_x_center;
    p->piece_yacc = 0;
    if (!piece_fits(p, p->piece_x, p->piece_y)) p->dead = 1;
    if (!gameover) piece_drawnext(p, 1);
}

int piece_fits(Player *p, int x, int y) {
    if (y < 0 || y + 2 >= board_y_size + 5 || x < 0 || x >= board_x_size) return 0;
    const unsigned char *cell = p->board + y * board_x_size + x;
    return !cell[0] && !cell[board_x_size] && !cell[2 * board_x_size];
}

// lo + floor(r * span / 2^31), exact in 64 bits: single precision would round the largest
// rand() values up to 2^31 and give lo + span itself.
int randint_scale(int r, int lo, int span) {
    assert(r >= 0 && span >= 0);
    return lo + static_cast<int>((static_cast<int64_t>(r) * span) >> 31);
}

int randint(int lo, int span) { return randint_scale(rand(), lo, span); }

int board_slot(const Player *p) {
    assert(players == 1 || players == 2);
    assert(p->num == 0 || p->num == 1);
    return players == 1 ? 2 : p->num;
}
