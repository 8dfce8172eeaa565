// Match detection over rows, columns and diagonals, and the scoring of a settled turn.
#include <algorithm>
#include "game/game.h"

// Marks every line of three or more equal blocks along one scan line of n cells starting at
// (x, y) and stepping (dx, dy); answers whether it found any. A line longer than five (only
// possible in a column) is counted as a line of five.
static int scan_line(Player *p, int x, int y, int dx, int dy, int n) {
    if (n < 3) return 0;
    const int step = dy * board_x_size + dx;
    const int start = y * board_x_size + x;
    int found = 0;
    for (int i = 0; i < n;) {
        const unsigned char colour = p->board[start + i * step];
        int len = 1;
        if (colour)
            while (i + len < n && p->board[start + (i + len) * step] == colour) len++;
        if (len >= 3) {
            for (int k = i; k < i + len; k++) p->marks[start + k * step] = mark_line;
            p->runs[line_run_slot(len)] += 1;
            found = 1;
        }
        i += len;
    }
    return found;
}

int line_run_slot(int len) { return (len > 5 ? 5 : len) - 3; }

int32_t turn_points(int chain, const int32_t runs[3]) {
    const int32_t points = chain > 0 ? 1000 * chain : 0;
    return points + 500 * runs[0] + 1000 * runs[1] + 1500 * runs[2];
}

// The turn has settled: score the lines and the chain, and send the chain to the opponent.
static void turn_settle(Player *p) {
    p->state = st_rise_or_spawn;
    const int32_t old_score = p->score;
    p->rise_yoff = -1;
    if (players == 2 && p->chain > 0) player[1 - p->num].rises += p->chain;
    p->score += turn_points(p->chain, p->runs);
    if (players == 1 && p->score != old_score) status_field_refresh(1, p->score, 7, 8);  // the copy reaches one digit past the score
}

int player_checkexplosions(Player *p) {
    const int X = board_x_size, Y = board_y_size;
    int found = 0;
    for (int y = 0; y < Y; y++) found |= scan_line(p, 0, y, 1, 0, X);
    for (int x = 0; x < X; x++) found |= scan_line(p, x, 0, 0, 1, Y);
    for (int a = X - 1; a >= 1; a--) found |= scan_line(p, a, 0, 1, 1, std::min(Y, X - a));
    for (int r = 0; r < Y; r++) found |= scan_line(p, 0, r, 1, 1, std::min(Y - r, X));
    for (int a = X - 1; a >= 1; a--) found |= scan_line(p, a, Y - 1, 1, -1, std::min(Y, X - a));
    for (int r = Y - 1; r >= 0; r--) found |= scan_line(p, 0, r, 1, -1, std::min(r + 1, X));
    if (found) {
        p->blow_delay = static_cast<int>(framerate * 0.25f);
        p->state = st_blink;
        p->chain += 1;
    } else {
        turn_settle(p);
    }
    return found;
}
