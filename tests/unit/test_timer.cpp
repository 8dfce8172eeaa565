// The turn clock and the random seed, driven by a replaceable time of day.
#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include "util/timer.h"

namespace {

struct timeval fake_now;

void fake_source(struct timeval *now) { *now = fake_now; }

class TurnClock : public testing::Test {
protected:
    void SetUp() override {
        timer_set_source(fake_source);
        turn_interval_usec = 20000;
    }
    void TearDown() override { timer_set_source(nullptr); }
    static void at(long sec, long usec) {
        fake_now.tv_sec = sec;
        fake_now.tv_usec = usec;
    }
};

TEST_F(TurnClock, ATurnLastsExactlyTheInterval) {
    at(500, 0);
    time_init();
    at(500, 19999);
    EXPECT_EQ(is_next_turn(), 0);
    at(500, 20000);
    EXPECT_EQ(is_next_turn(), 1);
    EXPECT_EQ(is_next_turn(), 0);  // the clock moved on by one interval
    at(500, 40000);
    EXPECT_EQ(is_next_turn(), 1);
}

TEST_F(TurnClock, ALateCallerCatchesUpOneTurnPerPoll) {
    at(7, 100000);
    time_init();
    at(7, 165000);
    EXPECT_EQ(is_next_turn(), 3);
    EXPECT_EQ(is_next_turn(), 2);
    EXPECT_EQ(is_next_turn(), 1);
    EXPECT_EQ(is_next_turn(), 0);
    at(7, 179999);
    EXPECT_EQ(is_next_turn(), 0);
    at(7, 180000);
    EXPECT_EQ(is_next_turn(), 1);
}

TEST_F(TurnClock, SecondBoundary) {
    at(10, 990000);
    time_init();
    at(11, 5000);
    EXPECT_EQ(is_next_turn(), 0);  // 15 000 us
    at(11, 15000);
    EXPECT_EQ(is_next_turn(), 1);  // 25 000 us; the last turn is now (11 s, 10 000 us)
    at(11, 29999);
    EXPECT_EQ(is_next_turn(), 0);
    at(11, 30000);
    EXPECT_EQ(is_next_turn(), 1);
}

TEST_F(TurnClock, OnlyMicrosecondsCount) {
    at(20, 0);
    time_init();
    at(21, 500000);  // 1.5 s later looks like 0.5 s
    EXPECT_EQ(is_next_turn(), 25);
    at(22, 0);  // a whole second later looks like no time at all
    time_init();
    at(23, 0);
    EXPECT_EQ(is_next_turn(), 0);
}

TEST_F(TurnClock, OtherIntervals) {
    turn_interval_usec = 40000;
    at(3, 0);
    time_init();
    at(3, 39999);
    EXPECT_EQ(is_next_turn(), 0);
    at(3, 120000);
    EXPECT_EQ(is_next_turn(), 3);
    EXPECT_EQ(is_next_turn(), 2);
}

// The time left to the next boundary, as a wait loop reads it after each look at the clock;
// it counts from the last turn, so a late caller is told to wait for nothing.
TEST_F(TurnClock, TimeToTheNextTurnFollowsTheLastLook) {
    const struct {
        long sec, usec;  // where the clock is looked at, after time_init at (40 s, 990 000 us)
        int turns;       // what is_next_turn answers there
        long left;       // microseconds to the next boundary after that look
    } looks[] = {
        {40, 990000, 0, 20000}, {40, 995000, 0, 15000}, {41, 9999, 0, 1},     // across the second
        {41, 10000, 1, 20000},  {41, 10001, 0, 19999},  {41, 75000, 3, 0},    // late: catch up
        {41, 75000, 2, 0},      {41, 75000, 1, 15000},  {41, 90000, 1, 20000},
    };
    at(40, 990000);
    time_init();
    EXPECT_EQ(usec_to_next_turn(), 20000);  // a fresh clock waits a whole turn
    for (const auto &l : looks) {
        SCOPED_TRACE(testing::Message() << l.sec << " s " << l.usec << " us");
        at(l.sec, l.usec);
        EXPECT_EQ(is_next_turn(), l.turns);
        EXPECT_EQ(usec_to_next_turn(), l.left);
        EXPECT_EQ(usec_to_next_turn(), l.left);  // asking again reads no clock
    }
}

TEST_F(TurnClock, SleepsGoToTheInstalledSleeperAndNothingIsNoSleep) {
    static std::vector<long> asked;
    asked.clear();
    timer_set_sleeper([](long usec) { asked.push_back(usec); });
    turn_sleep(0);
    turn_sleep(-5);
    turn_sleep(1234);
    timer_set_sleeper(nullptr);
    EXPECT_EQ(asked, std::vector<long>{1234});
}

TEST_F(TurnClock, SeedIsSecondsXorMicrosecondsOfTheLastTurn) {
    at(1000, 5);
    time_init();
    random_init();
    int got[3] = {rand(), rand(), rand()};
    srand(1000 ^ 5);
    EXPECT_EQ(got[0], rand());
    EXPECT_EQ(got[1], rand());
    EXPECT_EQ(got[2], rand());
}

TEST_F(TurnClock, TurnsCountEveryTurnGivenAcrossRestarts) {
    at(50, 0);
    time_init();
    const long before = clock_turns();
    at(50, 10000);
    EXPECT_EQ(is_next_turn(), 0);  // no turn yet: not counted
    at(50, 60000);                 // three turns due: given one per answer
    EXPECT_EQ(is_next_turn(), 3);
    EXPECT_EQ(is_next_turn(), 2);
    time_init();  // a new screen restarts the clock, not the count
    at(50, 80000);
    EXPECT_EQ(is_next_turn(), 1);
    EXPECT_EQ(clock_turns(), before + 3);
}

TEST_F(TurnClock, SeedsComeFromTheClockUnlessFixed) {
    at(1000, 5);
    time_init();
    at(2000, 7);  // not looked at yet
    EXPECT_EQ(clock_seed(), 1000u ^ 5u);
    EXPECT_EQ(clock_seconds(), 1000);
    clock_fix_seed(77);
    EXPECT_EQ(clock_seed(), 77u);
    time_init();
    random_init();  // the rules' stream too
    const int first = rand();
    srand(77);
    EXPECT_EQ(first, rand());
    clock_unfix_seed();
    at(1001, 5);
    is_next_turn();
    EXPECT_EQ(clock_seed(), 1001u ^ 5u);
}

TEST(TurnClockReal, GettimeofdayIsTheDefaultSource) {
    timer_set_source(nullptr);
    // Real time moves the clock on, and not before a turn's worth of it has passed (a clock that
    // never answers runs into the test's time limit). Whether the next turn is due at once after
    // depends on how long the machine kept the test waiting, so that is left to the fake clock.
    struct timeval start, now;
    gettimeofday(&start, nullptr);
    time_init();
    while (!is_next_turn()) turn_sleep(usec_to_next_turn());
    gettimeofday(&now, nullptr);
    EXPECT_GE((now.tv_sec - start.tv_sec) * 1000000L + (now.tv_usec - start.tv_usec), turn_interval_usec);
}

}  // namespace
