// The game's key handling, the global keys and the paced game loop, on a tiny in-memory screen.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>
#include <SDL.h>
#include <sys/time.h>
#include <string>
#include "input/keyboard.h"
#include "menus/menus.h"
#include "support/draw_fixture.h"
#include "support/test_home.h"
#include "util/timer.h"

using tiny::BOX;

namespace {

class GameKeys : public testing::Test {
protected:
    tiny::Screen s;
    void SetUp() override {
        settings_defaults();
        s.build();  // without the animated background
        ASSERT_EQ(gfx_init(), 1);
        for (int n = 0; n < 2; n++) {
            Player &p = player[n];
            p.state = st_falling;
            p.piece_x = 2;
            p.piece_y = 5;
            p.piece_yoff = 0;
            p.blocks[0] = 1;
            p.blocks[1] = 2;
            p.blocks[2] = 3;
        }
        for (int &k : keyboard_state) k = 0;
    }
    void TearDown() override {
        gfx_set_fullscreen(0);
        gfx_set_doublesize(0);
        quit = 0;
        s.release();
    }
    void press(int key) { key_handler(key, 1); }
    void release(int key) { key_handler(key, 0); }
};

// Left and right moves: the walls of the well and blocks in any of the piece's three rows stop them.
TEST_F(GameKeys, MovesStopAtTheWallsAndAtBlocks) {
    struct Case {
        const char *name;
        int start_x;
        int block_c, block_r;  // one block on the board, or -1
        int key;
        int want_x;
    };
    const Case cases[] = {
        {"left", 2, -1, 0, 276, 1},
        {"left at the wall", 0, -1, 0, 276, 0},
        {"right", 2, -1, 0, 275, 3},
        {"right at the wall", 4, -1, 0, 275, 4},
        {"left into the lowest row", 2, 1, 5, 276, 2},
        {"left into the middle row", 2, 1, 6, 276, 2},
        {"left into the top row", 2, 1, 7, 276, 2},
        {"right into the middle row", 2, 3, 6, 275, 2},
        {"a block above the piece does not stop it", 2, 1, 8, 276, 1},
        {"a block below the piece does not stop it", 2, 3, 4, 275, 3},
        {"release does not move", 2, -1, 0, -276, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(s.grids[0][0].begin(), s.grids[0][0].end(), 0);
        if (c.block_c >= 0) s.set_cell(0, c.block_c, c.block_r, 4);
        player[0].piece_x = c.start_x;
        if (c.key < 0)
            release(-c.key);
        else
            press(c.key);
        EXPECT_EQ(player[0].piece_x, c.want_x);
        EXPECT_EQ(player[0].piece_y, 5);
    }
}

TEST_F(GameKeys, ColourCyclingAndDrop) {
    press(273);  // up: the top colour wraps to the bottom
    EXPECT_EQ(player[0].blocks[0], 3);
    EXPECT_EQ(player[0].blocks[1], 1);
    EXPECT_EQ(player[0].blocks[2], 2);
    release(273);
    EXPECT_EQ(player[0].blocks[0], 3);
    press(274);  // down: back where it was
    press(274);  // and once more: the bottom colour wraps to the top
    EXPECT_EQ(player[0].blocks[0], 2);
    EXPECT_EQ(player[0].blocks[1], 3);
    EXPECT_EQ(player[0].blocks[2], 1);

    press(303);
    EXPECT_EQ(player[0].drop, 1);
    EXPECT_EQ(keyboard_state[303], 1);
    release(303);
    EXPECT_EQ(player[0].drop, 0);
    EXPECT_EQ(keyboard_state[303], 0);
}

TEST_F(GameKeys, EachPlayerHasItsOwnKeysAndASharedKeyMovesBoth) {
    players = 2;
    press(97);  // player 1's left
    EXPECT_EQ(player[0].piece_x, 2);
    EXPECT_EQ(player[1].piece_x, 1);
    press(303);
    press(113);  // both drop keys held at once
    EXPECT_EQ(player[0].drop, 1);
    EXPECT_EQ(player[1].drop, 1);

    key_right[1] = 275;  // one key bound for both players
    press(275);
    EXPECT_EQ(player[0].piece_x, 3);
    EXPECT_EQ(player[1].piece_x, 2);

    players = 1;  // the second record is out of play
    press(97);
    EXPECT_EQ(player[1].piece_x, 2);
}

TEST_F(GameKeys, AKeyBoundToSeveralFunctionsDoesAllOfThem) {
    key_drop[0] = 276;
    press(276);
    EXPECT_EQ(player[0].piece_x, 1);
    EXPECT_EQ(player[0].drop, 1);
    release(276);
    EXPECT_EQ(player[0].drop, 0);
    EXPECT_EQ(player[0].piece_x, 1);
}

TEST_F(GameKeys, NothingMovesWhileOverOrPaused) {
    for (int *flag : {&gameover, &paused}) {
        *flag = 1;
        press(276);
        press(273);
        press(303);
        EXPECT_EQ(player[0].piece_x, 2);
        EXPECT_EQ(player[0].blocks[0], 1);
        EXPECT_EQ(player[0].drop, 0);
        EXPECT_EQ(keyboard_state[276], 1);  // the key state follows the keys all the same
        *flag = 0;
    }
}

TEST_F(GameKeys, KeysBeyondTheKeyTableAreIgnored) {
    key_left[0] = 323;
    press(323);
    EXPECT_EQ(player[0].piece_x, 2);
    press(100000);
    press(-5);
    key_left[0] = 322;  // the last key value still counts
    press(322);
    EXPECT_EQ(player[0].piece_x, 1);
    EXPECT_EQ(keyboard_state[322], 1);
}

// Escape opens the pause menu during play (paused or not) and leaves a finished game.
TEST_F(GameKeys, QuitKey) {
    press(27);
    EXPECT_EQ(pausemenu, 1);
    EXPECT_EQ(endgame, 0);
    pausemenu = 0;
    release(27);
    EXPECT_EQ(pausemenu, 0);

    paused = 1;
    press(27);
    EXPECT_EQ(pausemenu, 1);
    pausemenu = 0;
    paused = 0;

    gameover = 1;
    press(27);
    EXPECT_EQ(endgame, 1);
    EXPECT_EQ(pausemenu, 0);

    key_quit = 113;  // the quit key is a setting
    endgame = gameover = 0;
    press(27);
    EXPECT_EQ(pausemenu, 0);
    press(113);
    EXPECT_EQ(pausemenu, 1);
}

// A finished game is left with Escape or Return; in a two-player match Space asks for the next game.
TEST_F(GameKeys, KeysOnAFinishedGame) {
    const struct {
        int over, match, players, key;
        int endgame, rematch, pausemenu;
    } cases[] = {
        {1, 0, 1, 13, 1, 0, 0},  {1, 0, 1, 27, 1, 0, 0},  {1, 1, 2, 13, 1, 0, 0},
        {1, 1, 2, 27, 1, 0, 0},  {1, 1, 2, 32, 1, 1, 0},
        {1, 0, 1, 32, 0, 0, 0},  {1, 0, 2, 32, 0, 0, 0},  // no match: Space does nothing
        {0, 0, 1, 13, 0, 0, 0},  {0, 1, 2, 32, 0, 0, 0},  // during play Return and Space leave nothing
        {0, 1, 2, 27, 0, 0, 1},
        {1, 0, 1, 'a', 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "over " << c.over << " match " << c.match << " players " << c.players
                                        << " key " << c.key);
        gameover = c.over;
        match_on = c.match;
        players = c.players;
        endgame = rematch = pausemenu = 0;
        press(c.key);
        release(c.key);
        EXPECT_EQ(endgame, c.endgame);
        EXPECT_EQ(rematch, c.rematch);
        EXPECT_EQ(pausemenu, c.pausemenu);
    }
    match_on = rematch = gameover = endgame = pausemenu = 0;
    players = 1;
}

TEST_F(GameKeys, AMatchCountsTheWinnerOfEachGame) {
    const struct {
        int dead0, dead1, on, players;
        int wins0, wins1;
    } cases[] = {
        {0, 1, 1, 2, 1, 0},
        {1, 0, 1, 2, 0, 1},
        {1, 1, 1, 2, 0, 0},  // a tie
        {1, 0, 0, 2, 0, 0},  // no match, no count
        {1, 0, 1, 1, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dead0 << c.dead1 << " on " << c.on << " players " << c.players);
        match_wins[0] = match_wins[1] = 0;
        player[0].dead = c.dead0;
        player[1].dead = c.dead1;
        match_on = c.on;
        players = c.players;
        match_count_result();
        EXPECT_EQ(match_wins[0], c.wins0);
        EXPECT_EQ(match_wins[1], c.wins1);
    }
    match_on = 0;
    players = 1;
}

// Between the wells: player 1's wins, then player 2's, on one line where it fits between the frames,
// else one above the other. The strip is restored from the picture first.
TEST_F(GameKeys, MatchScoreBetweenTheWells) {
    players = 2;
    match_on = 1;
    match_wins[0] = 12;
    match_wins[1] = 3;
    const int y = board_top[0] + board_y_pix_size / 2 + tiny::GLYPH_H;
    const int x0 = board_left[0] + board_x_pix_size + 4;  // the frames are 4 pixels wide

    // The fixture's wells are 20 pixels apart: 12 inside the frames, too narrow for "12 : 3".
    std::fill(vscr, vscr + tiny::SCR_W * tiny::SCR_H, 0x0042);
    match_score_draw(0);
    const int centre = x0 + (board_left[1] - 4 - x0) / 2;
    EXPECT_EQ(s.text_at(1, centre - tiny::text_width("12") / 2, y), "12");
    EXPECT_EQ(s.text_at(1, centre - tiny::text_width(":") / 2, y + tiny::GLYPH_H), ":");
    EXPECT_EQ(s.text_at(1, centre - tiny::text_width("3") / 2, y + 2 * tiny::GLYPH_H), "3");
    EXPECT_EQ(s.at(x0, y), tiny::game_pixel(1, x0, y));                       // the strip is the picture's
    EXPECT_EQ(s.at(x0 - 1, y), 0x0042);                                 // the frame is left alone
    EXPECT_EQ(s.at(x0, y + 3 * tiny::GLYPH_H), 0x0042);                 // and what lies below

    board_left[1] = 60;  // 28 pixels inside the frames
    std::fill(vscr, vscr + tiny::SCR_W * tiny::SCR_H, 0x0042);
    match_score_draw(0);
    const int wide_centre = x0 + (60 - 4 - x0) / 2;
    EXPECT_EQ(s.text_at(1, wide_centre - tiny::text_width("12 : 3") / 2, y), "12 : 3");
    EXPECT_EQ(s.at(x0, y + tiny::GLYPH_H), 0x0042);  // one line only

    match_on = 0;  // no match (a replay, a one-player game): nothing between the wells
    std::fill(vscr, vscr + tiny::SCR_W * tiny::SCR_H, 0x0042);
    match_score_draw(0);
    EXPECT_EQ(std::count(vscr, vscr + tiny::SCR_W * tiny::SCR_H, 0x0042), tiny::SCR_W * tiny::SCR_H);
    players = 1;
}

TEST_F(GameKeys, ResultHintOnTheBottomLine) {
    std::fill(vscr, vscr + tiny::SCR_W * tiny::SCR_H, 0x0042);
    result_hint_draw(0);
    const char *text = "Press Return to leave";
    const int y = tiny::SCR_H - tiny::GLYPH_H;
    EXPECT_EQ(s.text_at(0, tiny::SCR_W / 2 - tiny::text_width(text) / 2, y), text);
    EXPECT_EQ(s.at(0, y), tiny::game_pixel(0, 0, y));  // the line is restored from the picture around the text
    EXPECT_EQ(s.at(0, y - 1), 0x0042);
    EXPECT_TRUE(s.guards_intact());
}

// P pauses and redraws the game screen at once: wells without blocks, "PAUSED", no previews.
TEST_F(GameKeys, PauseRedrawsAtOnceAndResumesQuietly) {
    s.set_cell(0, 0, 0, 5);
    player[0].next[0] = player[0].next[1] = player[0].next[2] = 4;
    press(112);
    ASSERT_EQ(paused, 1);
    const int L = board_left[2], T = board_top[2];
    tiny::Screen &f = s;
    EXPECT_TRUE(f.shows_game(0, 0, 0, tiny::SCR_W, T));                        // above the well
    EXPECT_TRUE(f.shows_game(0, L, T + BOX, board_x_pix_size, BOX * 4));       // blocks hidden
    EXPECT_TRUE(f.shows_game(0, L, T + board_y_pix_size - BOX, BOX, BOX));      // the bottom one too
    EXPECT_TRUE(f.shows_game(0, nx_x0[2], nx_y0[2], BOX, 3 * BOX));           // no preview
    EXPECT_EQ(f.text_at(0, L + board_x_pix_size / 2 - tiny::text_width("PAUSED") / 2,
                        T + board_y_pix_size / 2 - tiny::GLYPH_H / 2),
              "PAUSED");
    EXPECT_EQ(f.text_at(0, stat_x[0], stat_y[0]), "Score:");

    std::fill(vscr, vscr + tiny::SCR_W * tiny::SCR_H, 0x0042);
    release(112);
    EXPECT_EQ(paused, 1);
    press(112);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(s.at(0, 0), 0x0042);  // unpausing draws nothing by itself

    gameover = 1;
    press(112);
    EXPECT_EQ(paused, 0);
}

// Left Alt with Return, backslash or X acts on every screen, whatever Caps Lock and Num Lock say.
TEST_F(GameKeys, GlobalKeys) {
    struct Case {
        const char *name;
        int key, mods, pressed;
        int result, fullscreen, doublesize, quit;
    };
    const Case cases[] = {
        {"alt+return", 13, 0x0100, 1, 0, 1, 0, 0},
        {"alt+return, caps lock", 13, 0x2100, 1, 0, 1, 0, 0},
        {"alt+return, num lock", 13, 0x1100, 1, 0, 1, 0, 0},
        {"alt+return, both locks", 13, 0x3100, 1, 0, 1, 0, 0},
        {"alt+shift+return", 13, 0x0101, 1, 1, 0, 0, 0},
        {"right alt+return", 13, 0x0200, 1, 1, 0, 0, 0},
        {"both alts+return", 13, 0x0300, 1, 1, 0, 0, 0},
        {"alt+ctrl+return", 13, 0x0140, 1, 1, 0, 0, 0},
        {"alt+return released", 13, 0x0100, 0, 1, 0, 0, 0},
        {"plain return", 13, 0, 1, 1, 0, 0, 0},
        {"alt+backslash", 92, 0x0100, 1, 0, 0, 1, 0},
        {"alt+backslash, caps lock", 92, 0x2100, 1, 0, 0, 1, 0},
        {"alt+x", 120, 0x0100, 1, 0, 0, 0, 1},
        {"alt+x, num lock", 120, 0x1100, 1, 0, 0, 0, 1},
        {"plain x", 120, 0, 1, 1, 0, 0, 0},
        {"alt+a", 97, 0x0100, 1, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gfx_set_fullscreen(0);
        gfx_set_doublesize(0);
        quit = 0;
        EXPECT_EQ(global_key_hnd(c.key, c.mods, c.pressed), c.result);
        EXPECT_EQ(gfx_get_fullscreen(), c.fullscreen);
        EXPECT_EQ(gfx_get_doublesize(), c.doublesize);
        EXPECT_EQ(quit, c.quit);
    }
}

TEST_F(GameKeys, FullScreenToggleGoesBackAndRecoversFromOddValues) {
    gfx_set_fullscreen(0);
    global_key_hnd(13, 0x0100, 1);
    EXPECT_EQ(gfx_get_fullscreen(), 1);
    global_key_hnd(13, 0x0100, 1);
    EXPECT_EQ(gfx_get_fullscreen(), 0);
    gfx_set_fullscreen(7);
    global_key_hnd(13, 0x0100, 1);
    EXPECT_EQ(gfx_get_fullscreen(), 0);
}

// Alt + backslash steps through the window scales and wraps round to the plain window; the
// configuration's double-size switch is on at every scale above 1.
TEST_F(GameKeys, AltBackslashCyclesTheWindowScales) {
    const struct {
        int from, to;
    } cases[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        gfx_set_scale(c.from);
        EXPECT_EQ(global_key_hnd(92, 0x0100, 1), 0);
        EXPECT_EQ(gfx_get_scale(), c.to);
        EXPECT_EQ(gfx_get_doublesize(), c.to > 1 ? 1 : 0);
    }
    gfx_set_scale(1);
}

TEST_F(GameKeys, PrintTakesAScreenshotAndPassesItsRelease) {
    const std::string shot = test_home() + "/glyphfall-scr.pcx";
    EXPECT_EQ(global_key_hnd(316, 0, 0), 1);
    EXPECT_NE(access(shot.c_str(), F_OK), 0);
    EXPECT_EQ(global_key_hnd(316, 0, 1), 0);
    EXPECT_EQ(access(shot.c_str(), F_OK), 0) << shot;
}

// The loop: a test clock drives the turns; the game ends through the quit request.
long long fake_us;
long long jump_at_us, jump_by_us, quit_at_us;
long long look_us;
std::vector<long> slept;  // what the game's wait asked to sleep; sleeping moves the fake clock
void sleep_on_fake_clock(long usec) {
    slept.push_back(usec);
    fake_us += usec;
}
void fake_clock(struct timeval *tv) {
    if (jump_at_us >= 0 && fake_us >= jump_at_us) {
        fake_us += jump_by_us;
        jump_at_us = -1;
    }
    if (quit_at_us >= 0 && fake_us >= quit_at_us) quit = 1;
    tv->tv_sec = fake_us / 1000000;
    tv->tv_usec = fake_us % 1000000;
    fake_us += look_us;  // every look at the clock takes a little while
}

void push_key(int sym, int down, int mods = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    e.key.keysym.mod = static_cast<SDLMod>(mods);
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

class GameLoop : public GameKeys {
protected:
    void SetUp() override {
        GameKeys::SetUp();
        ASSERT_EQ(input_init(global_key_hnd), 1);
        fake_us = 3 * 1000000LL;
        jump_at_us = quit_at_us = -1;
        look_us = 5000;
        slept.clear();
        quit = 0;
        framerate = 50.0f;
        turn_interval_usec = 20000;
        dbackground = 1;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }
    void TearDown() override {
        timer_set_source(nullptr);
        timer_set_sleeper(nullptr);
        GameKeys::TearDown();
    }
    // Turns whose logic ran: the level banner counts down once per turn from its 150.
    int logic_turns() const { return static_cast<int>(framerate * 3) - lnumframes; }
};

TEST_F(GameLoop, QueuedKeyEventsReachTheGame) {
    push_key(276, 1);
    push_key(276, 0);
    push_key(303, 1);
    push_key(120, 1, 0x0100);  // left Alt + X: the global handler asks to quit
    push_key(275, 1);          // still delivered in the same turn
    game();
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(logic_turns(), 1);
    EXPECT_EQ(dispframenum, 1);
    EXPECT_EQ(player[0].piece_x, board_x_center);  // left, then right
    EXPECT_EQ(player[0].drop, 1);
    EXPECT_EQ(keyboard_state[276], 0);
    EXPECT_EQ(keyboard_state[303], 1);
    EXPECT_EQ(keyboard_state[120], 0);  // consumed by the global handler
    EXPECT_EQ(player[0].board, nullptr);  // the grids are freed when the game ends
}

void push_pad(int type, int pad, int index, int value) {
    SDL_Event e{};
    e.type = static_cast<Uint8>(type);
    if (type == SDL_JOYAXISMOTION) {
        e.jaxis.which = static_cast<Uint8>(pad);
        e.jaxis.axis = static_cast<Uint8>(index);
        e.jaxis.value = static_cast<Sint16>(value);
    } else if (type == SDL_JOYHATMOTION) {
        e.jhat.which = static_cast<Uint8>(pad);
        e.jhat.hat = static_cast<Uint8>(index);
        e.jhat.value = static_cast<Uint8>(value);
    } else {
        e.jbutton.which = static_cast<Uint8>(pad);
        e.jbutton.button = static_cast<Uint8>(index);
    }
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

// In a game the first pad plays player 1 and the second player 2, each through its player's own
// keys; after the game the pads move through the menus again.
TEST_F(GameLoop, PadsPlayTheirPlayers) {
    players = 2;
    pads_defaults();
    push_pad(SDL_JOYAXISMOTION, 0, 0, -32768);       // player 1: left
    push_pad(SDL_JOYHATMOTION, 1, 0, SDL_HAT_RIGHT);  // player 2: right
    push_pad(SDL_JOYHATMOTION, 1, 0, SDL_HAT_UP);     // player 2: colours up
    push_pad(SDL_JOYBUTTONDOWN, 1, 0, 0);             // player 2: drop
    push_key(120, 1, 0x0100);                         // left Alt + X ends the game
    game();
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(player[0].piece_x, board_x_center - 1);
    EXPECT_EQ(player[1].piece_x, board_x_center + 1);
    EXPECT_EQ(player[0].drop, 0);
    EXPECT_EQ(player[1].drop, 1);
    EXPECT_EQ(keyboard_state['q'], 1);
    EXPECT_EQ(keyboard_state['w'], 1);
    EXPECT_EQ(keyboard_state['d'], 0);  // let go when the hat moved on
    EXPECT_EQ(keyboard_state[276], 1);
    EXPECT_EQ(pad_game_keys(0), 0);
}

// Each turn's picture, both wells and the rest, reaches the display in one call: a display that
// shows every call at once never shows one well a turn ahead of the other. (Both players hold
// their drop keys, so that every turn moves a piece: a turn that changes nothing on the display
// sends nothing to it.)
TEST_F(GameLoop, TurnsRunOnTheClockAndDrawEveryTurnInOneGo) {
    timer_set_source(fake_clock);
    fake_us = 3 * 1000000LL + 990000;  // across a second boundary
    quit_at_us = fake_us + 30 * 20000;
    players = 2;
    push_key(key_drop[0], 1);
    push_key(key_drop[1], 1);
    const int before = gfx_display_calls();
    game();
    EXPECT_EQ(logic_turns(), 30);
    EXPECT_EQ(dispframenum, 30);
    // The picture drawn before the first turn shows with the first turn's.
    EXPECT_EQ(gfx_display_calls() - before, 30);
}

// The wait between turns sleeps once, to the boundary: with a clock that moves only while the game
// sleeps, every turn comes exactly on time and is drawn.
TEST_F(GameLoop, TheWaitSleepsToTheNextTurn) {
    timer_set_source(fake_clock);
    timer_set_sleeper(sleep_on_fake_clock);
    look_us = 0;
    quit_at_us = fake_us + 30 * 20000;
    game();
    EXPECT_EQ(logic_turns(), 30);
    EXPECT_EQ(dispframenum, 30);
    EXPECT_EQ(slept, std::vector<long>(30, 20000));
}

// A turn that overruns by three intervals skips the drawing of the turns that catch up, never their logic.
TEST_F(GameLoop, FallingBehindSkipsDrawingButNotLogic) {
    timer_set_source(fake_clock);
    // The first look at the clock in the eleventh turn's wait finds it 65 ms late: 70 ms since the last
    // turn began. The clock then answers 3, 2, 2 (each look takes 5 ms) and 1 as the loop catches up,
    // so the three turns after the answers 3, 2 and 2 run without drawing.
    jump_at_us = fake_us + 10 * 20000 + 5000;
    jump_by_us = 65000;
    quit_at_us = fake_us + 40 * 20000;
    game();
    const int turns = logic_turns();
    EXPECT_GT(turns, 30);
    EXPECT_EQ(dispframenum, turns - 3);
}

TEST_F(GameLoop, PausedFreezesThePlayersButNotTheCountdowns) {
    timer_set_source(fake_clock);
    push_key(112, 1);
    push_key(112, 0);
    quit_at_us = fake_us + 20 * 20000;
    game();
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(logic_turns(), 20);
    EXPECT_EQ(bgnumframes, static_cast<int>(framerate * 2) - 20);
    EXPECT_EQ(dispframenum, 20);
    // Only the first turn ran the turn machine: the drop was not even asked for, and the piece hangs.
    EXPECT_EQ(player[0].piece_y, board_y_size - 1);
    EXPECT_GE(player[0].piece_yoff, BOX - 1);
}

TEST_F(GameLoop, UnpausedThePieceFalls) {
    timer_set_source(fake_clock);
    push_key(303, 1);  // drop held from the first turn on
    quit_at_us = fake_us + 20 * 20000;
    game();
    EXPECT_EQ(paused, 0);
    EXPECT_LT(player[0].piece_y, board_y_size - 2);
}

// A clock that runs a test's actions at given turns: the action for turn t runs at the first look
// at the clock in that turn.
std::map<long, std::function<void()>> turn_script;
void scripted_clock(struct timeval *tv) {
    const long t = static_cast<long>((fake_us - 3 * 1000000LL) / 20000);
    auto it = turn_script.find(t);
    if (it != turn_script.end()) {
        auto action = it->second;
        turn_script.erase(it);
        action();
    }
    fake_clock(tv);
}

// Two games of a match: the winner of each counts, the score shows between the wells at the result
// and in the next game, Space plays again and Return goes back.
TEST_F(GameLoop, AMatchPlaysGamesUntilThePlayersLeave) {
    timer_set_source(scripted_clock);
    timer_set_sleeper(sleep_on_fake_clock);
    players = 2;
    match_wins[0] = 5;  // left from an earlier match
    const int y = board_top[0] + board_y_pix_size / 2 + tiny::GLYPH_H;
    const int x0 = board_left[0] + board_x_pix_size + 4;
    const int centre = x0 + (board_left[1] - 4 - x0) / 2 - tiny::GLYPH_W / 2;
    std::vector<std::string> seen;
    auto score = [&] {
        return s.text_at(1, centre, y) + s.text_at(1, centre, y + tiny::GLYPH_H) +
               s.text_at(1, centre, y + 2 * tiny::GLYPH_H);
    };
    turn_script.clear();
    turn_script[5] = [&] { seen.push_back(score()); };
    turn_script[10] = [] { player[1].dead = 1; };  // player 1 wins the first game
    turn_script[20] = [&] {
        seen.push_back(score());
        push_key(32, 1);
    };
    turn_script[30] = [&] { seen.push_back(score()); };
    turn_script[40] = [] { player[0].dead = 1; };  // the second game begins at turn 20 or so
    turn_script[50] = [&] {
        seen.push_back(score());
        push_key(13, 1);
    };
    turn_script[200] = [] { quit = 1; };  // the safety net: the match must end before
    match_play();
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"0:0", "1:0", "1:0", "1:1"}));
    EXPECT_EQ(match_wins[0], 1);
    EXPECT_EQ(match_wins[1], 1);
    EXPECT_EQ(match_on, 0);
    players = 1;
}

TEST_F(GameLoop, AFinishedGameShowsHowToLeaveAndReturnLeaves) {
    timer_set_source(scripted_clock);
    timer_set_sleeper(sleep_on_fake_clock);
    topscores_default();  // the score does not enter the table: the game goes straight back
    const char *text = "Press Return to leave";
    const int x = tiny::SCR_W / 2 - tiny::text_width(text) / 2, y = tiny::SCR_H - tiny::GLYPH_H;
    std::vector<std::string> seen;
    turn_script.clear();
    turn_script[5] = [&] { seen.push_back(s.text_at(0, x, y)); };
    turn_script[10] = [] { player[0].dead = 1; };
    turn_script[20] = [&] {
        seen.push_back(s.text_at(0, x, y));
        push_key(13, 1);
    };
    turn_script[200] = [] { quit = 1; };
    game();
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"", text}));
    EXPECT_LT(logic_turns(), 30);
}

void push_focus(int gain, int state) {
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = static_cast<Uint8>(gain);
    e.active.state = static_cast<Uint8>(state);
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

TEST_F(GameLoop, LosingTheKeyboardFocusPausesWhenTheSettingAsks) {
    const struct {
        const char *name;
        int setting, gain, state, expect_paused;
    } cases[] = {
        {"focus lost", 1, 0, SDL_APPINPUTFOCUS, 1},
        {"focus and mouse lost", 1, 0, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, 1},
        {"setting off", 0, 0, SDL_APPINPUTFOCUS, 0},
        {"focus gained", 1, 1, SDL_APPINPUTFOCUS, 0},
        {"only the mouse left", 1, 0, SDL_APPMOUSEFOCUS, 0},
        {"window iconified", 1, 0, SDL_APPACTIVE, 0},
    };
    bool first = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {  // a fresh game for every case
            TearDown();
            SetUp();
        }
        first = false;
        paused = 0;
        timer_set_source(fake_clock);
        pause_on_focus_loss = c.setting;
        push_focus(c.gain, c.state);
        quit_at_us = fake_us + 20 * 20000;
        game();
        EXPECT_EQ(paused, c.expect_paused);
        if (c.expect_paused) {
            EXPECT_EQ(player[0].piece_y, board_y_size - 1) << "nothing moved while paused";
        }
    }
    pause_on_focus_loss = 1;
}

}  // namespace
