// Drawing of the wells, the next-piece previews and the one-player status.
#include "game/game.h"

void board_draw(Player *, int, int) {}
void piece_drawnext(Player *, int) {}
void game_statistics_draw(void) {}
void box_draw(int, int, int) {}
