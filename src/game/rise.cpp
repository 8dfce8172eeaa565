// The rise of a board by one row, with a new bottom row that completes no line.
#include <array>
#include <cassert>
#include "game/game.h"

struct Neighbour {
    int row, col;  // col relative to the centre column
};

// One cell of the new bottom row and the cells through which a line of three could pass it.
struct RiseCell {
    int col;
    std::array<Neighbour, 3> forbid;
};

// Filled in this order; a row-0 neighbour is a cell filled earlier in the same rise.
static constexpr std::array<RiseCell, 5> rise_cells = {{
    {0, {{{1, -1}, {1, 0}, {1, 1}}}},
    {-1, {{{1, -1}, {1, 0}, {0, 0}}}},
    {1, {{{1, 0}, {1, 1}, {0, 0}}}},
    {-2, {{{1, -2}, {1, -1}, {0, -1}}}},
    {2, {{{1, 1}, {1, 2}, {0, 1}}}},
}};

void player_rise(Player *p) {
    unsigned char *b = p->board;
    const int X = board_x_size;
    for (int r = board_y_size - 1; r >= 1; r--)
        for (int x = 0; x < X; x++) b[r * X + x] = b[(r - 1) * X + x];

    for (const RiseCell &rc : rise_cells) {
        std::array<bool, 256> forbidden{};
        for (const Neighbour &nb : rc.forbid) forbidden[b[nb.row * X + board_x_center + nb.col]] = true;
        int allowed = 0;
        for (int c = 1; c <= piecetypes; c++) allowed += !forbidden[c];
        assert(allowed > 0);  // three neighbours forbid at most three of four or more colours
        int k = randint(0, allowed);
        int colour = 1;
        for (; colour < piecetypes; colour++)
            if (!forbidden[colour] && k-- == 0) break;
        b[board_x_center + rc.col] = static_cast<unsigned char>(colour);
    }
}
