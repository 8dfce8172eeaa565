// Headless games of the computer: the runner itself, and the strength of each level measured
// over seeded games.
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <string>
#include "app/app.h"
#include "bg/bg.h"
#include "cpu/cpu.h"
#include "cpu/cpu_match.h"
#include "game/game.h"
#include "gfx/gfxlib.h"

namespace {

bool same(const CpuMatchResult &a, const CpuMatchResult &b) {
    return a.winner == b.winner && a.turns == b.turns && a.level == b.level && a.score[0] == b.score[0] &&
           a.score[1] == b.score[1] && a.pieces[0] == b.pieces[0] && a.pieces[1] == b.pieces[1];
}

// A seed decides the whole game; other seeds make other games.
TEST(CpuMatchRunner, SameSeedSameGame) {
    const CpuMatchResult first = cpu_match_run(cpu_match_default(cpu_normal, cpu_easy, 7));
    EXPECT_TRUE(same(first, cpu_match_run(cpu_match_default(cpu_normal, cpu_easy, 7))));
    int differ = 0;
    for (unsigned seed = 8; seed < 12; seed++)
        differ += !same(first, cpu_match_run(cpu_match_default(cpu_normal, cpu_easy, seed)));
    EXPECT_GE(differ, 3);
    EXPECT_GT(first.pieces[0], 20);  // a real game was played
    EXPECT_GT(first.pieces[1], 20);
}

// A two-player game ends when a well tops out, with the other player the winner; a game that
// runs into the turn limit is undecided.
TEST(CpuMatchRunner, EndsWithAWinnerOrAtTheTurnLimit) {
    const CpuMatchResult decided = cpu_match_run(cpu_match_default(cpu_hard, cpu_easy, 3));
    EXPECT_EQ(decided.winner, 0);
    EXPECT_LT(decided.turns, cpu_match_default(cpu_hard, cpu_easy, 3).turn_limit);
    CpuMatch short_game = cpu_match_default(cpu_hard, cpu_easy, 3);
    short_game.turn_limit = 500;
    const CpuMatchResult cut = cpu_match_run(short_game);
    EXPECT_EQ(cut.winner, -1);
    EXPECT_EQ(cut.turns, 500);
}

// A one-player game stops once it reaches the level asked for; its score is the rules' score.
TEST(CpuMatchRunner, OnePlayerGameStopsAtItsLevel) {
    CpuMatch m = cpu_match_default(cpu_normal, cpu_none, 5);
    m.level_limit = 3;
    const CpuMatchResult r = cpu_match_run(m);
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.winner, -1);
    EXPECT_EQ(r.score[0] % 500, 0);
    // levels 1 and 2 ask for 40 + 45 blocks: at least that many were blown, three per piece at most
    EXPECT_GE(r.pieces[0] * 3, 85);
    EXPECT_EQ(r.pieces[1], 0);
}

// What the runner changes to play without a display is put back afterwards.
TEST(CpuMatchRunner, LeavesTheSettingsAsItFoundThem) {
    uint16_t screen[4];
    unsigned char bg[4], pal[4];
    vscr = screen;
    bground = bg;
    mypal = pal;
    players = 1;
    piecetypes = 6;
    startinglevel = 4;
    box_x_size = box_y_size = 20;
    cpu_player[0] = cpu_none;
    cpu_player[1] = cpu_easy;
    cpu_match_run(cpu_match_default(cpu_hard, cpu_hard, 1));
    EXPECT_EQ(vscr, screen);
    EXPECT_EQ(bground, bg);
    EXPECT_EQ(mypal, pal);
    EXPECT_EQ(players, 1);
    EXPECT_EQ(piecetypes, 6);
    EXPECT_EQ(startinglevel, 4);
    EXPECT_EQ(box_x_size, 20);
    EXPECT_EQ(box_y_size, 20);
    EXPECT_EQ(cpu_player[0], cpu_none);
    EXPECT_EQ(cpu_player[1], cpu_easy);
    vscr = nullptr;
    bground = mypal = nullptr;
}

// Hard beats Normal and Normal beats Easy in at least 80 of 100 seeded games, the stronger
// playing either side in turn.
TEST(CpuStrength, EachStrengthBeatsTheOneBelow) {
    const struct {
        int strong, weak;
    } pairs[] = {{cpu_hard, cpu_normal}, {cpu_normal, cpu_easy}};
    for (const auto &pair : pairs) {
        int won = 0, lost = 0;
        for (unsigned seed = 1; seed <= 100; seed++) {
            const int side = static_cast<int>(seed % 2);
            const CpuMatchResult r = cpu_match_run(
                cpu_match_default(side ? pair.weak : pair.strong, side ? pair.strong : pair.weak, seed));
            won += r.winner == side;
            lost += r.winner == 1 - side;
        }
        printf("%s against %s: %d won, %d lost, %d undecided of 100\n", cpu_strength_name(pair.strong),
               cpu_strength_name(pair.weak), won, lost, 100 - won - lost);
        EXPECT_GE(won, 80) << cpu_strength_name(pair.strong) << " against " << cpu_strength_name(pair.weak);
    }
}

// Hard alone from level 1 reaches level 10 on most seeds.
TEST(CpuStrength, HardAloneReachesLevelTenOnMostSeeds) {
    std::map<int, int> levels;
    int reached = 0;
    for (unsigned seed = 1; seed <= 100; seed++) {
        CpuMatch m = cpu_match_default(cpu_hard, cpu_none, seed);
        m.level_limit = 10;
        const int level_reached = cpu_match_run(m).level;
        levels[level_reached]++;
        reached += level_reached >= 10;
    }
    for (const auto &l : levels) printf("level %d: %d games\n", l.first, l.second);
    EXPECT_GT(reached, 50);
}

}  // namespace
