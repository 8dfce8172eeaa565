// The two-player match: games played one after another, and the wins of each player since the
// players chose the two-player game in the menu.
#include "game/game.h"

int match_on;
int match_wins[2];
int rematch;

void match_play(void) {
    match_wins[0] = match_wins[1] = 0;
    match_on = 1;
    do {
        rematch = 0;
        game();
    } while (rematch && !quit);
    match_on = rematch = 0;
}

void match_count_result(void) {
    if (!match_on || players != 2) return;
    if (player[0].dead && player[1].dead) return;  // a tie gives no one a win
    match_wins[player[0].dead ? 1 : 0] += 1;
}
