// Game set-up, level speeds, new pieces, the fit test and the game's random integers.
#include <cmath>
#include <cstring>
#include "rules_fixture.h"

namespace {

using StateRules = Rules;

// The colour a rand() value gives for randint(1, types), worked out in exact arithmetic.
int colour_of(int r, int types) { return 1 + static_cast<int>(std::floor(r * double(types) / 2147483648.0)); }

uint32_t bits(float f) {
    uint32_t u;
    memcpy(&u, &f, sizeof u);
    return u;
}

// The float closest to an exact quotient; the doubles here hold the quotients' operands exactly
// and round the quotient far finer than a float does.
float nearest_float(double exact) { return static_cast<float>(exact); }

TEST_F(StateRules, GameInitForStartingLevels) {
    struct Case {
        int start, seconds, quota;
    } cases[] = {{1, 10, 40}, {2, 7, 45}, {10, 2, 85}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        startinglevel = c.start;
        paused = 1;
        dispframenum = 99;
        start();
        EXPECT_EQ(level, c.start);
        EXPECT_EQ(paused, 0);
        EXPECT_EQ(dispframenum, 0);
        EXPECT_FLOAT_EQ(gboomdelay, 0.1f);
        EXPECT_EQ(board_x_pix_size, 80);
        EXPECT_EQ(board_y_pix_size, 208);
        for (int i = 0; i < 3; i++) EXPECT_EQ(board_bottom[i], board_top[i] + 16 * 12);
        EXPECT_FLOAT_EQ(fall_spd, 13 * 16 / 100.0f);
        EXPECT_FLOAT_EQ(rise_spd, 13 * 16 / 100.0f);
        EXPECT_EQ(bits(piece_spd), bits(nearest_float(208.0 / (c.seconds * 50.0))));
        EXPECT_EQ(bits(piece_spd_drop), bits(nearest_float(13 * 16 * 1.25 / 50.0)));
        EXPECT_EQ(blocksleft, c.quota);
        EXPECT_EQ(lnumframes, 150);
        EXPECT_EQ(bgnumframes, 100);
        finish();
    }
}

// A game starts with the speeds rounded once from the well's height: H / (T x F) and
// 1.25 x H / F. Rounding 1 / (T x F) or 1 / F first puts the last bit off for most block
// heights, and a falling piece then ends a pixel off after a few hundred turns.
TEST_F(StateRules, StartingSpeedsAreTheWellHeightDividedOnceForEveryBlockHeight) {
    const int heights[] = {10, 12, 16, 20, 24};
    struct Level {
        int start, seconds;
    } levels[] = {{1, 10}, {2, 7}, {3, 6}, {4, 5}, {5, 4}, {6, 3}, {9, 2}, {10, 2}};
    background.assign(5 * 16 * 13 * 24, 0);  // the tallest well's background
    bground = background.data();
    for (int box : heights) {
        for (const Level &l : levels) {
            SCOPED_TRACE(testing::Message() << box << "-pixel blocks, level " << l.start);
            box_y_size = box;
            startinglevel = l.start;
            start();
            const double h = 13.0 * box;
            EXPECT_EQ(bits(piece_spd), bits(nearest_float(h / (l.seconds * 50.0)))) << piece_spd;
            EXPECT_EQ(bits(piece_spd_drop), bits(nearest_float(1.25 * h / 50.0))) << piece_spd_drop;
            finish();
        }
    }
}

TEST_F(StateRules, TwentyFourPixelBlocksStartWithTheDropSpeedNearestSevenPointEight) {
    box_y_size = 24;
    background.assign(5 * 16 * 13 * 24, 0);
    bground = background.data();
    start();
    EXPECT_EQ(bits(piece_spd_drop), bits(7.8f)) << piece_spd_drop;  // not 7.79999971
}

TEST_F(StateRules, EveryRecordStartsWithAFreshWellAndAPieceAtTheTop) {
    for (Player &p : player) {  // leftovers of an earlier game
        p.score = 1234;
        p.state = st_collapse_anim;
        p.chain = 3;
        p.rises = 2;
        p.dead = 1;
        p.runs[1] = 5;
    }
    start();
    for (int n = 0; n < 2; n++) {
        SCOPED_TRACE(n);
        Player &p = player[n];
        EXPECT_EQ(p.num, n);
        EXPECT_EQ(p.score, 0);
        EXPECT_EQ(p.state, 0);
        EXPECT_EQ(p.chain, -1);
        EXPECT_EQ(p.rise_yoff, -1);
        EXPECT_EQ(p.fall_yoff, -1);
        EXPECT_EQ(p.blow_delay, -1);
        EXPECT_EQ(p.rises, 0);
        EXPECT_EQ(p.runs[0] + p.runs[1] + p.runs[2], 0);
        EXPECT_EQ(p.dead, 0);
        EXPECT_EQ(p.drop, 0);
        EXPECT_EQ(p.death_row, 12);
        EXPECT_FLOAT_EQ(p.death_timer, 0.1f);
        EXPECT_EQ(p.particles, nullptr);
        EXPECT_EQ(p.piece_x, 2);
        EXPECT_EQ(p.piece_y, 12);
        EXPECT_EQ(p.piece_yoff, 16);
        EXPECT_EQ(p.piece_yacc, 0.0f);
        for (int i = 0; i < 5 * 16; i++) {
            ASSERT_EQ(p.board[i], 0) << i;
            ASSERT_EQ(p.marks[i], 0) << i;
        }
    }
}

TEST_F(StateRules, OnePlayerGameClearsTheSecondRecordsDeadFlag) {
    player[1].dead = 1;
    players = 1;
    start();
    EXPECT_EQ(player[1].dead, 0);
    EXPECT_EQ(player[1].board, nullptr);  // the second record takes no part
}

// Player 0 draws twice, then player 1: three numbers per draw, lowest block first.
TEST_F(StateRules, PiecesComeFromTheRandomStreamInOrder) {
    start(4242);
    srand(4242);
    int r[12];
    for (int &v : r) v = rand();
    for (int n = 0; n < 2; n++) {
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(player[n].blocks[k], colour_of(r[6 * n + k], 5)) << n << k;
            EXPECT_EQ(player[n].next[k], colour_of(r[6 * n + 3 + k], 5)) << n << k;
        }
    }
    piece_new(&player[0]);  // the next piece moves down and three more numbers are drawn
    for (int k = 0; k < 3; k++) EXPECT_EQ(player[0].blocks[k], colour_of(r[3 + k], 5));
}

TEST_F(StateRules, ColoursStayWithinTheDifficulty) {
    piecetypes = 4;
    start(7);
    int seen[8] = {};
    for (int i = 0; i < 500; i++) {
        piece_new(&player[0]);
        for (unsigned char c : player[0].next) seen[c]++;
    }
    EXPECT_EQ(seen[0] + seen[5] + seen[6] + seen[7], 0);
    for (int c = 1; c <= 4; c++) EXPECT_GT(seen[c], 250) << c;
}

TEST_F(StateRules, LevelSpeedRule) {
    start();
    // Whole seconds for the well's height, by level; from 29 on the game keeps one second.
    auto seconds = [](int lvl) {
        if (lvl == 1) return 10;
        if (lvl == 2) return 7;
        if (lvl == 3) return 6;
        if (lvl == 4) return 5;
        if (lvl == 5) return 4;
        if (lvl <= 8) return 3;
        if (lvl <= 13) return 2;
        return 1;
    };
    for (int lvl = 1; lvl <= 99; lvl++) {
        SCOPED_TRACE(lvl);
        level_speeds_set(lvl);
        EXPECT_FLOAT_EQ(piece_spd, 208.0f / (seconds(lvl) * 50.0f));
        EXPECT_FLOAT_EQ(piece_spd_drop, 5.2f);
        ASSERT_TRUE(std::isfinite(piece_spd));
        // Neither speed may carry a piece through a whole row in one turn.
        EXPECT_LT(std::ceil(piece_spd), box_y_size);
        EXPECT_LT(std::ceil(piece_spd_drop), box_y_size);
    }
}

TEST_F(StateRules, NewPieceThatDoesNotFitTopsOut) {
    start();
    for (int y : {12, 13, 14}) {
        SCOPED_TRACE(y);
        player[0].dead = 0;
        at(player[0], 2, y) = 3;
        piece_new(&player[0]);
        EXPECT_EQ(player[0].dead, 1);
        EXPECT_EQ(player[0].piece_y, 12);  // the piece stays where it is
        at(player[0], 2, y) = 0;
    }
    player[0].dead = 0;
    at(player[0], 1, 12) = 3;  // a neighbouring column does not matter
    piece_new(&player[0]);
    EXPECT_EQ(player[0].dead, 0);
}

TEST_F(StateRules, PieceFits) {
    start();
    Player &p = player[0];
    fill(p, {"1....", ".....", ".....", "...2."});
    at(p, 4, 14) = 5;  // hidden row
    struct Case {
        int x, y, fits;
    } cases[] = {
        {1, 0, 1},  {0, 0, 0}, {0, 1, 1},  {3, 0, 1},  {3, 1, 0}, {3, 2, 0}, {3, 3, 0}, {3, 4, 1},
        {2, -1, 0}, {2, 12, 1}, {4, 12, 0}, {4, 11, 1}, {-1, 5, 0}, {5, 5, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(piece_fits(&p, c.x, c.y) != 0, c.fits != 0) << c.x << "," << c.y;
}

TEST(RandInt, ScalesOneRandValueIntoTheRange) {
    struct Case {
        int r, lo, span, want;
    } cases[] = {
        {0, 1, 5, 1},
        {2147483647, 1, 5, 5},  // in single precision this came out as 6
        {2147483647, 0, 6, 5},
        {2147483647 - 64, 1, 4, 4},
        {2147483647, 3, 1, 3},
        {1073741823, 0, 2, 0},
        {1073741824, 0, 2, 1},
        {858993459, 0, 5, 1},  // 858993459 * 5 = 2^32 - 1: just below a step
        {858993460, 0, 5, 2},
        {429496729, 7, 5, 7},
        {429496730, 7, 5, 8},
    };
    for (const Case &c : cases) EXPECT_EQ(randint_scale(c.r, c.lo, c.span), c.want) << c.r << " " << c.span;
}

TEST(RandInt, TakesExactlyOneRandValue) {
    srand(99);
    int a = randint(1, 5);
    int after = rand();
    srand(99);
    int r = rand();
    EXPECT_EQ(a, randint_scale(r, 1, 5));
    EXPECT_EQ(after, rand());
    for (int i = 0; i < 1000; i++) ASSERT_EQ(randint(3, 1), 3);
    for (int i = 0; i < 1000; i++) {
        int v = randint(-2, 6);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
    }
}

}  // namespace
