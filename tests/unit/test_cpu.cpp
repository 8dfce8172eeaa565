// The computer player: the placements it chooses, the keys it presses and when, and that it
// leaves the rules' random numbers alone.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "cpu/cpu.h"
#include "rules_fixture.h"

namespace {

class Cpu : public Rules {
protected:
    void SetUp() override {
        Rules::SetUp();
        cpu_player[0] = cpu_player[1] = cpu_none;
    }
    void TearDown() override {
        cpu_player[0] = cpu_player[1] = cpu_none;
        paused = 0;
        Rules::TearDown();
    }

    // A fresh piece at the top of player 2's well, colours bottom first.
    static void piece_at_top(Player &p, int b0, int b1, int b2) {
        about_to_land(p, board_x_center, board_y_size - 1, b0, b1, b2);
        p.piece_yoff = box_y_size;
        p.state = st_falling;
    }

    static int piece_pos(const Player &p) { return p.piece_y * box_y_size + p.piece_yoff; }

    // Presses the plan's keys, holds drop, and runs turns until the next piece falls.
    static void play_plan(Player &p, CpuPlan plan) {
        while (p.piece_x != plan.x) {
            const int before = p.piece_x;
            player_action(&p, plan.x < p.piece_x ? act_left : act_right, 1);
            ASSERT_NE(p.piece_x, before) << "a planned move was blocked";
        }
        for (int c = plan.cycles; c != 0; c += c > 0 ? -1 : 1)
            player_action(&p, c > 0 ? act_cycle_up : act_cycle_down, 1);
        player_action(&p, act_drop, 1);
        int last = piece_pos(p);
        for (int t = 0; t < 2000; t++) {
            player_update(&p);
            if (p.state == st_falling && piece_pos(p) > last) return;
            if (p.state == st_falling) last = piece_pos(p);
        }
        FAIL() << "the piece never settled";
    }
};

struct ChoiceCase {
    const char *name;
    std::vector<std::string> well;  // bottom row first
    unsigned char piece[3];          // bottom first
    std::vector<std::string> after;  // the well once the chosen placement has settled
    int sent;                        // rows pushed into the opponent's well
};

// Each well has exactly one placement that blows a line; Normal and Hard both find it, and the
// keys of their plan (moves and colour cycles, as the rules apply them) make it.
TEST_F(Cpu, ChoosesThePlacementThatBlowsALine) {
    const ChoiceCase cases[] = {
        {"row", {"11..."}, {2, 3, 1}, {"..2..", "..3.."}, 0},
        {"column", {"2...1", "3...1"}, {2, 3, 1}, {"2...2", "3...3"}, 0},
        {"diagonal", {"13...", "21..."}, {2, 3, 1}, {"232..", "..3.."}, 0},
        // the row of 1s goes, the 2s of the last column close up into a line: a chain
        {"chain", {"..3.2", "..4.2", "..1.1", "....2"}, {4, 5, 1}, {"..34.", "..45."}, 1},
    };
    for (int strength : {cpu_normal, cpu_hard}) {
        for (const ChoiceCase &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " " << cpu_strength_name(strength));
            start(3);
            Player &p = player[1];
            fill(p, c.well);
            piece_at_top(p, c.piece[0], c.piece[1], c.piece[2]);
            p.next[0] = p.next[2] = 5;  // a next piece that can add nothing to these lines
            p.next[1] = 4;
            uint32_t rng = cpu_seed_mix(1);
            play_plan(p, cpu_choose(&p, &player[0], strength, 0, &rng));
            EXPECT_EQ(picture_of(p), c.after);
            EXPECT_EQ(player[0].rises, c.sent);
            finish();
        }
    }
}

// A line of four scores twice a line of three, and one of five three times: the computer takes the
// longer line where a line of three would leave the stack a little better.
TEST_F(Cpu, TakesTheLongerLineForItsHigherScore) {
    const ChoiceCase cases[] = {
        {"four", {".3.3.", ".3..."}, {3, 3, 2}, {".2.3."}, 0},
        {"five", {"4..34", "4..14", "1...."}, {4, 4, 4}, {"4..3.", "4..1.", "1...."}, 0},
    };
    const int score[] = {1000, 1500};
    for (int strength : {cpu_normal, cpu_hard}) {
        for (size_t i = 0; i < 2; i++) {
            const ChoiceCase &c = cases[i];
            SCOPED_TRACE(testing::Message() << c.name << " " << cpu_strength_name(strength));
            start(3);
            Player &p = player[1];
            fill(p, c.well);
            piece_at_top(p, c.piece[0], c.piece[1], c.piece[2]);
            p.next[0] = 6;  // a next piece that adds to no line here
            p.next[1] = p.next[2] = 5;
            uint32_t rng = cpu_seed_mix(1);
            play_plan(p, cpu_choose(&p, &player[0], strength, 0, &rng));
            EXPECT_EQ(p.score, score[i]);
            EXPECT_EQ(picture_of(p), c.after);
            finish();
        }
    }
}

struct AvoidCase {
    const char *name;
    std::vector<int> strengths;
    std::vector<std::string> well;
    int piece_y;
    std::vector<int> avoided;  // columns the plan must not take
};

// A column that would leave little room for the next piece, and one behind a wall that the piece
// has already fallen below, are not chosen, even where the second would blow a line. Easy's slips
// may pile up the middle column, but never so high that the next piece cannot come in.
TEST_F(Cpu, KeepsTheSpawnClearAndPlansOnlyReachableColumns) {
    const std::vector<std::string> eight = {"..1..", "..2..", "..1..", "..2..", "..1..", "..2..", "..1..", "..2.."};
    std::vector<std::string> ten = eight;
    ten.insert(ten.end(), {"..1..", "..2.."});
    const AvoidCase cases[] = {
        {"spawn column nearly full", {cpu_normal, cpu_hard}, eight, 12, {2}},
        {"spawn column full after", {cpu_easy, cpu_normal, cpu_hard}, ten, 12, {2}},
        {"behind a wall",
         {cpu_easy, cpu_normal, cpu_hard},
         {"...31", "...41", "...3.", "...4.", "...3.", "...4.", "...3.", "...4."},
         5,
         {3, 4}},
    };
    for (const AvoidCase &c : cases) {
        for (int strength : c.strengths) {
            SCOPED_TRACE(testing::Message() << c.name << " " << cpu_strength_name(strength));
            for (uint32_t seed = 1; seed <= 40; seed++) {  // Easy's slips too
                start(3);
                Player &p = player[1];
                fill(p, c.well);
                piece_at_top(p, 1, 2, 3);
                p.piece_y = c.piece_y;
                p.piece_yoff = 0;
                uint32_t rng = cpu_seed_mix(seed);
                const CpuPlan plan = cpu_choose(&p, &player[0], strength, 0, &rng);
                for (int x : c.avoided) EXPECT_NE(plan.x, x) << "seed " << seed;
                finish();
            }
        }
    }
}

// The same wall with the piece still above it: the line in the last column is taken.
TEST_F(Cpu, ReachesOverAWallWhileThePieceIsAboveIt) {
    start(3);
    Player &p = player[1];
    fill(p, {"...31", "...41", "...3.", "...4.", "...3.", "...4.", "...3.", "...4."});
    piece_at_top(p, 1, 2, 3);
    uint32_t rng = cpu_seed_mix(1);
    const CpuPlan plan = cpu_choose(&p, &player[0], cpu_normal, 0, &rng);
    EXPECT_EQ(plan.x, 4);
    EXPECT_EQ(plan.cycles, 0);
}

// The wall of eight blocks beside the piece is passed when the piece's first key goes while the
// piece is in row 9 (counted one lower: row 8, level with the wall's top); a pixel lower, it is not.
TEST_F(Cpu, ReachesOverAWallExactlyWhileThePieceIsLevelWithItsTop) {
    const struct {
        int pos;  // pixels from the bottom of the well to the bottom of the piece
        bool over;
    } cases[] = {{9 * 16 + 1, true}, {9 * 16, false}};
    for (int strength : {cpu_normal, cpu_hard}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << cpu_strength_name(strength) << " piece at " << c.pos);
            start(3);
            Player &p = player[1];
            fill(p, {"...31", "...41", "...3.", "...4.", "...3.", "...4.", "...3.", "...4."});
            piece_at_top(p, 1, 2, 3);
            p.next[0] = p.next[2] = 5;  // a next piece that can add nothing to these lines
            p.next[1] = 4;
            p.piece_y = c.pos / box_y_size;
            p.piece_yoff = c.pos % box_y_size;
            uint32_t rng = cpu_seed_mix(1);
            const CpuPlan plan = cpu_choose(&p, &player[0], strength, 0, &rng);
            EXPECT_EQ(plan.x == 4, c.over) << "column " << plan.x;
            if (c.over) {
                play_plan(p, plan);  // the rules let the piece over the wall: the 1s blow
                EXPECT_EQ(picture_of(p), (std::vector<std::string>{"...32", "...43", "...3.", "...4.", "...3.",
                                                                   "...4.", "...3.", "...4."}));
            }
            finish();
        }
    }
}

// No placement of this piece blows anything, but one of them lets the next piece finish a line
// of 2s: Hard, looking at the next piece, puts it there, and the next piece blows the line.
TEST_F(Cpu, HardSetsUpALineForTheNextPiece) {
    start(3);
    Player &p = player[1];
    fill(p, {"2...."});
    piece_at_top(p, 3, 2, 4);
    p.next[0] = 2;
    p.next[1] = 5;
    p.next[2] = 3;
    uint32_t rng = cpu_seed_mix(1);
    play_plan(p, cpu_choose(&p, &player[0], cpu_hard, 0, &rng));
    EXPECT_EQ(p.score, 0);
    ASSERT_EQ(p.blocks[0], 2);  // the next piece is falling now
    play_plan(p, cpu_choose(&p, &player[0], cpu_hard, 0, &rng));
    EXPECT_EQ(p.score, 500);
    int twos = 0;
    for (const std::string &row : picture_of(p))
        for (char c : row) twos += c == '2';
    EXPECT_EQ(twos, 0);
}

// Runs game turns as the game loop does (rules, then the computer's keys) and notes, for the
// computer's player, the turn of every visible key effect and of every new piece.
struct KeyLog {
    std::vector<int> spawns, presses;
};

static KeyLog turns_logged(int turns) {
    KeyLog log;
    Player &p = player[1];
    int last_pos = -1;
    for (int t = 0; t < turns && !gameover; t++) {
        for (int n = 0; n < players; n++) player_update(&player[n]);
        if (player[0].dead || player[1].dead) gameover = 1;
        const int pos = p.state == st_falling ? p.piece_y * box_y_size + p.piece_yoff : -1;
        if (pos >= 0 && (last_pos < 0 || pos > last_pos)) log.spawns.push_back(t);
        last_pos = pos;
        const int x = p.piece_x, drop = p.drop;
        const unsigned char b[3] = {p.blocks[0], p.blocks[1], p.blocks[2]};
        cpu_turns();
        const bool moved = p.piece_x != x;
        const bool cycled = p.blocks[0] != b[0] || p.blocks[1] != b[1] || p.blocks[2] != b[2];
        if (moved || cycled || (p.drop && !drop)) log.presses.push_back(t);
    }
    return log;
}

// Every strength waits its reaction time after a new piece and keeps its key rate: Easy half a
// second and five keys a second at most.
TEST_F(Cpu, WaitsItsReactionTimeAndKeepsItsKeyRate) {
    const struct {
        int strength, min_reaction, min_gap;
    } cases[] = {{cpu_easy, 25, 10}, {cpu_normal, cpu_pace(cpu_normal).reaction, cpu_pace(cpu_normal).key_gap},
                 {cpu_hard, cpu_pace(cpu_hard).reaction, cpu_pace(cpu_hard).key_gap}};
    for (const auto &c : cases) {
        SCOPED_TRACE(cpu_strength_name(c.strength));
        start(11);
        gameover = 0;
        cpu_player[0] = cpu_normal;  // keeps the game going
        cpu_player[1] = c.strength;
        cpu_game_start(5);
        const KeyLog log = turns_logged(6000);
        ASSERT_GT(log.spawns.size(), 10u);
        ASSERT_GT(log.presses.size(), log.spawns.size());  // it plays: more than one key a piece
        size_t s = 0;
        for (size_t i = 0; i < log.presses.size(); i++) {
            while (s + 1 < log.spawns.size() && log.spawns[s + 1] <= log.presses[i]) s++;
            EXPECT_GE(log.presses[i] - log.spawns[s], c.min_reaction) << "press at turn " << log.presses[i];
            if (i > 0 && log.presses[i - 1] >= log.spawns[s]) {
                EXPECT_GE(log.presses[i] - log.presses[i - 1], c.min_gap) << "press at turn " << log.presses[i];
            }
        }
        finish();
    }
    EXPECT_GT(cpu_pace(cpu_easy).reaction, cpu_pace(cpu_normal).reaction);
    EXPECT_GT(cpu_pace(cpu_normal).reaction, cpu_pace(cpu_hard).reaction);
    EXPECT_GE(cpu_pace(cpu_hard).key_gap, 4);  // at most 12.5 keys a second: a fast person's rate
}

// Paused, over, or between pieces: nothing the computer does reaches the piece.
TEST_F(Cpu, PressesNothingWhilePausedOverOrBetweenPieces) {
    const struct {
        const char *name;
        int paused, gameover, state;
    } cases[] = {{"paused", 1, 0, st_falling}, {"game over", 0, 1, st_falling}, {"blinking", 0, 0, st_blink}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(3);
        cpu_player[1] = cpu_hard;
        cpu_game_start(1);
        Player &p = player[1];
        fill(p, {"11..."});  // a line to go for
        piece_at_top(p, 2, 3, 1);
        p.state = c.state;
        paused = c.paused;
        gameover = c.gameover;
        for (int t = 0; t < 300; t++) cpu_turns();
        EXPECT_EQ(p.piece_x, board_x_center);
        EXPECT_EQ(p.blocks[0], 2);
        EXPECT_EQ(p.drop, 0);
        paused = gameover = 0;
        finish();
    }
}

// The computer's decisions leave the rules' random stream exactly where it was.
TEST_F(Cpu, NeverDrawsFromTheRulesRandomNumbers) {
    start(3);
    cpu_player[0] = cpu_easy;
    cpu_player[1] = cpu_hard;
    cpu_game_start(9);
    fill(player[1], {"11...", "23..."});
    srand(77);
    const int expected = rand();
    srand(77);
    for (int t = 0; t < 400; t++) cpu_turns();  // reactions, plans and key presses, no rules
    for (int strength : {cpu_easy, cpu_normal, cpu_hard}) {
        uint32_t rng = cpu_seed_mix(2);
        for (int i = 0; i < 20; i++) cpu_choose(&player[1], &player[0], strength, 0, &rng);
    }
    EXPECT_EQ(rand(), expected);
}

// In a game against the computer the second player's keys do nothing; the first player's still
// move their own piece.
TEST_F(Cpu, SecondPlayersKeysDoNotDriveTheComputer) {
    const struct {
        int *keys;
        int action;
    } actions[] = {{key_left, act_left},
                   {key_right, act_right},
                   {key_shift_up, act_cycle_up},
                   {key_shift_down, act_cycle_down},
                   {key_drop, act_drop}};
    for (int cpu : {cpu_none, cpu_normal}) {
        for (const auto &a : actions) {
            SCOPED_TRACE(testing::Message() << "computer " << cpu << " action " << a.action);
            start(3);
            cpu_player[1] = cpu;
            piece_at_top(player[1], 1, 2, 3);
            piece_at_top(player[0], 1, 2, 3);
            key_handler(a.keys[1], 1);
            const Player &p = player[1];
            const bool changed = p.piece_x != board_x_center || p.blocks[0] != 1 || p.drop;
            EXPECT_EQ(changed, cpu == cpu_none);
            key_handler(a.keys[0], 1);
            const Player &q = player[0];
            EXPECT_TRUE(q.piece_x != board_x_center || q.blocks[0] != 1 || q.drop);
            key_handler(a.keys[0], 0);
            key_handler(a.keys[1], 0);
            finish();
        }
    }
}

}  // namespace
