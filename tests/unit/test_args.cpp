// The command line: accepted options, refusals with their messages, and what stays set.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "app/app.h"
#include "cpu/cpu.h"
#include "game/game.h"
#include <SDL.h>
#include "sound/sound.h"
#include "sound/sound_test.h"
#include "util/global.h"

namespace {

// Runs process_args on made-up command lines and checks the return value, the text on stderr and
// the globals it leaves behind. Those globals outlive a test, so SetUp puts them back to known
// values, and the table-driven tests call SetUp again before each row.
class ArgsTest : public testing::Test {
protected:
    void SetUp() override {
        players = 1;
        immedstart = 0;
        settings_defaults();
        strcpy(dataset, "gf320");
        // No test passes -1 as a key, so a slot that still holds it was not written by the command
        // line.
        for (int p = 0; p < 2; p++) key_left[p] = key_right[p] = key_drop[p] = key_shift_up[p] = key_shift_down[p] = -1;
    }
    // Runs process_args on the program name and args; returns its result, with stderr in err.
    int run(std::vector<std::string> args, std::string *err = nullptr) {
        // The program name takes index 0, so the parameter numbers in the messages count from the
        // first option: in "+p 3" the refused 3 is param 2.
        args.insert(args.begin(), "glyphfall");
        std::vector<char *> argv;
        // The pointers lead into the strings of args, so args must not grow or be reordered from
        // here until process_args returns.
        for (std::string &a : args) argv.push_back(a.data());
        // As for main, a null pointer follows the last argument. The count passed on is
        // args.size(), which leaves it out.
        argv.push_back(nullptr);
        testing::internal::CaptureStderr();
        int r = process_args(static_cast<int>(args.size()), argv.data());
        std::string e = testing::internal::GetCapturedStderr();
        // Stderr is captured even when the caller passes no err, which keeps the refusal messages
        // out of the test output.
        if (err) *err = e;
        return r;
    }
};

TEST_F(ArgsTest, NoArgumentsChangeNothing) {
    std::string err;
    EXPECT_EQ(run({}, &err), 1);
    EXPECT_EQ(err, "");
    EXPECT_EQ(players, 1);
    EXPECT_EQ(immedstart, 0);
    EXPECT_STREQ(dataset, "gf320");
}

// Each refusal must return 0 and print exactly the expected text. The number in it is the position
// of the offending word on the whole command line, not within its option: in "+p 1 +l 12" the 12
// is param 4.
TEST_F(ArgsTest, RefusalsNameThePositionAndText) {
    const std::string name33(33, 'd');
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"+p", "3"}, "Wrong # of players param 2 '3'\n"},
        {{"+p", "0"}, "Wrong # of players param 2 '0'\n"},
        {{"+p", "two"}, "Wrong # of players param 2 'two'\n"},
        {{"+d", "7"}, "Wrong difficulty #(must be 4-6) param 2 '7'\n"},
        {{"+d", "3"}, "Wrong difficulty #(must be 4-6) param 2 '3'\n"},
        {{"+l", "11"}, "Wrong startinglevel #(must be 1-10) param 2 '11'\n"},
        {{"+l", "0"}, "Wrong startinglevel #(must be 1-10) param 2 '0'\n"},
        {{"+b", "-1"}, "Wrong blockset #(must be >=0) param 2 '-1'\n"},
        {{"+p", "4294967298"}, "Wrong # of players param 2 '4294967298'\n"},  // not 2 after wrapping
        {{"+b", "2147483648"}, "Wrong blockset #(must be >=0) param 2 '2147483648'\n"},
        {{"+k1", "1", "2", "3", "4", "99999999999"}, "Wrong keys for player 1 (param 6 \"99999999999\")\n"},
        {{"+p", "1", "+l", "12"}, "Wrong startinglevel #(must be 1-10) param 4 '12'\n"},
        {{"+k1", "1", "2", "3", "4"}, "missing value\n"},
        {{"+p"}, "missing value\n"},
        {{"+d", "4", "+b"}, "missing value\n"},
        {{"+k2", "97", "100", "w", "115", "113"}, "Wrong keys for player 1 (param 6 \"113\")\n"},
        {{"+p", "2", "+k1", "x", "1", "2", "3", "4"}, "Wrong keys for player 1 (param 8 \"4\")\n"},
        {{"+data", name33}, "dataset name too long\n"},
        {{"+data"}, ""},  // the data option as the last argument fails silently
        {{"-p"}, "Wrong param #1 '-p'\n"},
        {{"+px", "2"}, "Wrong param #1 '+px'\n"},
        {{"+a8", "+k3"}, "Wrong param #2 '+k3'\n"},
        {{"+p", "2", "extra"}, "Wrong param #3 'extra'\n"},
        {{"+P", "2"}, "Wrong param #1 '+P'\n"},
    };
    for (const Case &c : cases) {
        // A refused number stays stored, so without this reset the 3 from the first row would
        // still be in players for the next one.
        SetUp();
        std::string err;
        EXPECT_EQ(run(c.args, &err), 0) << c.args[0];
        EXPECT_EQ(err, c.err) << c.args[0];
    }
}

TEST_F(ArgsTest, AcceptedValues) {
    // 32 characters is the longest name accepted; the refusal table has one of 33.
    const std::string name32(32, 'n');
    EXPECT_EQ(run({"+p", "2", "+d", "6", "+l", "10", "+b", "7", "+data", name32}), 1);
    EXPECT_EQ(players, 2);
    // SetUp cleared immedstart, so the 1 comes from this command line.
    EXPECT_EQ(immedstart, 1);
    EXPECT_EQ(piecetypes, 6);
    EXPECT_EQ(startinglevel, 10);
    EXPECT_EQ(setn, 7);  // the data set's own limit is tested at start-up
    EXPECT_EQ(dataset, name32);

    struct Case {
        std::vector<std::string> args;
        // Points at the global that the row is about, so that one loop can check different
        // settings.
        int *var;
        int value;
    } cases[] = {
        {{"+l", "5x"}, &startinglevel, 5},  // characters after the number are ignored
        {{"+l", " +3"}, &startinglevel, 3},
        {{"+d", "4"}, &piecetypes, 4},
        {{"+p", "1"}, &players, 1},
        {{"+b", "0"}, &setn, 0},
        {{"+d", "4", "+d", "6"}, &piecetypes, 6},  // the last one wins
        {{"+l", "2", "+p", "2", "+l", "9"}, &startinglevel, 9},
    };
    for (const Case &c : cases) {
        SetUp();
        std::string err;
        EXPECT_EQ(run(c.args, &err), 1) << c.args[1];
        EXPECT_EQ(err, "");
        EXPECT_EQ(*c.var, c.value) << c.args[1];
    }
}

// The ten key options carry different numbers, so two slots swapped by mistake cannot pass
// unnoticed.
TEST_F(ArgsTest, KeysInCommandLineOrder) {
    EXPECT_EQ(run({"+k1", "1", "2", "3", "4", "5", "+k2", "11", "12", "13", "14", "15", "+k1", "21", "22", "23",
                   "24", "25"}),
              1);
    // left, right, shift up, shift down, drop; the second +k1 wins
    const int want[2][5] = {{21, 22, 23, 24, 25}, {11, 12, 13, 14, 15}};
    for (int p = 0; p < 2; p++) {
        EXPECT_EQ(key_left[p], want[p][0]);
        EXPECT_EQ(key_right[p], want[p][1]);
        EXPECT_EQ(key_shift_up[p], want[p][2]);
        EXPECT_EQ(key_shift_down[p], want[p][3]);
        EXPECT_EQ(key_drop[p], want[p][4]);
    }
}

// Options take effect as they are read and nothing is rolled back on a refusal. A caller that gets
// 0 must therefore not rely on the settings, which may be out of range.
TEST_F(ArgsTest, RefusedValuesStayStoredAndTheScanStops) {
    EXPECT_EQ(run({"+d", "4", "+l", "11", "+p", "2"}), 0);
    EXPECT_EQ(piecetypes, 4);       // read before the refusal
    EXPECT_EQ(startinglevel, 11);   // stored before its range test
    EXPECT_EQ(players, 1);          // never reached
    EXPECT_EQ(immedstart, 0);

    SetUp();
    EXPECT_EQ(run({"+p", "3"}), 0);
    EXPECT_EQ(players, 3);
    EXPECT_EQ(immedstart, 0);

    // A negative block set is refused, yet setn keeps it, like the other numbers.
    SetUp();
    EXPECT_EQ(run({"+b", "-4"}), 0);
    EXPECT_EQ(setn, -4);

    SetUp();  // the keys that are numbers are kept; the bad one stays as it was
    EXPECT_EQ(run({"+k2", "97", "100", "w", "115", "113"}), 0);
    EXPECT_EQ(key_left[1], 97);
    EXPECT_EQ(key_right[1], 100);
    EXPECT_EQ(key_shift_up[1], -1);
    EXPECT_EQ(key_shift_down[1], 115);
    EXPECT_EQ(key_drop[1], 113);

    SetUp();
    // Unlike a number out of range, a name that is too long is not stored: dataset still holds
    // what SetUp copied in.
    EXPECT_EQ(run({"+data", std::string(33, 'x')}), 0);
    EXPECT_STREQ(dataset, "gf320");
}

TEST_F(ArgsTest, EightBitAudioTakesNoValue) {
    sound_cfg_defaults();
    SoundTestView before;
    sound_test_view(&before);
    // Makes sure the format was something else before, so that the check at the end shows a change
    // made by the option.
    ASSERT_NE(before.mixfmt, AUDIO_U8);
    std::string err;
    // "+p" directly after "+a8" must be read as the next option. Were it taken as a value for
    // "+a8", the 2 would be left over and refused.
    EXPECT_EQ(run({"+a8", "+p", "2"}, &err), 1);
    EXPECT_EQ(err, "");
    EXPECT_EQ(players, 2);
    SoundTestView after;
    sound_test_view(&after);
    EXPECT_EQ(after.mixfmt, AUDIO_U8);
}

}  // namespace

namespace {

// "+cpu N" starts a game against the computer at once, the computer as player 2 at strength N;
// "+cpu N M" puts the computer at strength M on player 1 as well.
TEST_F(ArgsTest, CpuStartsAGameAgainstTheComputer) {
    struct Case {
        std::vector<std::string> args;
        // cpu0 and cpu1 are the strengths expected for player 1 and player 2. The first number on
        // the command line belongs to player 2, so "+cpu 2 3" gives cpu0 hard and cpu1 normal.
        int players, cpu0, cpu1;
    } cases[] = {
        {{"+cpu", "1"}, 2, cpu_none, cpu_easy},
        {{"+cpu", "3"}, 2, cpu_none, cpu_hard},
        {{"+cpu", "2", "3"}, 2, cpu_hard, cpu_normal},
        {{"+cpu", "1", "+l", "4"}, 2, cpu_none, cpu_easy},  // the next option is not a second strength
        {{"+cpu", "2", "+p", "1"}, 1, cpu_none, cpu_normal},  // a later "+p 1" leaves one person alone
    };
    for (const Case &c : cases) {
        SetUp();
        // The row before may have left a strength behind: "+cpu 2 3" puts player 1 at cpu_hard,
        // and the row after it expects cpu_none there.
        cpu_player[0] = cpu_player[1] = cpu_none;
        std::string err;
        EXPECT_EQ(run(c.args, &err), 1) << c.args.size();
        EXPECT_EQ(err, "");
        EXPECT_EQ(immedstart, 1);
        EXPECT_EQ(players, c.players);
        EXPECT_EQ(cpu_player[0], c.cpu0);
        EXPECT_EQ(cpu_player[1], c.cpu1);
        // With one player the strength stays stored for player 2 but is not in force, so
        // cpu_controls must look at players as well.
        EXPECT_EQ(cpu_controls(1), c.players == 2);
    }
    // SetUp does not assign cpu_player itself, so the strengths are cleared here for the tests
    // that follow.
    cpu_player[0] = cpu_player[1] = cpu_none;
}

// Both strengths have the range 1 to 3, and the message gives the position of the one refused: in
// "+cpu 2 9" that is param 3. A missing first strength is a missing value, whereas a missing
// second one is accepted.
TEST_F(ArgsTest, CpuStrengthOutsideOneToThreeIsRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"+cpu", "0"}, "Wrong CPU strength #(must be 1-3) param 2 '0'\n"},
        {{"+cpu", "4"}, "Wrong CPU strength #(must be 1-3) param 2 '4'\n"},
        {{"+cpu", "hard"}, "Wrong CPU strength #(must be 1-3) param 2 'hard'\n"},
        {{"+cpu", "2", "9"}, "Wrong CPU strength #(must be 1-3) param 3 '9'\n"},
        {{"+cpu"}, "missing value\n"},
    };
    for (const Case &c : cases) {
        SetUp();
        std::string err;
        EXPECT_EQ(run(c.args, &err), 0) << c.args.back();
        EXPECT_EQ(err, c.err);
    }
    cpu_player[0] = cpu_player[1] = cpu_none;
}

}  // namespace
