// The rise of a board: the lift, the new bottom row and its random numbers.
#include <random>
#include "rules_fixture.h"

namespace {

using RiseRules = Rules;

unsigned char cell_at(const Player &p, int x, int y) { return p.board[y * board_x_size + x]; }

// Any line of three equal blocks in a row, column or diagonal with a cell in row `row`.
bool line_through_row(Player &p, int row) {
    const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (int y = 0; y < board_y_size; y++)
        for (int x = 0; x < board_x_size; x++)
            for (const auto &d : dirs) {
                int cx[3], cy[3];
                bool inside = true, touches = false;
                for (int i = 0; i < 3; i++) {
                    cx[i] = x + i * d[0];
                    cy[i] = y + i * d[1];
                    inside &= cx[i] >= 0 && cx[i] < board_x_size && cy[i] >= 0 && cy[i] < board_y_size;
                    touches |= cy[i] == row;
                }
                if (!inside || !touches) continue;
                unsigned char c = cell_at(p, cx[0], cy[0]);
                if (c && cell_at(p, cx[1], cy[1]) == c && cell_at(p, cx[2], cy[2]) == c) return true;
            }
    return false;
}

TEST_F(RiseRules, NewRowNeverCompletesALine) {
    start();
    Player &p = player[0];
    std::mt19937 gen(12345);
    for (int round = 0; round < 600; round++) {
        SCOPED_TRACE(round);
        piecetypes = 4 + round % 3;
        memset(p.board, 0, 5 * 16);
        memset(p.marks, 0, 5 * 16);
        // Columns of random heights and colours (lines elsewhere do not matter).
        for (int x = 0; x < 5; x++) {
            int h = static_cast<int>(gen() % 8);
            for (int y = 0; y < h; y++) at(p, x, y) = static_cast<unsigned char>(1 + gen() % piecetypes);
        }
        std::vector<unsigned char> before(p.board, p.board + 5 * 16);
        srand(round);
        player_rise(&p);
        const int next = rand();
        srand(round);
        for (int i = 0; i < 5; i++) rand();
        ASSERT_EQ(next, rand()) << "five random numbers per rise";
        ASSERT_FALSE(line_through_row(p, 0));
        for (int x = 0; x < 5; x++) {
            ASSERT_GE(at(p, x, 0), 1);
            ASSERT_LE(at(p, x, 0), piecetypes);
            for (int y = 1; y < 13; y++) ASSERT_EQ(at(p, x, y), before[(y - 1) * 5 + x]);
            for (int y = 13; y < 16; y++) ASSERT_EQ(at(p, x, y), before[y * 5 + x]);  // hidden rows
        }
    }
}

TEST_F(RiseRules, FullyConstrainedRow) {
    piecetypes = 4;
    start();
    Player &p = player[0];
    // Each cell of the new row has exactly three colours forbidden, so every choice is forced.
    fill(p, {"21232"});
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        srand(seed);
        player_rise(&p);
        EXPECT_EQ(picture_of(p), (std::vector<std::string>{"43414", "21232"}));
        fill(p, {"21232", "....."});
    }
}

TEST_F(RiseRules, AColumnUnderThreeColoursTakesTheFourth) {
    piecetypes = 4;
    start();
    Player &p = player[0];
    for (unsigned seed = 0; seed < 50; seed++) {
        fill(p, {".312.", "....."});
        srand(seed);
        player_rise(&p);
        EXPECT_EQ(at(p, 2, 0), 4);
    }
}

// Cells are filled in the order 2, 1, 3, 0, 4, each with its own rand() value.
TEST_F(RiseRules, CellsTakeTheirRandomNumbersInOrder) {
    start();
    Player &p = player[0];
    for (unsigned seed = 0; seed < 40; seed++) {
        SCOPED_TRACE(seed);
        memset(p.board, 0, 5 * 16);
        srand(seed);
        player_rise(&p);
        srand(seed);
        int r[5];
        for (int &v : r) v = rand();
        // On an empty board column 2 chooses among all five colours.
        EXPECT_EQ(at(p, 2, 0), randint_scale(r[0], 1, 5));
        // Column 1 among the four left by column 2, counted upward.
        int k = randint_scale(r[1], 0, 4);
        int want = 1;
        for (; want <= 5; want++)
            if (want != at(p, 2, 0) && k-- == 0) break;
        EXPECT_EQ(at(p, 1, 0), want);
        EXPECT_NE(at(p, 3, 0), at(p, 2, 0));
        EXPECT_NE(at(p, 0, 0), at(p, 1, 0));
        EXPECT_NE(at(p, 4, 0), at(p, 3, 0));
    }
}

TEST_F(RiseRules, TopRowIsLostAndMarksStay) {
    start();
    Player &p = player[0];
    at(p, 0, 12) = 3;
    at(p, 1, 11) = 2;
    at(p, 4, 13) = 1;
    mark(p, 3, 5) = 1;
    mark(p, 0, 0) = 2;
    player_rise(&p);
    EXPECT_EQ(at(p, 0, 12), 0);
    EXPECT_EQ(at(p, 1, 12), 2);
    EXPECT_EQ(at(p, 4, 13), 1);
    EXPECT_EQ(p.dead, 0);
    EXPECT_EQ(mark(p, 3, 5), 1);
    EXPECT_EQ(mark(p, 0, 0), 2);
    EXPECT_EQ(mark(p, 3, 6), 0);
}

TEST_F(RiseRules, SecondRiseBuildsOnTheFirst) {
    start();
    Player &p = player[0];
    for (unsigned seed = 0; seed < 200; seed++) {
        memset(p.board, 0, 5 * 16);
        srand(seed);
        player_rise(&p);
        std::string first;
        for (int x = 0; x < 5; x++) first += char('0' + at(p, x, 0));
        player_rise(&p);
        std::vector<std::string> now = picture_of(p);
        ASSERT_EQ(now.size(), 2u);
        ASSERT_EQ(now[1], first);
        ASSERT_FALSE(line_through_row(p, 0)) << seed;
    }
}

}  // namespace
