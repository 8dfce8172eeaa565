// Scripted play: reading scripts, their inputs by turn through the keyboard, the clock that never
// sleeps, late turns, pictures and the end of a run.
#include <gtest/gtest.h>
#include <SDL.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "input/script.h"
#include "support/test_home.h"
#include "util/config_values.h"
#include "util/timer.h"

namespace {

// Plays scripts through the game's own keyboard and clock code and checks what comes out: keys,
// turn counts, pictures or refusals. The fixture writes the script's text to a file, loads it and
// starts it; run_turns then takes keys and steps the clock as a game loop would. Taking the keys
// is what plays the lines due on the current turn, and note_handler records each key it is given
// in `seen`, with its turn. The globals `seen`, `quit` and the turn length are set afresh before
// each test, since they outlive it.
struct Seen {
    long turn;
    int key, mod, pressed;
    bool operator==(const Seen &o) const {
        return turn == o.turn && key == o.key && mod == o.mod && pressed == o.pressed;
    }
};
std::ostream &operator<<(std::ostream &os, const Seen &s) {
    return os << "{turn " << s.turn << " key " << s.key << " mod " << s.mod << " pressed " << s.pressed << "}";
}

std::vector<Seen> seen;

// The turn is read from the clock as the key is handled, so a line played early or late shows up
// as a wrong turn.
int note_handler(int key, int mod, int pressed) {
    seen.push_back({clock_turns(), key, mod, pressed});
    return 1;
}

// A file that cannot be opened reads as an empty string, so callers must check for that before
// comparing two files.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Script : public testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        dir = test_home();
        seen.clear();
        quit = 0;
        // 20000 microseconds make 50 turns a second; the times the tests expect are worked out
        // from this.
        turn_interval_usec = 20000;
        ASSERT_EQ(input_init(note_handler), 1);
        pads_defaults();
    }
    void TearDown() override {
        script_stop();
        quit = 0;
        pad_game_keys(0);
        SDL_Quit();
    }
    std::string write(const std::string &text) {
        const std::string path = dir + "/play.script";
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before the path is handed back.
        std::ofstream(path) << text;
        return path;
    }
    // Loads the text as a script and starts it.
    void start(const std::string &text) {
        ASSERT_EQ(script_load(write(text).c_str()), 1);
        script_start(dir.c_str());
    }
    // Runs the clock as a game loop does for `turns` turns, taking every key due on each turn.
    void run_turns(int turns, void (*each_turn)(long turn) = nullptr) {
        for (int t = 0; t < turns && !quit; t++) {
            // Called before the keys are taken, so a picture shot on this turn shows what
            // each_turn has just painted.
            if (each_turn) each_turn(clock_turns());
            int key, pressed;
            while (key_get(&key, &pressed)) {
            }
            while (!is_next_turn()) turn_sleep(usec_to_next_turn());
        }
    }
};

TEST_F(Script, KeysComeOnTheirTurnsByNameOrNumber) {
    const long t0 = clock_turns();
    start("# a player moves and drops\n"
          "\n"
          "2 press left arrow   # the game's own name\n"
          "3 release LEFT ARROW\n"
          "3 press 303\n"
          "7 release right shft\n"
          "7 press x\n"
          "100 quit\n");
    // Turns 0 to 9 are played. The quit line at 100 keeps the script going: a run ends with its
    // last line, so without it quit would be set after turn 7.
    run_turns(10);
    const std::vector<Seen> want = {
        {t0 + 2, KEY_LEFT, 0, 1}, {t0 + 3, KEY_LEFT, 0, 0}, {t0 + 3, KEY_RSHIFT, MOD_RSHIFT, 1},
        {t0 + 7, KEY_RSHIFT, 0, 0}, {t0 + 7, 'x', 0, 1},
    };
    EXPECT_EQ(seen, want);
    EXPECT_FALSE(quit);
}

TEST_F(Script, LinesPlayByTurnAndWithinATurnInTheFilesOrder) {
    // By turn: a and b on turn 1, then c and d on turn 3, each pair in the order it has in the
    // file.
    start("3 press c\n1 press a\n3 press d\n1 press b\n10 quit\n");
    run_turns(5);
    std::vector<int> keys;
    for (const Seen &k : seen) keys.push_back(k.key);
    EXPECT_EQ(keys, (std::vector<int>{'a', 'b', 'c', 'd'}));
}

TEST_F(Script, TurnsCountFromTheScriptsStart) {
    run_turns(3);  // the clock has run before
    start("0 press a\n2 press b\n5 quit\n");
    int key, pressed;
    ASSERT_EQ(key_get(&key, &pressed), 1);
    EXPECT_EQ(key, 'a');
    EXPECT_EQ(key_get(&key, &pressed), 0);
    // Takes what is left of turn 0 and steps to turn 1, whose keys are not taken here; the check
    // after it finds none due.
    run_turns(1);
    EXPECT_EQ(key_get(&key, &pressed), 0);
    run_turns(1);
    ASSERT_EQ(key_get(&key, &pressed), 1);
    EXPECT_EQ(key, 'b');
}

TEST_F(Script, ModifierKeysHeldByTheScriptGoWithTheKeysAfterThem) {
    start("1 press left alt\n"
          "1 press x\n"
          "2 release x\n"
          "2 release left alt\n"
          "3 press left shft\n"
          "3 press q\n"
          "4 release left shft\n"
          "4 press q\n"
          "10 quit\n");
    std::vector<int> chars;
    for (int t = 0; t < 6; t++) {
        int c, k;
        while ((k = key_get_press_char(&c)) != 0)
            if (k == 'q') chars.push_back(c);
        while (!is_next_turn()) turn_sleep(usec_to_next_turn());
    }
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1].key, 'x');
    EXPECT_EQ(seen[1].mod, MOD_LALT);  // Alt + X: the quit keys
    EXPECT_EQ(chars, (std::vector<int>{'Q', 'q'}));
}

TEST_F(Script, TheClockNeverSleepsAndALateTurnLeavesTheNextOnesUndrawn) {
    start("5 late 3\n50 quit\n");
    const long t0 = clock_turns();
    std::vector<int> answers;
    struct timeval before, after;
    gettimeofday(&before, nullptr);
    for (int n = 0; n < 10; n++) {
        int key, pressed;
        while (key_get(&key, &pressed)) {
        }
        // Each answer above 0 steps the clock by one turn and counts the turns due, that one
        // included: 3, 2 and 1 after the late line.
        int turns;
        while ((turns = is_next_turn()) == 0) turn_sleep(usec_to_next_turn());
        answers.push_back(turns);
    }
    gettimeofday(&after, nullptr);
    // Due at turn 5: the clock finds three turns gone at once and gives them one by one; the game
    // draws none of the turns it runs behind the clock (an answer above 1).
    EXPECT_EQ(answers, (std::vector<int>{1, 1, 1, 1, 1, 3, 2, 1, 1, 1}));
    EXPECT_EQ(clock_turns(), t0 + 10);
    // Ten turns are 200 ms of a real clock; the script's clock took none of that.
    const long real_usec = (after.tv_sec - before.tv_sec) * 1000000L + (after.tv_usec - before.tv_usec);
    EXPECT_LT(real_usec, 200000);
}

TEST_F(Script, TheDateIsTheScriptsOwn) {
    start("100 quit\n");
    EXPECT_EQ(clock_seconds(), 1767225600);  // the first second of 2026, whatever the real date
    run_turns(60);
    // 60 turns of 20 ms are 1.2 seconds, of which one whole second counts.
    EXPECT_EQ(clock_seconds(), 1767225601);
}

// Global because run_turns takes a plain function pointer, which could not carry a captured
// buffer.
std::vector<uint16_t> screen;

void paint_turn(long turn) {
    // A colour for each turn, so a picture taken a turn early or late differs from the expected
    // one in every pixel.
    for (uint16_t &p : screen) p = static_cast<uint16_t>(0x1000 + turn);
}

TEST_F(Script, APictureIsTheScreenAtItsTurn) {
    scr_x_size = 8;
    scr_y_size = 4;
    screen.assign(32, 0);
    vscr = screen.data();
    const long t0 = clock_turns();
    start("3 shot three\n3 shot again\n6 shot six\n9 quit\n");
    run_turns(9, paint_turn);
    // The same screen written directly, for each turn shot.
    for (const auto &[name, turn] : std::vector<std::pair<std::string, long>>{{"three", 3}, {"again", 3}, {"six", 6}}) {
        // paint_turn was given the clock's own turns, not the script's, hence t0 + turn.
        paint_turn(t0 + turn);
        const std::string want = dir + "/want.pcx";
        ASSERT_EQ(pcx_save(8, 4, vscr, nullptr, want.c_str()), 0);
        const std::string got = read_file(dir + "/" + name + ".pcx");
        EXPECT_FALSE(got.empty()) << name;
        EXPECT_EQ(got, read_file(want)) << name;
    }
    vscr = nullptr;
}

TEST_F(Script, TheRunEndsWithItsLastLineOrAtQuit) {
    start("4 press a\n");
    // Steps to turn 4 without taking its keys, so the last line is still waiting.
    run_turns(4);
    EXPECT_FALSE(quit);
    int key, pressed;
    ASSERT_EQ(key_get(&key, &pressed), 1);  // the last line is still played
    EXPECT_FALSE(quit);
    // Giving out the last key does not set quit; the next call, which finds nothing left, does.
    EXPECT_EQ(key_get(&key, &pressed), 0);
    EXPECT_TRUE(quit);

    // Left set, quit would stop run_turns before its first turn.
    quit = 0;
    seen.clear();
    start("2 quit\n3 press a\n");
    run_turns(10);
    EXPECT_TRUE(quit);
    for (const Seen &k : seen) EXPECT_NE(k.key, 'a') << "a line after quit was played";
}

TEST_F(Script, PadsGiveTheirKeys) {
    start("1 pad 1 axis 0 -30000\n"
          "2 pad 1 axis 0 0\n"
          "3 pad 2 hat 0 1\n"   // up
          "4 pad 2 hat 0 0\n"
          "5 pad 1 button 7 press\n"
          "6 pad 1 button 7 release\n"
          "9 quit\n");
    run_turns(8);
    std::vector<std::pair<int, int>> got;
    for (const Seen &s : seen) got.push_back({s.key, s.pressed});
    // The menus' keys: the stick's left, the second pad's hat up, button 7 (the pause button, P).
    const std::vector<std::pair<int, int>> want = {{KEY_LEFT, 1}, {KEY_LEFT, 0}, {KEY_UP, 1},
                                                   {KEY_UP, 0},   {KEY_P, 1},    {KEY_P, 0}};
    EXPECT_EQ(got, want);
}

TEST_F(Script, TheSeedLine) {
    unsigned seed = 0;
    ASSERT_EQ(script_load(write("seed 1234\n1 quit\n").c_str()), 1);
    ASSERT_EQ(script_seed(&seed), 1);
    EXPECT_EQ(seed, 1234u);
    // Loading another script drops the seed of the one before.
    ASSERT_EQ(script_load(write("1 quit\n").c_str()), 1);
    EXPECT_EQ(script_seed(&seed), 0);
}

TEST_F(Script, BrokenScriptsAreRefusedNamingTheLine) {
    struct Case {
        const char *text, *message;
    } cases[] = {
        {"1 press nosuchkey\n", "line 1: no such key"},
        {"1 press\n", "line 1: no such key"},
        {"1 press 999\n", "line 1: no such key"},
        {"press a\n", "line 1: a line starts with its turn"},
        {"-1 press a\n", "line 1: a line starts with its turn"},
        {"1\n", "line 1: a turn without an action"},
        {"1 jump\n", "line 1: no such action"},
        {"1 late 0\n", "line 1: late takes 1 to 49 turns"},
        {"1 late 50\n", "line 1: late takes 1 to 49 turns"},
        {"1 shot ../up\n", "line 1: a picture's name"},
        {"1 shot .hidden\n", "line 1: a picture's name"},
        {"1 shot\n", "line 1: a picture's name"},
        {"1 quit now\n", "line 1: quit takes nothing"},
        {"1 pad 3 button 0 press\n", "line 1: the pad is 1 or 2"},
        {"1 pad 1 button 0 hold\n", "line 1: a button is pressed or released"},
        {"1 pad 1 knob 0 1\n", "line 1: a pad has a button, an axis or a hat"},
        {"1 pad 1 axis 0 40000\n", "line 1: no axis or hat value"},
        {"1 pad 1 axis 0\n", "line 1: a pad line is"},
        {"seed x\n", "line 1: seed takes a number"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(script_load(write(c.text).c_str()), 0) << c.text;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " said: " << err;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(script_load((dir + "/none.script").c_str()), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read script"), std::string::npos);
}

TEST(KeyNames, EveryNamedKeyIsFoundByItsName) {
    char name[key_name_size];
    // Goes through every code from 1 to KEY_LAST. A named key must come back from its name, which
    // also proves that no two keys share one; a code without a name is written as "unknown(", and
    // that text must not be read as a key.
    for (int key = 1; key <= KEY_LAST; key++) {
        key_2_str(key, name);
        if (std::string(name).rfind("unknown(", 0) == 0) {
            EXPECT_EQ(str_2_key(name), 0) << name;
            continue;
        }
        EXPECT_EQ(str_2_key(name), key) << name;
    }
    // Letter case is ignored when a name is looked up.
    EXPECT_EQ(str_2_key("Up Arrow"), KEY_UP);
    EXPECT_EQ(str_2_key(""), 0);
}

}  // namespace
