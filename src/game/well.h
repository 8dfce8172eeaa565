// The well's geometry and the screen layout of the boards, and the rules' random numbers.
#pragma once

// Slot 2: one player; slots 0 and 1: two players.
extern int board_x_size, board_y_size, board_x_center;
extern int box_x_size, box_y_size;
extern int board_left[3], board_top[3], board_bottom[3];
extern int board_x_pix_size, board_y_pix_size;

int randint(int lo, int span);
int randint_scale(int r, int lo, int span);  // randint's arithmetic for one rand() value r (span >= 0)
