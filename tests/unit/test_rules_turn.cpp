// The turn machine driven turn by turn: falls, landings, matches, blows, collapses, chains,
// rises and top-outs.
#include <cmath>
#include "rules_fixture.h"

namespace {

using TurnRules = Rules;

int colour_of(int r, int types) { return 1 + static_cast<int>(std::floor(r * double(types) / 2147483648.0)); }

bool marks_clear(Player &p) {
    for (int i = 0; i < board_x_size * board_y_size; i++)
        if (p.marks[i]) return false;
    return true;
}

TEST_F(TurnRules, LandingWithoutAMatchSpawnsTheNextPieceInTheSameTurn) {
    start();
    Player &p = player[0];
    about_to_land(p, 2, 0, 1, 2, 3);
    const unsigned char old_next[3] = {p.next[0], p.next[1], p.next[2]};
    srand(31);
    player_update(&p);
    EXPECT_EQ(picture_of(p), (std::vector<std::string>{"..1..", "..2..", "..3.."}));
    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(p.chain, -1);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.rise_yoff, -1);
    EXPECT_TRUE(marks_clear(p));
    EXPECT_EQ(p.particles, nullptr);
    // The new piece is the old next one, at the top, and has made its first fall step.
    for (int k = 0; k < 3; k++) EXPECT_EQ(p.blocks[k], old_next[k]);
    EXPECT_EQ(p.piece_x, 2);
    EXPECT_EQ(p.piece_y, 12);
    EXPECT_EQ(p.piece_yoff, 15);
    EXPECT_FLOAT_EQ(p.piece_yacc, 1.0f - piece_spd);
    srand(31);
    for (int k = 0; k < 3; k++) EXPECT_EQ(p.next[k], colour_of(rand(), 5));
}

TEST_F(TurnRules, PieceFallsAtItsSpeedAndFasterWhileDropIsHeld) {
    start();
    Player &p = player[0];
    auto travelled = [&] { return (12 - p.piece_y) * 16 + (16 - p.piece_yoff); };
    int before = travelled();
    for (int t = 1; t <= 40; t++) {
        player_update(&p);
        int step = travelled() - before;
        before += step;
        ASSERT_TRUE(step == 0 || step == 1) << t;  // 0.416 pixels per turn
        ASSERT_GE(p.piece_yoff, 0);
        ASSERT_LT(p.piece_yoff, 16);
    }
    EXPECT_NEAR(travelled(), 40 * piece_spd, 1.0);
    p.drop = 1;
    for (int t = 1; t <= 10; t++) {
        player_update(&p);
        int step = travelled() - before;
        before += step;
        ASSERT_TRUE(step == 5 || step == 6) << t;  // 5.2 pixels per turn
    }
    p.drop = 0;
    player_update(&p);
    int step = travelled() - before;
    EXPECT_TRUE(step == 0 || step == 1) << step;
}

TEST_F(TurnRules, PieceEntersLowerRowsUntilItLands) {
    start();
    Player &p = player[0];
    fill(p, {"33443"});
    p.drop = 1;
    int last_y = p.piece_y;
    for (int t = 0; t < 100 && p.piece_y > 1; t++) {
        player_update(&p);
        ASSERT_GE(last_y - p.piece_y, 0);
        ASSERT_LE(last_y - p.piece_y, 1);  // never more than one row a turn
        last_y = p.piece_y;
    }
    const unsigned char b[3] = {p.blocks[0], p.blocks[1], p.blocks[2]};
    for (int t = 0; t < 10 && at(p, 2, 1) == 0; t++) player_update(&p);
    EXPECT_EQ(at(p, 2, 1), b[0]);
    EXPECT_EQ(at(p, 2, 2), b[1]);
    EXPECT_EQ(at(p, 2, 3), b[2]);
}

TEST_F(TurnRules, LineOfThreeBlinksForTwelveTurnsThenBlows) {
    start();
    Player &p = player[0];
    about_to_land(p, 2, 0, 3, 3, 3);
    player_update(&p);  // the landing turn
    EXPECT_EQ(p.state, 2);
    EXPECT_EQ(p.blow_delay, 11);
    EXPECT_EQ(p.chain, 0);
    for (int y = 0; y < 3; y++) EXPECT_EQ(mark(p, 2, y), 1);
    for (int t = 1; t <= 11; t++) {
        player_update(&p);
        ASSERT_EQ(p.state, 2) << t;
        ASSERT_EQ(p.blow_delay, 11 - t);
        ASSERT_EQ(at(p, 2, 0), 3) << t;
    }
    player_update(&p);  // the 12th turn after the landing
    EXPECT_EQ(picture_of(p).size(), 0u);
    EXPECT_TRUE(marks_clear(p));
    EXPECT_EQ(p.state, 3);
    EXPECT_EQ(p.fall_yoff, 15);
    EXPECT_EQ(particle_count(p), 6);
    EXPECT_EQ(p.score, 0);
    player_update(&p);  // nothing falls: detection finds nothing, the turn settles
    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(p.score, 500);
    EXPECT_EQ(player[1].rises, 0);
    EXPECT_EQ(p.piece_y, 12);
}

// Block 4 rests on a line of three: it comes down three rows, one row per animated step.
TEST_F(TurnRules, BlocksAboveAGapFallOneRowPerAnimatedStep) {
    start();
    Player &p = player[0];
    fill(p, {"..3..", "..3.."});
    about_to_land(p, 2, 2, 3, 4, 5);
    player_update(&p);
    ASSERT_EQ(p.state, 2);
    while (p.state == st_blink) player_update(&p);
    ASSERT_EQ(p.state, 3);
    EXPECT_EQ(picture_of(p), (std::vector<std::string>{".....", ".....", ".....", "..4..", "..5.."}));
    std::vector<int> rows_of_4;
    int anim_turns = 0;
    for (int t = 0; t < 100 && p.state != st_falling; t++) {
        player_update(&p);
        if (p.state == st_collapse_anim) {
            anim_turns++;
            int y = 0;
            while (y < 13 && at(p, 2, y) != 4) y++;
            if (rows_of_4.empty() || rows_of_4.back() != y) {
                rows_of_4.push_back(y);
                EXPECT_EQ(mark(p, 2, y), 2);  // both moved blocks carry the collapse mark
                EXPECT_EQ(mark(p, 2, y + 1), 2);
                EXPECT_EQ(mark(p, 2, y + 2), 0);
            }
            EXPECT_GT(p.fall_yoff, 0);
            EXPECT_LT(p.fall_yoff, 16);
        }
    }
    EXPECT_EQ(rows_of_4, (std::vector<int>{2, 1, 0}));
    // 15 + 16 + 16 pixels at 2.08 pixels per turn; the turn that ends each step is in state 3.
    const double expected = 47 / 2.08 - 3;
    EXPECT_GE(anim_turns, expected - 1);
    EXPECT_LE(anim_turns, expected + 1);
    EXPECT_EQ(picture_of(p), (std::vector<std::string>{"..4..", "..5.."}));
    EXPECT_TRUE(marks_clear(p));
    EXPECT_EQ(p.score, 500);
}

struct Scenario {
    const char *name;
    std::vector<std::string> rows;  // bottom row first
    int x, y, b0, b1, b2;           // the piece that lands
    int score, chain;
    int runs[3];
    int opponent_rises;
    std::vector<std::string> after;  // the well once the turn has settled
};

const Scenario scenarios[] = {
    {"vertical three on the floor", {}, 2, 0, 3, 3, 3, 500, 0, {1, 0, 0}, 0, {}},
    {"row of five", {"11.11"}, 2, 0, 1, 2, 3, 1500, 0, {0, 0, 1}, 0, {"..2..", "..3.."}},
    {"crossing lines share a cell", {"11..."}, 2, 0, 1, 1, 1, 1000, 0, {2, 0, 0}, 0, {}},
    {"diagonal four",
     {"4123.", ".431.", "..4.."},
     3, 2, 5, 4, 2, 1000, 0, {0, 1, 0}, 0,
     {".123.", "..31.", "...5.", "...2."}},
    {"gap is not a line", {"11.11"}, 2, 0, 2, 3, 4, 0, -1, {0, 0, 0}, 0, {"11211", "..3..", "..4.."}},
    {"two-pass chain", {"223.."}, 2, 1, 3, 3, 2, 2000, 1, {2, 0, 0}, 1, {}},
    {"three-pass chain", {"22344", "..3.."}, 2, 2, 3, 2, 4, 3500, 2, {3, 0, 0}, 2, {}},
};

TEST_F(TurnRules, ScoredTurns) {
    for (const Scenario &s : scenarios) {
        SCOPED_TRACE(s.name);
        start();
        Player &p = player[0];
        fill(p, s.rows);
        about_to_land(p, s.x, s.y, s.b0, s.b1, s.b2);
        int turns = 0;
        do {
            player_update(&p);
            player_update(&player[1]);  // the opponent plays on beside it
            turns++;
        } while (p.state != st_falling && turns < 1000);
        EXPECT_EQ(p.score, s.score);
        EXPECT_EQ(p.chain, s.chain);
        EXPECT_EQ(p.runs[0], s.runs[0]);
        EXPECT_EQ(p.runs[1], s.runs[1]);
        EXPECT_EQ(p.runs[2], s.runs[2]);
        EXPECT_EQ(player[1].rises, s.opponent_rises);
        EXPECT_EQ(player[1].score, 0);
        EXPECT_EQ(picture_of(p), s.after);
        EXPECT_TRUE(marks_clear(p));
        finish();
    }
}

TEST_F(TurnRules, CrossingLinesBlowTheSharedCellOnce) {
    start();
    Player &p = player[0];
    fill(p, {"11..."});
    about_to_land(p, 2, 0, 1, 1, 1);
    player_update(&p);
    int marked = 0;
    for (int i = 0; i < 5 * 13; i++) marked += p.marks[i] == 1;
    EXPECT_EQ(marked, 5);
    while (p.state == st_blink) player_update(&p);
    EXPECT_EQ(particle_count(p), 10);  // five blocks, two particles each
}

TEST_F(TurnRules, OnePlayerChainSendsNoRows) {
    players = 1;
    start();
    Player &p = player[0];
    fill(p, {"223.."});
    about_to_land(p, 2, 1, 3, 3, 2);
    int blocks_before = blocksleft;
    for (int t = 0; t < 1000 && !(t > 0 && p.state == st_falling); t++) player_update(&p);
    EXPECT_EQ(p.score, 2000);
    EXPECT_EQ(player[1].rises, 0);
    EXPECT_EQ(blocksleft, blocks_before - 6);
}

TEST_F(TurnRules, OwedRowsRiseOneAtATimeBeforeTheNextPiece) {
    start();
    Player &p = player[0];
    p.rises = 2;
    about_to_land(p, 2, 0, 1, 2, 3);
    player_update(&p);
    EXPECT_EQ(p.state, 6);
    EXPECT_EQ(p.rises, 1);
    // -1 + 16, then the first animation step of 2.08 pixels from an accumulator of 1.0
    EXPECT_EQ(p.rise_yoff, 13);
    EXPECT_EQ(at(p, 2, 1), 1);
    int rises_seen = 1, turns = 1;
    while (p.state != st_falling && turns < 200) {
        int owed = p.rises;
        player_update(&p);
        turns++;
        if (p.rises != owed) {
            rises_seen++;
            EXPECT_EQ(p.state, 6);
        }
        if (p.state == st_rise_anim) {
            EXPECT_GE(p.rise_yoff, 0);
        }
    }
    EXPECT_EQ(rises_seen, 2);
    EXPECT_EQ(p.rises, 0);
    EXPECT_EQ(p.state, 0);
    EXPECT_LE(p.rise_yoff, 0);
    EXPECT_EQ(p.piece_y, 12);
    std::vector<std::string> now = picture_of(p);
    ASSERT_EQ(now.size(), 5u);
    EXPECT_EQ(now[2], "..1..");
    EXPECT_EQ(now[3], "..2..");
    EXPECT_EQ(now[4], "..3..");
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 5; x++) EXPECT_NE(at(p, x, y), 0);
    // About two rows of 16 pixels at 2.08 pixels per turn.
    EXPECT_GE(turns, 14);
    EXPECT_LE(turns, 17);
}

// A stack of alternating colours reaching row 10 of column 2.
void tall_column(Player &p, int top) {
    for (int y = 0; y <= top; y++) p.board[y * board_x_size + 2] = y % 2 ? 2 : 1;
}

TEST_F(TurnRules, TopOutByLandingThenTheWellIsClearedRowByRow) {
    start();
    Player &p = player[0];
    tall_column(p, 10);
    for (int x : {0, 4}) at(p, x, 0) = 5;
    about_to_land(p, 2, 11, 3, 4, 3);
    player_update(&p);
    EXPECT_EQ(p.dead, 1);
    EXPECT_EQ(at(p, 2, 11), 3);
    EXPECT_EQ(at(p, 2, 12), 4);
    EXPECT_EQ(at(p, 2, 13), 3);  // written into the hidden row
    gameover = 1;                // what the game loop does at the end of this turn

    const int hang_y = p.piece_y, hang_yoff = p.piece_yoff;
    auto top_row = [&] {
        int top = -1;
        for (int y = 0; y < 13; y++)
            for (int x = 0; x < 5; x++)
                if (at(p, x, y)) top = y;
        return top;
    };
    std::vector<int> removal_turns;
    int last_top = top_row();
    ASSERT_EQ(last_top, 12);
    int emptied_at = -1;
    for (int t = 1; t <= 80; t++) {
        int cells_before = 0;
        for (int i = 0; i < 65; i++) cells_before += p.board[i] != 0;
        player_update(&p);
        int cells_after = 0;
        for (int i = 0; i < 65; i++) cells_after += p.board[i] != 0;
        if (p.death_row == 11 - static_cast<int>(removal_turns.size())) removal_turns.push_back(t);
        // Every removed cell bursts into a pair (older particles may expire meanwhile).
        if (cells_after < cells_before) {
            EXPECT_GE(particle_count(p), 2 * (cells_before - cells_after)) << t;
        }
        int top = top_row();
        ASSERT_LE(top, last_top);
        ASSERT_GE(top, last_top - 1) << "one row at a time";
        last_top = top;
        if (top < 0 && emptied_at < 0) emptied_at = t;
        ASSERT_EQ(p.piece_y, hang_y);  // the falling piece hangs still
        ASSERT_EQ(p.piece_yoff, hang_yoff);
    }
    ASSERT_EQ(removal_turns.size(), 13u);
    EXPECT_GE(removal_turns[0], 5);  // 0.1 s
    EXPECT_LE(removal_turns[0], 6);
    for (size_t i = 1; i < removal_turns.size(); i++) {
        EXPECT_GE(removal_turns[i] - removal_turns[i - 1], 4);
        EXPECT_LE(removal_turns[i] - removal_turns[i - 1], 6);
    }
    EXPECT_GE(emptied_at, 63);  // about 1.3 s
    EXPECT_LE(emptied_at, 67);
    EXPECT_EQ(p.death_row, -1);
    EXPECT_EQ(at(p, 2, 13), 3);  // the hidden rows are left alone
}

TEST_F(TurnRules, TopOutBySpawning) {
    start();
    Player &p = player[0];
    at(p, 2, 13) = 4;  // a block in the hidden row above the spawn cell
    about_to_land(p, 0, 0, 1, 2, 3);
    player_update(&p);
    EXPECT_EQ(p.dead, 1);
    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(at(p, 0, 2), 3);
}

TEST_F(TurnRules, HiddenRowsNeverMatch) {
    start();
    Player &p = player[0];
    for (int y = 0; y <= 9; y++) at(p, 2, y) = y % 2 ? 3 : 4;
    at(p, 2, 10) = 5;
    about_to_land(p, 2, 11, 5, 5, 5);  // column 2 holds 5 in rows 10 to 13
    player_update(&p);
    EXPECT_EQ(p.dead, 1);
    EXPECT_EQ(p.runs[0], 1);  // three visible cells, not a line of four
    EXPECT_EQ(p.runs[1], 0);
    EXPECT_EQ(mark(p, 2, 13), 0);
    while (p.state != st_falling) player_update(&p);
    EXPECT_EQ(p.score, 500);
    EXPECT_EQ(at(p, 2, 13), 5);  // blocks in the hidden rows never fall
    EXPECT_EQ(at(p, 2, 10), 0);
}

TEST_F(TurnRules, GameOverFreezesFallingPiecesButNotABlow) {
    start();
    about_to_land(player[1], 2, 0, 2, 2, 2);
    player_update(&player[1]);
    ASSERT_EQ(player[1].state, 2);
    gameover = 1;
    Player &p = player[0];
    const int y = p.piece_y, yoff = p.piece_yoff;
    p.drop = 1;
    for (int t = 0; t < 60; t++) {
        player_update(&p);
        player_update(&player[1]);
    }
    EXPECT_EQ(p.piece_y, y);
    EXPECT_EQ(p.piece_yoff, yoff);
    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(player[1].score, 500);  // the opponent's blow and collapse ran to the end
    EXPECT_EQ(picture_of(player[1]).size(), 0u);
    EXPECT_EQ(player[1].state, 0);
}

}  // namespace

// A state outside the machine is a broken invariant: debug builds stop at it, release builds
// let the player wait in it instead of spinning.
TEST_F(TurnRules, UnknownStateStopsDebugBuildsAndWaitsInRelease) {
    start();
    Player &p = player[0];
    const int y = p.piece_y, yoff = p.piece_yoff;
    p.state = st_rise_anim + 1;
#ifdef NDEBUG
    player_update(&p);
    EXPECT_EQ(p.state, st_rise_anim + 1);
    EXPECT_EQ(p.piece_y, y);
    EXPECT_EQ(p.piece_yoff, yoff);
#else
    (void)y;
    (void)yoff;
    EXPECT_DEATH(player_update(&p), "unknown state");
#endif
}
