// The menu screen loop, the main menu, the intro, the instructions and the common menu drawing.
#include <gtest/gtest.h>
#include <vector>
#include "cpu/cpu.h"
#include "input/keys.h"
#include "support/menu_env.h"
#include "util/settings_file.h"

using namespace menu_env;

namespace {

// A bare screen that records what the loop does with it.
struct Probe {
    int draws = 0;
    std::vector<std::pair<int, int>> keys;  // (frame, key)
    int done_after = 3;                     // keys until the screen is done
    int idles = 0;
};

Probe *probe;

void probe_draw(MenuScreen *) { probe->draws++; }
void probe_key(MenuScreen *s, int key, int) {
    probe->keys.push_back({probe->draws, key});
    if ((int)probe->keys.size() >= probe->done_after) s->done = 1;
}
void probe_idle(MenuScreen *s) {
    probe->idles++;
    s->done = 1;
}

MenuScreen probe_screen(float idle_limit = 0.0f) {
    MenuScreen s = {};
    s.draw = probe_draw;
    s.key = probe_key;
    if (idle_limit > 0) {
        s.idle = probe_idle;
        s.idle_limit = idle_limit;
    }
    return s;
}

class ScreenLoop : public MenuTest {
protected:
    Probe p;
    void SetUp() override {
        MenuTest::SetUp();
        probe = &p;
    }
};

TEST_F(ScreenLoop, DrawingIsSkippedWhenBehindButKeysAreStillRead) {
    const struct {
        long step;
        int draws;
    } cases[] = {{20000, 3}, {40000, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        p = Probe{};
        step_clock::install(c.step);
        press_all({'a', 'b', 'c'});
        MenuScreen s = probe_screen();
        menu_screen_run(&s);
        EXPECT_EQ(p.draws, c.draws);
        ASSERT_EQ(p.keys.size(), 3u);
        EXPECT_EQ(p.keys[2].second, 'c');
    }
}

TEST_F(ScreenLoop, EveryPressOfAFrameIsActedOnInOrder) {
    step_clock::install(5000);  // four polls per turn
    press_all({'x', 'y', 'z'});
    MenuScreen s = probe_screen();
    menu_screen_run(&s);
    EXPECT_EQ(p.draws, 1);  // all three in the first frame, which then ends the screen
    EXPECT_EQ(p.keys, (std::vector<std::pair<int, int>>{{1, 'x'}, {1, 'y'}, {1, 'z'}}));
}

TEST_F(ScreenLoop, StartsAtTheFirstLineAndEndsOnQuit) {
    turnssincekey = 77;
    push_quit();
    MenuScreen s = probe_screen();
    s.selection = 3;
    menu_screen_run(&s);
    EXPECT_EQ(s.selection, 0);
    EXPECT_EQ(p.draws, 1);
    EXPECT_TRUE(p.keys.empty());
    EXPECT_EQ(turnssincekey, 1);  // reset on entry, then one idle turn
    EXPECT_EQ(quit, 1);
}

// With a clock that stands still no turn ever comes; quit, set by a close request or by a key's
// own action, must still end the screen. The clock starts again after a while only so that a
// loop that misses quit fails here instead of spinning for ever.
TEST_F(ScreenLoop, QuitEndsTheWaitWhenTheClockStandsStill) {
    const struct {
        const char *what;
        void (*push)();
    } cases[] = {
        {"close request", [] { push_quit(); }},
        {"key that quits", [] { press('q'); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        quit = 0;
        step_clock::install(0);
        step_clock::every_reading = [](long r) {
            if (r == 5000) {
                timed_out = true;
                step_clock::step_usec = 20000;
            }
        };
        c.push();
        MenuScreen s = {};
        s.key = [](MenuScreen *, int, int) { quit = 1; };
        menu_screen_run(&s);
        EXPECT_EQ(quit, 1);
        EXPECT_FALSE(timed_out);
        EXPECT_LT(step_clock::readings, 10);
    }
}

// A screen of lines: up and down move within them without wrapping and Return chooses; neither
// reaches the screen's own key routine, every other key does.
TEST_F(ScreenLoop, LinesScreenMovesAndChoosesItself) {
    static std::vector<int> chosen;
    chosen.clear();
    press_all({KEY_UP, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RETURN, KEY_LEFT, KEY_UP, KEY_RETURN, KEY_DOWN,
               KEY_DOWN, KEY_DOWN, 'a', 'b'});
    p.done_after = 2;
    MenuScreen s = probe_screen();
    s.lines = 3;
    s.choose = [](MenuScreen *m) { chosen.push_back(m->selection); };
    menu_screen_run(&s);
    EXPECT_EQ(chosen, (std::vector<int>{2, 1}));
    ASSERT_EQ(p.keys.size(), 2u);
    EXPECT_EQ(p.keys[0].second, KEY_LEFT);
    EXPECT_EQ(p.keys[1].second, 'a');
    EXPECT_EQ(s.selection, 2);
}

TEST_F(ScreenLoop, IdleActionComesJustAfterTheLimit) {
    const struct {
        float limit;
        long key_at;  // reading after which a key is pushed, 0 for none
        int frames;
    } cases[] = {{10.0f, 0, 501}, {20.0f, 0, 1001}, {10.0f, 300, 802}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frames);
        p = Probe{};
        p.done_after = 100;
        step_clock::install(20000);
        if (c.key_at) step_clock::at(c.key_at, [] { press('k'); });
        MenuScreen s = probe_screen(c.limit);
        menu_screen_run(&s);
        step_clock::script.clear();
        EXPECT_EQ(p.idles, 1);
        EXPECT_EQ(p.draws, c.frames);
        EXPECT_FALSE(timed_out);
    }
}

// A clock that moves only while the loop sleeps: a loop that spun would never see a turn and
// would run into the safety net. Sleeping, it reaches every boundary exactly, never beyond, so the
// turns and the idle limit keep their timing, and it looks at the clock a few times per turn.
TEST_F(ScreenLoop, WaitingSleepsUpToTheTurnInsteadOfSpinning) {
    p.done_after = 100;
    step_clock::install(0);
    step_clock::sleep_moves = true;
    const long start = step_clock::now_usec;
    MenuScreen s = probe_screen(10.0f);
    menu_screen_run(&s);
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(p.idles, 1);
    EXPECT_EQ(p.draws, 501);
    EXPECT_EQ(step_clock::now_usec - start, 501 * 20000L);
    EXPECT_LE(step_clock::readings, 501 * 10);
    for (long us : step_clock::sleeps) {
        ASSERT_GT(us, 0);
        ASSERT_LE(us, 5000);  // a press waits a few milliseconds at most
    }
}

// Keys pushed while the loop sleeps between turns are taken at the next look, in order, within
// the same turn; a queue of several is drained without sleeping in between.
TEST_F(ScreenLoop, KeysArrivingBetweenTurnsAreTakenAtOnceAndInOrder) {
    p.done_after = 4;
    step_clock::install(0);
    step_clock::sleep_moves = true;
    static long pushed_at, taken_at, sleeps_before, sleeps_taken;
    step_clock::at(3, [] {
        press_all({'a', 'b', 'c'});
        pushed_at = step_clock::now_usec;
        sleeps_before = (long)step_clock::sleeps.size();
    });
    step_clock::at(40, [] { press('d'); });
    MenuScreen s = probe_screen();
    s.key = [](MenuScreen *sc, int key, int chr) {
        if (key == 'c') {
            taken_at = step_clock::now_usec;
            sleeps_taken = (long)step_clock::sleeps.size();
        }
        probe_key(sc, key, chr);
    };
    menu_screen_run(&s);
    step_clock::script.clear();
    ASSERT_EQ(p.keys.size(), 4u);
    EXPECT_EQ(p.keys[0], std::make_pair(1, (int)'a'));
    EXPECT_EQ(p.keys[1], std::make_pair(1, (int)'b'));
    EXPECT_EQ(p.keys[2], std::make_pair(1, (int)'c'));  // still in the first frame
    EXPECT_EQ(p.keys[3].second, 'd');
    EXPECT_LE(taken_at - pushed_at, 5000);
    EXPECT_LE(sleeps_taken - sleeps_before, 1);  // one sleep at most before the three
}

// A still screen is drawn at its first turn and again only after a turn with a key or the idle
// action; the keys and the idle action keep their turns. A screen that is not still is drawn every
// turn, as before.
TEST_F(ScreenLoop, StillScreenIsDrawnOnlyAfterAKeyOrTheIdleAction) {
    const struct {
        const char *what;
        int still;
        float idle_limit;                // 0: no idle action
        std::vector<long> keys_at;       // readings; the last key ends the screen
        std::vector<int> draws_at_keys;  // drawings made when each key came
        int idles;
    } cases[] = {
        {"still, three keys", 1, 0.0f, {100, 200, 300}, {1, 2, 3}, 0},
        {"still, the idle action thrice", 1, 1.0f, {160}, {4}, 3},
        {"drawn every turn", 0, 0.0f, {100, 200}, {100, 200}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        p = Probe{};
        p.done_after = static_cast<int>(c.keys_at.size());
        step_clock::install(20000);
        for (long r : c.keys_at) step_clock::at(r, [] { press('k'); });
        MenuScreen s = probe_screen();
        s.still = c.still;
        if (c.idle_limit > 0) {
            s.idle = [](MenuScreen *) {  // stays on the screen, as the high-score table does
                probe->idles++;
                turnssincekey = 0;
            };
            s.idle_limit = c.idle_limit;
        }
        menu_screen_run(&s);
        step_clock::script.clear();
        EXPECT_FALSE(timed_out);
        EXPECT_EQ(p.idles, c.idles);
        ASSERT_EQ(p.keys.size(), c.draws_at_keys.size());
        for (size_t k = 0; k < p.keys.size(); k++) {
            if (c.still)
                EXPECT_EQ(p.keys[k].first, c.draws_at_keys[k]) << "key " << k;
            else
                EXPECT_NEAR(p.keys[k].first, c.draws_at_keys[k], 2) << "key " << k;  // one a turn
        }
    }
}

// The blocks' animation changes what a still screen shows: it is drawn again when a frame moves
// on (every 0.1 s here, five turns), and only then; by its animation_draw where it has one.
TEST_F(ScreenLoop, StillScreenFollowsTheBlockAnimation) {
    static std::vector<int> frames_drawn;
    static int whole_draws;
    BlockAnim &a = piece[0];
    a.frames = 2;
    a.frame_times = static_cast<float *>(realloc(a.frame_times, 2 * sizeof(float)));
    a.frame_times[0] = a.frame_times[1] = 0.1f;
    for (bool own_animation_draw : {false, true}) {
        SCOPED_TRACE(own_animation_draw ? "with an animation_draw" : "without one");
        frames_drawn.clear();
        whole_draws = 0;
        setn = 0;
        p_curframe[0] = 0;
        p_timeleft[0] = 0.1f;
        p = Probe{};
        p.done_after = 1;
        step_clock::install(20000);
        step_clock::at(300, [] { press('k'); });
        MenuScreen s = probe_screen();
        s.still = 1;
        s.animate = 1;
        s.draw = [](MenuScreen *) {
            whole_draws++;
            frames_drawn.push_back(p_curframe[0]);
        };
        if (own_animation_draw) s.animation_draw = [](MenuScreen *) { frames_drawn.push_back(p_curframe[0]); };
        menu_screen_run(&s);
        step_clock::script.clear();
        EXPECT_FALSE(timed_out);
        ASSERT_GE(frames_drawn.size(), 50u);  // some 300 turns, a frame every five
        EXPECT_LE(frames_drawn.size(), 62u);
        for (size_t k = 1; k < frames_drawn.size(); k++) ASSERT_NE(frames_drawn[k], frames_drawn[k - 1]) << k;
        EXPECT_EQ(whole_draws, own_animation_draw ? 1 : static_cast<int>(frames_drawn.size()));
    }
}

// Up and down held on a screen of lines repeat 0.4 s after the turn of the press, then every 0.1 s
// (20 and 5 turns); a release, another key or a lost focus ends the repeat.
TEST_F(ScreenLoop, HeldUpAndDownRepeatOnTheirSchedule) {
    static std::vector<int> seen;  // the selection as each turn began
    const struct {
        const char *name;
        std::vector<int> hold;       // keys pressed before the loop starts, one a turn; the last held
        long event_at;               // reading at which the event is pushed, 0 for none
        void (*event)();
        int lines;
        std::vector<int> moves;      // the turns on which the selection changed
        int selection;
    } cases[] = {
        {"a tap moves once", {}, 0, nullptr, 40, {0}, 1},
        {"held to the end", {KEY_DOWN}, 0, nullptr, 40, {0, 20, 25, 30, 35, 40, 45, 50, 55}, 9},
        {"let go just before the third move", {KEY_DOWN}, 25, [] { let_go(KEY_DOWN); }, 40, {0, 20}, 2},
        {"let go just after it", {KEY_DOWN}, 26, [] { let_go(KEY_DOWN); }, 40, {0, 20, 25}, 3},
        {"another key ends it", {KEY_DOWN}, 22, [] { press('x'); }, 40, {0, 20}, 2},
        {"losing the focus ends it", {KEY_DOWN}, 22,
         [] {
             SDL_Event e = {};
             e.type = SDL_ACTIVEEVENT;
             e.active.gain = 0;
             e.active.state = SDL_APPINPUTFOCUS;
             SDL_PushEvent(&e);
         },
         40, {0, 20}, 2},
        {"up, after two taps down", {KEY_DOWN, KEY_DOWN, KEY_UP}, 0, nullptr, 40, {0, 1, 2, 22}, 0},
        {"no further than the last line", {KEY_DOWN}, 0, nullptr, 3, {0, 20}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        p = Probe{};
        p.done_after = 2;  // 'x', if pushed, and 'q'
        seen.clear();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        step_clock::install(20000);
        if (c.hold.empty()) press(KEY_DOWN);
        for (int k : c.hold) hold(k);
        if (c.event) step_clock::at(c.event_at, c.event);
        step_clock::at(60, [] { press_all({'q', 'q'}); });
        MenuScreen s = probe_screen();
        s.lines = c.lines;
        s.draw = [](MenuScreen *m) { seen.push_back(m->selection); };
        menu_screen_run(&s);
        step_clock::script.clear();
        let_go(KEY_DOWN);
        let_go(KEY_UP);
        std::vector<int> moves;
        for (size_t i = 1; i < seen.size(); i++)
            if (seen[i] != seen[i - 1]) moves.push_back(static_cast<int>(i) - 1);
        EXPECT_EQ(moves, c.moves);
        EXPECT_EQ(s.selection, c.selection);
        EXPECT_FALSE(timed_out);
    }
}

// Where up and down are the screen's own keys (a key prompt, a page of text), a held key is one press.
TEST_F(ScreenLoop, HeldKeysOfAScreenWithoutLinesDoNotRepeat) {
    p.done_after = 2;
    hold(KEY_DOWN);
    step_clock::at(60, [] { press('q'); });
    MenuScreen s = probe_screen();
    menu_screen_run(&s);
    step_clock::script.clear();
    ASSERT_EQ(p.keys.size(), 2u);
    EXPECT_EQ(p.keys[0].second, KEY_DOWN);
    EXPECT_EQ(p.keys[1].second, 'q');
}

TEST_F(ScreenLoop, TextEntryLeavesTheIdleCounterAlone) {
    turnssincekey = 1234;
    press_all({'a', 'b', 'c'});
    MenuScreen s = probe_screen();
    s.text_entry = 1;
    menu_screen_run(&s);
    EXPECT_EQ(turnssincekey, 1234);
    EXPECT_EQ(p.keys.size(), 3u);
}

class MainMenu : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        endgame = 5;  // a game clears it when it starts
    }
    bool game_played() const { return endgame != 5; }
};

TEST_F(MainMenu, UpOnTheFirstLineStays) {
    players = 1;
    press_all({273, 274, 13});  // 2P vs. Game
    push_quit();
    menu();
    EXPECT_EQ(players, 2);
    EXPECT_TRUE(game_played());
    EXPECT_FALSE(timed_out);
}

// "Network game" is the last line, and down stops there; "Replays" and "Exit to system" are above it.
TEST_F(MainMenu, DownStopsAtTheLastLineAndExitIsTwoAboveIt) {
    players = 2;
    press_all({274, 274, 274, 274, 274, 274, 274, 274, 13, 27});  // the network game screen and back
    press_all({273, 13, 27});                                      // the replays and back
    press_all({273, 13});                                          // up to Exit
    menu();
    EXPECT_EQ(quit, 1);
    EXPECT_FALSE(timed_out);
    EXPECT_FALSE(game_played());
    EXPECT_EQ(players, 2);
}

TEST_F(MainMenu, OnePlayerGameFromTheFirstLine) {
    players = 2;
    press(13);
    push_quit();
    menu();
    EXPECT_EQ(players, 1);
    EXPECT_TRUE(game_played());
    EXPECT_FALSE(timed_out);
}

// The fifth line starts a game against the computer at the strength of the options; the first
// two lines start games of people only, whatever the last game was.
TEST_F(MainMenu, VersusCpuLinePlaysTheComputerAsPlayerTwo) {
    const struct {
        std::initializer_list<int> keys;
        int players, cpu0, cpu1;
    } cases[] = {
        {{KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RETURN}, 2, cpu_none, cpu_hard},
        {{KEY_DOWN, KEY_RETURN}, 2, cpu_none, cpu_none},
        {{KEY_RETURN}, 1, cpu_none, cpu_none},
    };
    settings_file_load(nullptr);
    cpu_strength_set(cpu_hard);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.players * 10 + c.cpu1);
        quit = 0;
        endgame = 5;
        players = 1;
        cpu_player[0] = cpu_player[1] = cpu_easy;  // left over from some earlier game
        step_clock::install(20000);
        press_all(c.keys);
        push_quit();
        menu();
        EXPECT_TRUE(game_played());
        EXPECT_FALSE(timed_out);
        EXPECT_EQ(players, c.players);
        EXPECT_EQ(cpu_player[0], c.cpu0);
        EXPECT_EQ(cpu_player[1], c.cpu1);
    }
    settings_file_load(nullptr);
}

TEST_F(MainMenu, OtherKeysAreIgnored) {
    press_all({'a', 276, 275, 27, 'p', 274, 274, 274, 274, 274, 13});
    menu();
    EXPECT_EQ(quit, 1);
    EXPECT_FALSE(game_played());
    EXPECT_FALSE(timed_out);
}

TEST_F(MainMenu, OptionsComeBackToTheSameLine) {
    press_all({274, 274, 13});                      // Options
    press_all({274, 274, 274, 274, 274, 274, 274, 274, 13});  // past More Options: Return to Main Menu
    press_all({274, 274, 274, 13});                 // from Options past 1P vs. CPU down to Exit
    menu();
    EXPECT_EQ(quit, 1);
    EXPECT_FALSE(timed_out);
    EXPECT_FALSE(game_played());
}

TEST_F(MainMenu, InstructionsShowAndComeBack) {
    press_all({274, 274, 274, 13});
    for (int i = 0; i < instructions_pages(); i++) press('a');
    press_all({274, 274, 13});
    menu();
    EXPECT_EQ(quit, 1);
    EXPECT_FALSE(timed_out);
    EXPECT_FALSE(game_played());
}

TEST_F(MainMenu, FTogglesFullScreen) {
    gfx_set_fullscreen(0);
    std::vector<int> seen;
    // Changing the mode may restart the display, so each key is pushed only after the last took effect.
    press('f');
    step_clock::at(5, [&] { seen.push_back(gfx_get_fullscreen()); press('f'); });
    step_clock::at(10, [&] { seen.push_back(gfx_get_fullscreen()); gfx_set_fullscreen(2); press('f'); });
    step_clock::at(15, [&] { seen.push_back(gfx_get_fullscreen()); push_quit(); });
    menu();
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 0}));
    EXPECT_FALSE(timed_out);
}

TEST_F(MainMenu, IdleShowsTheHighScoresAndTheirKeyIsConsumed) {
    std::vector<int> idle;  // turnssincekey at each reading
    step_clock::every_reading = [&](long r) {
        idle.push_back(turnssincekey);
        if (r == safety_reading) {
            timed_out = true;
            quit = 1;
        }
    };
    step_clock::at(700, [] { press(13); });             // ends the table; must not start a game
    step_clock::at(800, [] { press_all({274, 274, 274, 274, 274, 13}); });
    menu();
    EXPECT_EQ(quit, 1);
    EXPECT_FALSE(timed_out);
    EXPECT_FALSE(game_played());
    ASSERT_GT(idle.size(), 800u);
    // Reading 0 is the menu's time_init; frame f polls at reading f. The menu counted up to
    // 500 turns, the table took over at 501 and started from 0.
    EXPECT_EQ(idle[501], 500);
    EXPECT_EQ(idle[502], 0);
    EXPECT_GT(idle[699], 150);  // the table was still up, counting its own idle time
    EXPECT_LT(idle[705], 5);    // back in the menu after the key
}

TEST_F(MainMenu, TableLeftAloneGoesBackToTheMenuAfterTenSeconds) {
    std::vector<int> idle;
    step_clock::every_reading = [&](long r) {
        idle.push_back(turnssincekey);
        if (r == 1200) press_all({274, 274, 274, 274, 274, 13});
    };
    menu();
    EXPECT_EQ(quit, 1);
    ASSERT_GT(idle.size(), 1100u);
    EXPECT_EQ(idle[501], 500);   // menu idle
    EXPECT_EQ(idle[502], 0);     // the table
    EXPECT_EQ(idle[1002], 500);  // the table's own ten seconds
    EXPECT_EQ(idle[1003], 0);    // the menu again, counting from 0
    EXPECT_EQ(idle[1004], 1);
}

TEST_F(MainMenu, ImmediateStartPlaysAGameFirst) {
    immedstart = 1;
    players = 2;
    press_all({274, 274, 274, 274, 274, 13});
    menu();
    EXPECT_TRUE(game_played());
    EXPECT_EQ(players, 2);
    EXPECT_EQ(quit, 1);
}

TEST_F(MainMenu, SeedsTheRandomGeneratorFromTheClock) {
    step_clock::now_usec = 2000L * 1000000L + 7;  // the menu's time_init reads 2000 s, 7 us
    press_all({274, 274, 274, 274, 274, 13});
    menu();
    const int got = rand();
    srand(2000 ^ 7);
    EXPECT_EQ(got, rand());
}

class Intro : public MenuTest {};

TEST_F(Intro, AnyKeyEndsItAndIsNotPassedOn) {
    press('a');
    press('b');
    intro();
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(turnssincekey, 0);
    EXPECT_EQ(key_get_press(), 'b');  // only the first key went to the intro
    EXPECT_EQ(count_in_rows(intro_colour, 0, scr_y_size), scr_x_size * scr_y_size);
}

TEST_F(Intro, EndsAfterTenSecondsWithoutAKey) {
    intro();
    EXPECT_EQ(quit, 1);
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(step_clock::readings, 502);  // time_init, then 501 turns
}

TEST_F(Intro, CloseRequestEndsIt) {
    push_quit();
    intro();
    EXPECT_EQ(quit, 1);
    EXPECT_LT(step_clock::readings, 5);
}

class Instructions : public MenuTest {};

TEST_F(Instructions, AnyKeyTurnsThePageAndTheLastPageLeaves) {
    const int pages = instructions_pages();
    ASSERT_GE(pages, 2);
    for (int i = 0; i < pages - 1; i++) press('a' + i);
    safety_reading = 200;
    instructions();
    EXPECT_TRUE(timed_out);  // one page short: still showing

    quit = 0;
    timed_out = false;
    step_clock::install(20000);
    for (int i = 0; i < pages; i++) press(275);
    instructions();
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(key_get_press(), 0);
}

TEST_F(Instructions, PageMoves) {
    const int last = instructions_pages() - 1;
    ASSERT_GE(last, 2);
    const struct {
        int page, key, after;
    } cases[] = {
        {0, 275, 1},  {0, 274, 1},  {0, 13, 1},   {3, 275, 4},  // Right, Down, Return go forward
        {3, 276, 2},  {3, 273, 2},                              // Left, Up go back
        {0, 276, 0},  {0, 273, 0},                              // ... but not before the first page
        {0, 27, -1},  {3, 27, -1},                              // Escape leaves at once
        {2, 'x', 3},                                            // any other key still turns forward
        {last, 13, -1}, {last, 275, -1}, {last, 276, -1}, {last, 'x', -1},  // the last page leaves on any key
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " key " << c.key);
        EXPECT_EQ(instructions_turn(c.page, c.key), c.after);
    }
}

TEST_F(Instructions, EscapeLeavesFromAnyPageAndBackPagesAreShownAgain) {
    press_all({275, 275, 276, 27, 'z'});  // pages 1, 2, back to 2, then Escape
    instructions();
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(key_get_press(), 'z');  // Escape ended the screen in its frame; the next key is left

    // Left on the first page keeps it: one Right short of the last page keeps the screen open.
    step_clock::install(20000);
    press_all({276, 273});
    for (int i = 0; i < instructions_pages() - 1; i++) press(274);
    safety_reading = 200;
    instructions();
    EXPECT_TRUE(timed_out);
}

TEST_F(Instructions, PagesFitTheScreenAndNameTheCurrentKeys) {
    key_left[0] = 271;
    key_drop[1] = 'q';
    key_shift_up[1] = 19;
    std::string all;
    for (int page = 0; page < instructions_pages(); page++) {
        char text[instructions_lines_max][instructions_line_max + 1];
        const int n = instructions_text(page, text, instructions_lines_max);
        EXPECT_GT(n, 0);
        EXPECT_STRNE(instructions_title(page), "");
        all += std::string("[") + instructions_title(page) + "]\n";
        for (int i = 0; i < n; i++) {
            EXPECT_LE(strlen(text[i]), (size_t)instructions_line_max) << text[i];
            all += text[i];
            all += "\n";
        }
    }
    for (const char *want : {"500\n", "1000\n", "1500\n", "chain", "[Player 1 Keys]\nMove left: keypad return\n",
                             "[Player 2 Keys]\nMove left: a\n", "Drop: q\n", "Shift up: unknown(19)\n",
                             "Move right: right arrow\n", "Left Alt+X: quit", "Escape: pause menu"})
        EXPECT_NE(all.find(want), std::string::npos) << want;
}

TEST_F(Instructions, DrawnAsAMenuScreen) {
    const int page = 2;
    char text[instructions_lines_max][instructions_line_max + 1];
    const int n = instructions_text(page, text, instructions_lines_max);
    instructions_draw(page);
    const int y0 = scr_y_size / 2 - 40;  // the options' eight rows
    EXPECT_EQ(count_in_rows(font1_colour, y0, 10), (int)strlen(instructions_title(page)) * 80);
    EXPECT_EQ(count_in_rows(font0_colour, y0, 10), 0);
    for (int i = 0; i < n; i++) EXPECT_EQ(count_in_rows(font0_colour, y0 + 10 * (i + 1), 10), (int)strlen(text[i]) * 80);
    EXPECT_EQ(count_in_rows(font0_colour, y0 + 10 * (n + 1), diffy - (y0 + 10 * (n + 1))), 0);
    // "Page 3/8" centred on the difficulty indicator's place
    const std::string number = "Page 3/" + std::to_string(instructions_pages());
    EXPECT_EQ(count_in_rect(font0_colour, diffx - 40, diffy, 80, 10), (int)number.size() * 80);
    EXPECT_EQ(count_in_rows(font1_colour, y0 + 10, scr_y_size - y0 - 10), 0);
    EXPECT_EQ(count_in_rows(menu_colour, 0, y0), scr_x_size * y0);
}

class MenuDrawing : public MenuTest {};

TEST_F(MenuDrawing, HighlightedLineUsesTheSecondFont) {
    const char *const lines[8] = {"1P Game",    "2P vs. Game",    "Options", "Instructions",
                                  "1P vs. CPU", "Exit to system", "Replays", "Network game"};
    const int y0 = 120 - 35;  // the lines before "Network game" stay where they were
    for (int sel = 0; sel < 8; sel++) {
        menu_draw(sel);
        for (int k = 0; k < 8; k++) {
            const int glyphs = (int)strlen(lines[k]) * 80;
            SCOPED_TRACE(testing::Message() << sel << " " << k);
            EXPECT_EQ(count_in_rows(sel == k ? font1_colour : font0_colour, y0 + 10 * k, 10), glyphs);
            EXPECT_EQ(count_in_rows(sel == k ? font0_colour : font1_colour, y0 + 10 * k, 10), 0);
        }
        EXPECT_EQ(count_in_rows(menu_colour, 0, y0), scr_x_size * y0);
    }
    // centred: "1P Game" is 7 * 8 + 6 = 62 pixels wide, starting at 160 - 31
    EXPECT_EQ(count_in_rect(font0_colour, 129, y0, 62, 10), 7 * 80);
}

TEST_F(MenuDrawing, DifficultyIndicatorShowsOneBoxPerColour) {
    for (int types : {4, 5, 6}) {
        SCOPED_TRACE(types);
        piecetypes = types;
        setn = types - 4;
        menu_draw(0);
        const int x0 = diffx - (types * 16) / 2;
        for (int i = 0; i < 6; i++) {
            const int want = i < types ? 256 : 0;
            EXPECT_EQ(count_in_rect(box_colour(setn, i + 1), x0 + 16 * i, diffy, 16, 16), want) << i;
        }
        EXPECT_EQ(count_in_rows(box_colour(setn, types + 1), 0, scr_y_size), 0);
    }
}

// When only the blocks' animation moved on, the main menu and the high-score table draw the
// indicator again over the menu picture: the very screen a whole drawing gives, transparent block
// pixels included.
TEST_F(MenuDrawing, IndicatorRedrawGivesTheWholeDrawingsPicture) {
    BlockAnim &a = piece[0];
    a.frames = 2;
    a.frame_times = static_cast<float *>(realloc(a.frame_times, 2 * sizeof(float)));
    a.frame_times[0] = a.frame_times[1] = 0.1f;
    a.pixels = static_cast<uint16_t *>(realloc(a.pixels, 2 * 256 * sizeof(uint16_t)));
    for (int i = 0; i < 256; i++) a.pixels[256 + i] = i % 3 == 0 ? a.key : 0x7777;  // frame 1: see-through
    piecetypes = 5;
    setn = 0;
    const struct {
        const char *what;
        void (*draw)(void);
    } screens[] = {
        {"main menu", [] { menu_draw(2); }},
        {"high scores", [] { topten_draw(-1); }},
    };
    const size_t n = (size_t)scr_x_size * scr_y_size;
    for (const auto &sc : screens) {
        SCOPED_TRACE(sc.what);
        p_curframe[0] = 0;
        sc.draw();
        const std::vector<uint16_t> before(vscr, vscr + n);
        p_curframe[0] = 1;
        diff_indicator_redraw(nullptr);
        const std::vector<uint16_t> redrawn(vscr, vscr + n);
        sc.draw();
        EXPECT_EQ(redrawn, std::vector<uint16_t>(vscr, vscr + n));
        EXPECT_NE(redrawn, before);
    }
}

}  // namespace
