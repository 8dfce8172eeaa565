// Match detection on boards written directly, and the scoring of a settled turn.
#include "rules_fixture.h"

namespace {

using MatchRules = Rules;

// The marks of the visible well as a picture, bottom row first, '1' for a marked cell.
std::vector<std::string> marks_of(Player &p) {
    std::vector<std::string> rows;
    for (int y = 0; y < board_y_size; y++) {
        std::string row;
        for (int x = 0; x < board_x_size; x++) row += p.marks[y * board_x_size + x] ? '1' : '.';
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back() == ".....") rows.pop_back();
    return rows;
}

// Rows from the top down: the pictures read like the well on screen.
std::vector<std::string> from_top(std::vector<std::string> rows) { return {rows.rbegin(), rows.rend()}; }

struct Detection {
    const char *name;
    std::vector<std::string> rows;   // top row first
    std::vector<std::string> marks;  // top row first
    int runs[3];
};

const Detection detections[] = {
    {"nothing", {"12...", "21..."}, {}, {0, 0, 0}},
    {"gap between equal blocks", {"11.11"}, {}, {0, 0, 0}},
    {"row of three", {".333."}, {".111."}, {1, 0, 0}},
    {"row of four", {"2222."}, {"1111."}, {0, 1, 0}},
    {"row of five", {"44444"}, {"11111"}, {0, 0, 1}},
    {"column of three", {"5....", "5....", "5...."}, {"1....", "1....", "1...."}, {1, 0, 0}},
    {"column of six counts as five",
     {"1....", "1....", "1....", "1....", "1....", "1...."},
     {"1....", "1....", "1....", "1....", "1....", "1...."},
     {0, 0, 1}},
    {"column of seven counts as five",
     {"....2", "....2", "....2", "....2", "....2", "....2", "....2"},
     {"....1", "....1", "....1", "....1", "....1", "....1", "....1"},
     {0, 0, 1}},
    {"rising diagonal from the bottom row", {"....3", "...3.", "..3.."}, {"....1", "...1.", "..1.."}, {1, 0, 0}},
    {"falling diagonal from the left column", {"3....", ".3...", "..3.."}, {"1....", ".1...", "..1.."}, {1, 0, 0}},
    {"diagonal of four", {"...4.", "..4..", ".4...", "4...."}, {"...1.", "..1..", ".1...", "1...."}, {0, 1, 0}},
    {"row and column crossing", {"..1..", "..1..", "111.."}, {"..1..", "..1..", "111.."}, {2, 0, 0}},
    {"diagonals crossing", {"3.3..", ".3...", "3.3.."}, {"1.1..", ".1...", "1.1.."}, {2, 0, 0}},
    {"two lines in one row", {"11122"}, {"111.."}, {1, 0, 0}},
};

TEST_F(MatchRules, FindsAndCountsEveryLine) {
    start();
    Player &p = player[0];
    for (const Detection &d : detections) {
        SCOPED_TRACE(d.name);
        memset(p.board, 0, 5 * 16);
        memset(p.marks, 0, 5 * 16);
        fill(p, from_top(d.rows));
        p.runs[0] = p.runs[1] = p.runs[2] = 0;
        p.chain = -1;
        p.state = st_detect;
        int found = player_checkexplosions(&p);
        EXPECT_EQ(marks_of(p), from_top(d.marks));
        EXPECT_EQ(p.runs[0], d.runs[0]);
        EXPECT_EQ(p.runs[1], d.runs[1]);
        EXPECT_EQ(p.runs[2], d.runs[2]);
        bool any = d.runs[0] + d.runs[1] + d.runs[2] > 0;
        EXPECT_EQ(found, any ? 1 : 0);
        EXPECT_EQ(p.state, any ? 2 : 5);
        if (any) {
            EXPECT_EQ(p.blow_delay, 12);
            EXPECT_EQ(p.chain, 0);
        }
    }
}

// Diagonals that touch the top and the right of the well, each from a different scan family.
TEST_F(MatchRules, DiagonalsAnywhereInTheWell) {
    start();
    Player &p = player[0];
    struct Line {
        int x0, y0, dx, dy, n;
    } lines[] = {
        {1, 12, 1, -1, 3},  // falling, starting on the top row
        {2, 0, 1, 1, 3},    // rising, starting on the bottom row
        {0, 5, 1, 1, 3},    // rising, starting in the left column
        {0, 7, 1, -1, 3},   // falling, starting in the left column
        {1, 9, 1, 1, 4},    // rising into the top right corner
        {2, 12, 1, -1, 3},  // falling from the top row to the right wall
    };
    for (const Line &l : lines) {
        SCOPED_TRACE(testing::Message() << l.x0 << "," << l.y0);
        memset(p.board, 0, 5 * 16);
        memset(p.marks, 0, 5 * 16);
        p.runs[0] = p.runs[1] = p.runs[2] = 0;
        for (int i = 0; i < l.n; i++) at(p, l.x0 + i * l.dx, l.y0 + i * l.dy) = 3;
        EXPECT_EQ(player_checkexplosions(&p), 1);
        EXPECT_EQ(p.runs[l.n - 3], 1);
        EXPECT_EQ(p.runs[0] + p.runs[1] + p.runs[2], 1);
        for (int i = 0; i < l.n; i++) EXPECT_EQ(mark(p, l.x0 + i * l.dx, l.y0 + i * l.dy), 1);
    }
}

TEST_F(MatchRules, HiddenRowsAreNotSearched) {
    start();
    Player &p = player[0];
    for (int y = 11; y <= 15; y++) at(p, 0, y) = 2;   // two visible, three hidden
    for (int x = 0; x < 5; x++) at(p, x, 13) = 4;     // a whole hidden row
    for (int i = 0; i < 3; i++) at(p, 2 + i, 12 + i) = 5;  // a diagonal leaving the well
    EXPECT_EQ(player_checkexplosions(&p), 0);
    EXPECT_EQ(p.state, 5);
    for (int i = 0; i < 5 * 16; i++) EXPECT_EQ(p.marks[i], 0) << i;
}

struct Settle {
    const char *name;
    int players, chain;
    int runs[3];
    int score_gain, rows_sent;
};

const Settle settles[] = {
    {"no line since the landing", 2, -1, {0, 0, 0}, 0, 0},
    {"one line of three", 2, 0, {1, 0, 0}, 500, 0},
    {"one of each length", 2, 0, {1, 1, 1}, 3000, 0},
    {"two passes", 2, 1, {2, 0, 0}, 2000, 1},
    {"three passes", 2, 2, {3, 0, 0}, 3500, 2},
    {"four passes, longer lines", 2, 3, {1, 2, 1}, 3000 + 500 + 2000 + 1500, 3},
    {"one player sends nothing", 1, 2, {3, 0, 0}, 3500, 0},
};

TEST_F(MatchRules, SettledTurnScoresLinesAndChainAndSendsRows) {
    for (const Settle &s : settles) {
        SCOPED_TRACE(s.name);
        players = s.players;
        start();
        Player &p = player[0];
        player[1].rises = 1;
        p.score = 700;
        p.chain = s.chain;
        for (int i = 0; i < 3; i++) p.runs[i] = s.runs[i];
        p.rise_yoff = 9;
        p.state = st_detect;
        EXPECT_EQ(player_checkexplosions(&p), 0);
        EXPECT_EQ(p.state, 5);
        EXPECT_EQ(p.rise_yoff, -1);
        EXPECT_EQ(p.score, 700 + s.score_gain);
        EXPECT_EQ(player[1].rises, 1 + s.rows_sent);
        EXPECT_EQ(p.chain, s.chain);  // the counters wait for the next landing
        EXPECT_EQ(p.runs[0], s.runs[0]);
        finish();
    }
}

TEST_F(MatchRules, ChainCountsPassesWithLines) {
    start();
    Player &p = player[0];
    p.chain = -1;
    fill(p, {"111.."});
    player_checkexplosions(&p);
    EXPECT_EQ(p.chain, 0);
    memset(p.marks, 0, 5 * 16);
    player_checkexplosions(&p);
    EXPECT_EQ(p.chain, 1);
    EXPECT_EQ(p.runs[0], 2);  // the counters add up over the passes
}

TEST_F(MatchRules, SecondPlayerSendsToTheFirst) {
    start();
    player[1].chain = 2;
    player[1].state = st_detect;
    player_checkexplosions(&player[1]);
    EXPECT_EQ(player[0].rises, 2);
    EXPECT_EQ(player[1].rises, 0);
    EXPECT_EQ(player[1].score, 2000);
}

}  // namespace
