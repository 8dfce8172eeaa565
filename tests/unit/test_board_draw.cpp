// Wells, previews, status texts and single blocks drawn into a tiny virtual screen.
#include <gtest/gtest.h>
#include <SDL.h>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "support/draw_fixture.h"

using tiny::BOX;

namespace {

class BoardDraw : public testing::Test {
protected:
    tiny::Screen s;
    Particle parts[4] = {};
    void SetUp() override {
        s.build();
        gfx_force_depth(16);  // the display is read back as 16-bit pixels
        ASSERT_EQ(gfx_init(), 1);  // previews and presented wells go to the (dummy) display
    }
    void TearDown() override {
        gfx_force_depth(0);
        EXPECT_TRUE(s.guards_intact()) << "a drawing wrote outside the virtual screen";
        s.release();
    }
    int L() const { return board_left[2]; }
    int T() const { return board_top[2]; }
    int W() const { return board_x_pix_size; }
    int H() const { return board_y_pix_size; }
    void expect_background(int x, int y, int w, int h) {
        EXPECT_TRUE(s.shows_game(0, x, y, w, h)) << "at " << x << "," << y;
    }
};

// The three background modes: the game picture, black while the level starts, the effect buffer.
TEST_F(BoardDraw, BackgroundModes) {
    for (int i = 0; i < W() * H(); i++) s.bgbuf[i] = static_cast<unsigned char>(i % 90);
    bg_changed();

    dbackground = 0;
    bgnumframes = 5;
    board_draw(&player[0], 0, 0);
    expect_background(L(), T(), W(), H());

    dbackground = 1;
    board_draw(&player[0], 0, 0);
    for (int y = T(); y < T() + H(); y++)
        for (int x = L(); x < L() + W(); x++) ASSERT_EQ(s.at(x, y), 0) << x << "," << y;

    bgnumframes = 0;
    board_draw(&player[0], 0, 0);
    for (int y = 0; y < H(); y++)
        for (int x = 0; x < W(); x++)
            ASSERT_EQ(s.at(L() + x, T() + y), mypalx[160 + (y * W() + x) % 90]) << x << "," << y;
    // Just outside the well nothing was touched.
    EXPECT_EQ(s.at(L() - 1, T()), 0);
    EXPECT_EQ(s.at(L() + W(), T() + H() - 1), 0);
}

// The spark fire's heat runs above 95: it shows as the brightest entry and never past the palette.
TEST_F(BoardDraw, EffectValuesAboveTheRampShowTheBrightestEntry) {
    struct Case {
        unsigned char value;
        int entry;
    };
    const Case cases[] = {{0, 160}, {1, 161}, {94, 254}, {95, 255}, {96, 255}, {200, 255}, {255, 255}};
    dbackground = 1;
    bgnumframes = 0;
    for (const Case &c : cases) {
        std::fill(s.bgbuf.begin(), s.bgbuf.end(), c.value);
        bg_changed();
        board_draw(&player[0], 0, 0);
        EXPECT_EQ(s.at(L() + 3, T() + 7), mypalx[c.entry]) << "value " << int(c.value);
        EXPECT_EQ(s.at(L() + W() - 1, T() + H() - 1), mypalx[c.entry]) << "value " << int(c.value);
    }
}

TEST_F(BoardDraw, BothBoardsOfATwoPlayerGameShowTheSameEffect) {
    players = 2;
    dbackground = 1;
    for (int i = 0; i < W() * H(); i++) s.bgbuf[i] = static_cast<unsigned char>(i * 7 % 96);
    bg_changed();
    board_draw(&player[0], 0, 0);
    board_draw(&player[1], 0, 0);
    for (int y = 0; y < H(); y++)
        for (int x = 0; x < W(); x++) {
            ASSERT_EQ(s.at(board_left[0] + x, board_top[0] + y), mypalx[160 + s.bgbuf[y * W() + x]]);
            ASSERT_EQ(s.at(board_left[1] + x, board_top[1] + y), mypalx[160 + s.bgbuf[y * W() + x]]);
        }
}

// Matched blocks blink: shown on odd frames, left out on even ones; unmarked blocks always show.
TEST_F(BoardDraw, MarkedBlocksBlinkWithTheFrameCounter) {
    s.set_cell(0, 1, 0, 3, 1);
    s.set_cell(0, 2, 0, 4, 0);
    for (int frame : {0, 1, 2, 3, 100, 101}) {
        dispframenum = frame;
        board_draw(&player[0], 0, 0);
        const bool odd = frame % 2 == 1;
        EXPECT_EQ(s.block_at(s.cell_x(0, 1), s.cell_y(0, 0), 0, 3), odd) << "frame " << frame;
        if (!odd) expect_background(s.cell_x(0, 1), s.cell_y(0, 0), BOX, BOX);
        EXPECT_TRUE(s.block_at(s.cell_x(0, 2), s.cell_y(0, 0), 0, 4)) << "frame " << frame;
    }
}

TEST_F(BoardDraw, BlocksSitInTheirCellsWithTheirTransparentPixelSkipped) {
    s.set_cell(0, 0, 0, 1);
    s.set_cell(0, 4, 12, 6);
    s.set_cell(0, 2, 5, 2);
    p_curframe[1] = 2;
    board_draw(&player[0], 0, 0);
    EXPECT_EQ(s.cell_x(0, 0), L());
    EXPECT_EQ(s.cell_y(0, 12), T());
    EXPECT_TRUE(s.block_at(L(), T() + H() - BOX, 0, 1));
    EXPECT_TRUE(s.block_at(L() + W() - BOX, T(), 0, 6));
    EXPECT_TRUE(s.block_at(s.cell_x(0, 2), s.cell_y(0, 5), 0, 2, 2));
    // The transparent corner shows the background.
    EXPECT_EQ(s.at(L(), T() + H() - BOX), tiny::game_pixel(0, L(), T() + H() - BOX));
}

TEST_F(BoardDraw, TheBlockSetInUseIsDrawn) {
    s.set_cell(0, 0, 0, 5);
    setn = 1;
    board_draw(&player[0], 0, 0);
    EXPECT_TRUE(s.block_at(s.cell_x(0, 0), s.cell_y(0, 0), 1, 5));
}

// A collapse raises only the blocks marked as moved; a rise lowers the whole board.
TEST_F(BoardDraw, CollapseAndRiseOffsets) {
    s.set_cell(0, 0, 3, 1, 2);  // moved down by the collapse
    s.set_cell(0, 1, 3, 3, 0);  // stayed in place
    player[0].fall_yoff = 3;
    player[0].rise_yoff = 2;

    player[0].state = st_collapse_anim;
    board_draw(&player[0], 0, 0);
    EXPECT_TRUE(s.block_at(s.cell_x(0, 0), s.cell_y(0, 3) - 3, 0, 1));
    EXPECT_TRUE(s.block_at(s.cell_x(0, 1), s.cell_y(0, 3), 0, 3));
    // Below the raised block the background shows through.
    expect_background(s.cell_x(0, 0), s.cell_y(0, 3) + 1, BOX, BOX - 1);

    player[0].state = st_rise_anim;
    board_draw(&player[0], 0, 0);
    EXPECT_TRUE(s.block_at(s.cell_x(0, 0), s.cell_y(0, 3) + 2, 0, 1));
    EXPECT_TRUE(s.block_at(s.cell_x(0, 1), s.cell_y(0, 3) + 2, 0, 3));

    player[0].state = st_blink;  // any other state: no offset, even for marked cells
    board_draw(&player[0], 0, 0);
    EXPECT_TRUE(s.block_at(s.cell_x(0, 0), s.cell_y(0, 3), 0, 1));
}

// What the offsets push past the well's top and bottom edges is wiped by the strip restore.
TEST_F(BoardDraw, StripsAboveAndBelowTheWellAreRestored) {
    for (int c = 0; c < 5; c++) {
        s.set_cell(0, c, 0, 1 + c % 6);
        s.set_cell(0, c, 12, 1 + c % 6, 2);
    }
    player[0].state = st_rise_anim;
    player[0].rise_yoff = 3;
    board_draw(&player[0], 0, 0);
    expect_background(L(), T() + H(), W(), BOX);
    // Inside the well the lowered bottom row still shows its top pixel rows.
    EXPECT_EQ(s.at(L() + 2, T() + H() - 1), tiny::block_pixel(0, 1, 0));

    player[0].state = st_collapse_anim;
    player[0].fall_yoff = 3;
    board_draw(&player[0], 0, 0);
    expect_background(L(), T() - BOX, W(), BOX);
    EXPECT_EQ(s.at(L() + 2, T()), tiny::block_pixel(0, 1, 0));
}

// A piece just spawned sits in the strip above the well and is wiped; it shows as it falls in.
TEST_F(BoardDraw, FallingPiece) {
    Player &p = player[0];
    p.state = st_falling;
    p.piece_x = 2;
    p.piece_y = board_y_size - 1;
    p.blocks[0] = 1;
    p.blocks[1] = 3;
    p.blocks[2] = 4;

    p.piece_yoff = BOX;
    board_draw(&p, 0, 0);
    expect_background(L(), T() - BOX, W(), H() + BOX);

    p.piece_yoff = 1;
    board_draw(&p, 0, 0);
    EXPECT_EQ(s.at(s.cell_x(0, 2) + 1, T()), tiny::block_pixel(0, 1, 0));
    EXPECT_EQ(s.at(s.cell_x(0, 2) + 1, T() + 2), tiny::block_pixel(0, 1, 0));
    expect_background(s.cell_x(0, 2), T() + 3, BOX, 1);

    p.piece_y = 4;
    p.piece_yoff = 0;
    board_draw(&p, 0, 0);
    EXPECT_TRUE(s.block_at(s.cell_x(0, 2), s.cell_y(0, 4), 0, 1));
    EXPECT_TRUE(s.block_at(s.cell_x(0, 2), s.cell_y(0, 5), 0, 3));
    EXPECT_TRUE(s.block_at(s.cell_x(0, 2), s.cell_y(0, 6), 0, 4));

    // No piece outside the falling state, nor once the game is over.
    p.state = st_blink;
    board_draw(&p, 0, 0);
    expect_background(s.cell_x(0, 2), s.cell_y(0, 6), BOX, 3 * BOX);
    p.state = st_falling;
    gameover = 1;
    board_draw(&p, 0, 0);
    expect_background(s.cell_x(0, 2), s.cell_y(0, 5), BOX, 2 * BOX);
}

// Particles: their frame at (left + x, top + height - y), clipped to the well; dead ones skipped.
TEST_F(BoardDraw, ParticlesAreClippedToTheWell) {
    Player &p = player[0];
    parts[0] = Particle{5.9f, 20.7f, 0, 0, 0, 1, &parts[1]};  // inside
    parts[1] = Particle{-3.0f, 10.0f, 0, 0, 0, 0, &parts[2]};  // across the left edge
    parts[2] = Particle{8.0f, 55.0f, 0, 0, 0, 0, &parts[3]};   // across the top edge
    parts[3] = Particle{10.0f, 30.0f, 0, 0, 0, -1, nullptr};   // no frame left: not drawn
    p.particles = &parts[0];
    board_draw(&p, 0, 0);

    const int bottom_edge = T() + H();
    const int x0 = L() + 5, y0 = bottom_edge - 21;  // 35.9 and 39.3 truncate toward zero
    for (int y = y0; y < y0 + 6; y++)
        for (int x = x0; x < x0 + 6; x++) EXPECT_EQ(s.at(x, y), tiny::PARTICLE) << x << "," << y;
    EXPECT_NE(s.at(x0 - 1, y0), tiny::PARTICLE);
    EXPECT_NE(s.at(x0 + 6, y0), tiny::PARTICLE);

    const int y1 = bottom_edge - 10;
    EXPECT_EQ(s.at(L(), y1), tiny::PARTICLE);
    EXPECT_EQ(s.at(L() + 2, y1 + 5), tiny::PARTICLE);
    for (int x = L() - 3; x < L(); x++) EXPECT_EQ(s.at(x, y1), 0) << "left of the well at " << x;

    const int y2 = bottom_edge - 55;  // three rows above the well
    EXPECT_EQ(y2, T() - 3);
    EXPECT_EQ(s.at(L() + 8, T()), tiny::PARTICLE);
    EXPECT_EQ(s.at(L() + 13, T() + 2), tiny::PARTICLE);
    expect_background(L() + 8, T() - 3, 6, 3);

    expect_background(L() + 10, bottom_edge - 30, 6, 6);
    // The clip rectangle is left on the well.
    EXPECT_EQ(clip_x0, L());
    EXPECT_EQ(clip_y0, T());
    EXPECT_EQ(clip_x1, L() + W() - 1);
    EXPECT_EQ(clip_y1, T() + H() - 1);
}

TEST_F(BoardDraw, HiddenContentsShowOnlyTheBackgroundAndMessages) {
    Player &p = player[0];
    s.set_cell(0, 0, 0, 1);
    p.state = st_falling;
    p.piece_x = 2;
    p.piece_y = 3;
    p.piece_yoff = 0;
    p.blocks[0] = p.blocks[1] = p.blocks[2] = 2;
    parts[0] = Particle{2.0f, 30.0f, 0, 0, 0, 0, nullptr};
    p.particles = &parts[0];
    paused = 1;
    board_draw(&p, 1, 0);
    const int mid = T() + H() / 2;
    for (int y = T(); y < T() + H(); y++)
        for (int x = L(); x < L() + W(); x++) {
            if (y >= mid - 1 && y < mid + 2) continue;  // the "PAUSED" line
            ASSERT_EQ(s.at(x, y), tiny::game_pixel(0, x, y)) << x << "," << y;
        }
    EXPECT_EQ(s.text_at(0, L() + W() / 2 - tiny::text_width("PAUSED") / 2, mid - 1), "PAUSED");
}

// Every board message, centred on the well: at the middle, or a full line above it for verdicts.
TEST_F(BoardDraw, MessagesArePlacedAndCentred) {
    struct Case {
        const char *name;
        int players, paused, gameover, lnum, dead0, dead1, who, level;
        const char *text;
        bool verdict;
    };
    const Case cases[] = {
        {"paused", 1, 1, 0, 0, 0, 0, 0, 1, "PAUSED", false},
        {"level banner", 1, 0, 0, 10, 0, 0, 0, 7, "Level 7", false},
        {"level two digits", 1, 0, 0, 1, 0, 0, 0, 42, "Level 42", false},
        {"game over", 1, 0, 1, 0, 1, 0, 0, 3, "GAME OVER", true},
        {"completed", 1, 0, 1, 0, 0, 0, 0, 99, "GAME COMPLETED", true},
        {"verdict hides banner", 1, 0, 1, 50, 1, 0, 0, 4, "GAME OVER", true},
        {"tie", 2, 0, 1, 0, 1, 1, 0, 1, "TIE", true},
        {"tie other board", 2, 0, 1, 0, 1, 1, 1, 1, "TIE", true},
        {"winner", 2, 0, 1, 0, 0, 1, 0, 1, "WINNER", true},
        {"loser", 2, 0, 1, 0, 0, 1, 1, 1, "LOSER", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s.build();
        players = c.players;
        paused = c.paused;
        gameover = c.gameover;
        lnumframes = c.lnum;
        level = c.level;
        player[0].dead = c.dead0;
        player[1].dead = c.dead1;
        Player &p = player[c.who];
        board_draw(&p, c.paused, 0);
        const int slot = board_slot(&p);
        const int x = board_left[slot] + W() / 2 - tiny::text_width(c.text) / 2;
        const int mid = board_top[slot] + H() / 2;
        const int y = c.verdict ? mid - tiny::GLYPH_H : mid - tiny::GLYPH_H / 2;
        EXPECT_EQ(s.text_at(0, x, y), c.text);
        int fx, fy;
        ASSERT_TRUE(s.find_text(0, 0, 0, tiny::SCR_W, tiny::SCR_H, &fx, &fy));
        EXPECT_EQ(fy, y);
        EXPECT_EQ(t_align, 1);
    }
}

TEST_F(BoardDraw, PausedDuringTheBannerShowsBothAtOnePlace) {
    paused = 1;
    lnumframes = 3;
    level = 2;
    board_draw(&player[0], 1, 0);
    const int y = T() + H() / 2 - 1;
    // "Level 2" is printed last, over "PAUSED", both centred on one x: the first column of the "P"
    // falls into the gap after the "L" and still shows.
    EXPECT_EQ(s.text_at(0, L() + W() / 2 - tiny::text_width("Level 2") / 2, y), "Level 2");
    EXPECT_EQ(s.at(L() + W() / 2 - tiny::text_width("PAUSED") / 2, y), tiny::FONT_BASE[0] + ('P' - 32));
}

TEST_F(BoardDraw, NoMessageWhenNothingIsGoingOn) {
    board_draw(&player[0], 0, 0);
    int fx, fy;
    EXPECT_FALSE(s.find_text(0, 0, 0, tiny::SCR_W, tiny::SCR_H, &fx, &fy));
}

// Offsets and particles near the screen's edges never reach past the virtual screen.
TEST_F(BoardDraw, AWellAtTheScreenEdgesStaysInsideTheScreen) {
    board_left[2] = 0;
    board_top[2] = 0;
    board_bottom[2] = BOX * (board_y_size - 1);
    scr_y_size = H();  // the well fills the screen from top to bottom
    std::fill(vscr + H() * tiny::SCR_W, vscr + tiny::SCR_H * tiny::SCR_W, tiny::CANARY);
    Player &p = player[0];
    for (int r = 0; r < board_y_size; r++)
        for (int c = 0; c < 5; c++) s.set_cell(0, c, r, 1 + (r + c) % 6, 2);
    parts[0] = Particle{-4.0f, 60.0f, 0, 0, 0, 0, nullptr};
    p.particles = &parts[0];
    for (int state : {4, 6, 0}) {
        p.state = state;
        p.fall_yoff = BOX;
        p.rise_yoff = BOX;
        p.piece_x = 0;
        p.piece_y = board_y_size - 1;
        p.piece_yoff = BOX;
        p.blocks[0] = p.blocks[1] = p.blocks[2] = 3;
        board_draw(&p, 0, 0);
    }
    // Boxes drawn for the menus right at the corners are cut at the screen's edge as well.
    box_draw(-2, -2, 1);
    box_draw(tiny::SCR_W - 2, scr_y_size - 2, 1);
    EXPECT_EQ(s.at(0, 0), tiny::block_pixel(0, 1, 0));
    // The area below the shortened screen was never drawn.
    for (int i = H() * tiny::SCR_W; i < tiny::SCR_H * tiny::SCR_W; i++) ASSERT_EQ(vscr[i], tiny::CANARY) << i;
}

TEST_F(BoardDraw, PresentCopiesTheWellToTheDisplay) {
    SDL_Surface *d = SDL_GetVideoSurface();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->format->BytesPerPixel, 2);
    SDL_FillRect(d, nullptr, 0);
    s.set_cell(0, 2, 2, 3);
    board_draw(&player[0], 0, 1);
    auto display = [&](int x, int y) {
        return static_cast<uint16_t *>(d->pixels)[y * (d->pitch / 2) + x];
    };
    for (int y = T(); y < T() + H(); y++)
        for (int x = L(); x < L() + W(); x++) ASSERT_EQ(display(x, y), s.at(x, y)) << x << "," << y;
    EXPECT_EQ(display(L() - 1, T()), 0);
    EXPECT_EQ(display(L(), T() + H()), 0);
}

// box_draw: one block of the current set and frame, transparent pixels left alone; colour 0 draws nothing.
TEST_F(BoardDraw, BoxDraw) {
    std::fill(vscr, vscr + tiny::SCR_W * tiny::SCR_H, 0x1234);
    box_draw(10, 10, 3);
    EXPECT_TRUE(s.block_at(10, 10, 0, 3));
    EXPECT_EQ(s.at(10, 10), 0x1234);
    EXPECT_EQ(s.at(14, 10), 0x1234);
    EXPECT_EQ(s.at(10, 14), 0x1234);

    p_curframe[1] = 1;
    box_draw(20, 10, 2);
    EXPECT_TRUE(s.block_at(20, 10, 0, 2, 1));

    box_draw(30, 10, 0);
    for (int y = 10; y < 14; y++)
        for (int x = 30; x < 34; x++) EXPECT_EQ(s.at(x, y), 0x1234);
}

// Blocks wider than eight pixels are copied eight pixels at a time: transparency holds in every lane.
TEST_F(BoardDraw, WideBlocksKeepTheirTransparentPixels) {
    const int bw = 19, bh = 3;
    std::vector<uint16_t> px(bw * bh);
    for (int i = 0; i < bw * bh; i++) px[i] = (i % 5 == 0 || i % 7 == 3) ? tiny::KEY : static_cast<uint16_t>(0x0200 + i);
    float t = 1.0f;
    BlockAnim wide{1, &t, px.data(), tiny::KEY, nullptr};
    piece = &wide;
    setn = 0;
    box_x_size = bw;
    box_y_size = bh;
    p_curframe[0] = 0;
    std::fill(vscr, vscr + tiny::SCR_W * tiny::SCR_H, 0x1234);
    box_draw(5, 10, 1);
    box_draw(tiny::SCR_W - 11, 20, 1);  // cut at the right edge after eleven columns
    for (int y = 0; y < bh; y++)
        for (int x = 0; x < bw; x++) {
            const uint16_t v = px[y * bw + x];
            ASSERT_EQ(s.at(5 + x, 10 + y), v == tiny::KEY ? 0x1234 : v) << x << "," << y;
            if (x < 11) {
                ASSERT_EQ(s.at(tiny::SCR_W - 11 + x, 20 + y), v == tiny::KEY ? 0x1234 : v) << x << "," << y;
            }
        }
    EXPECT_EQ(s.at(4, 10), 0x1234);
    EXPECT_EQ(s.at(5 + bw, 10), 0x1234);
    EXPECT_EQ(s.at(0, 21), 0x1234);  // nothing wrapped round to the next row
}

class NextPiece : public BoardDraw {
protected:
    void draw_scene() {
        std::fill(vscr, vscr + tiny::SCR_W * tiny::SCR_H, 0x1234);
    }
    int nx() const { return nx_x0[2]; }
    int ny() const { return nx_y0[2]; }
};

// The preview and its label are redrawn when forced or when one of its colours is animated.
TEST_F(NextPiece, DrawnOnlyWhenForcedOrAnimated) {
    struct Case {
        unsigned char next[3];
        int force;
        bool drawn;
    };
    const Case cases[] = {
        {{1, 3, 4}, 0, false}, {{1, 3, 4}, 1, true}, {{2, 3, 4}, 0, true},
        {{1, 3, 2}, 0, true},  {{6, 5, 1}, 0, false}, {{6, 5, 1}, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.next[0]) << int(c.next[1]) << int(c.next[2]) << " force "
                                        << c.force);
        draw_scene();
        memcpy(player[0].next, c.next, 3);
        piece_drawnext(&player[0], c.force);
        if (!c.drawn) {
            for (int i = 0; i < tiny::SCR_W * tiny::SCR_H; i++) ASSERT_EQ(vscr[i], 0x1234) << i;
            continue;
        }
        // next[2] at the top, next[0] at the bottom, over the restored preview area.
        EXPECT_TRUE(s.block_at(nx(), ny(), 0, c.next[2]));
        EXPECT_TRUE(s.block_at(nx(), ny() + BOX, 0, c.next[1]));
        EXPECT_TRUE(s.block_at(nx(), ny() + 2 * BOX, 0, c.next[0]));
        EXPECT_EQ(s.at(nx(), ny()), tiny::game_pixel(0, nx(), ny()));
        EXPECT_EQ(s.text_at(0, nx_t_x0[2] - tiny::text_width("NEXT") / 2, nx_t_y0[2]), "NEXT");
        EXPECT_EQ(s.at(nx() + BOX, ny()), 0x1234);  // nothing beside the preview
    }
}

TEST_F(NextPiece, TwoPlayerPreviewsUseTheirOwnSlots) {
    players = 2;
    draw_scene();
    player[0].next[0] = player[0].next[1] = player[0].next[2] = 5;
    player[1].next[0] = player[1].next[1] = player[1].next[2] = 6;
    piece_drawnext(&player[0], 1);
    piece_drawnext(&player[1], 1);
    EXPECT_TRUE(s.block_at(nx_x0[0], nx_y0[0] + BOX, 0, 5));
    EXPECT_TRUE(s.block_at(nx_x0[1], nx_y0[1] + BOX, 0, 6));
    EXPECT_EQ(s.at(nx_x0[0], nx_y0[0]), tiny::game_pixel(1, nx_x0[0], nx_y0[0]));
    EXPECT_EQ(s.text_at(0, nx_t_x0[1] - tiny::text_width("NEXT") / 2, nx_t_y0[1]), "NEXT");
}

TEST_F(BoardDraw, StatisticsOfTheOnePlayerGame) {
    level = 7;
    blocksleft = 123;
    player[0].score = 4567;
    player[1].score = 99;
    t_align = 1;
    game_statistics_draw();
    EXPECT_EQ(t_align, 0);
    EXPECT_EQ(s.text_at(0, stat_x[0], stat_y[0]), "Score:");
    EXPECT_EQ(s.text_at(1, stat_x[1], stat_y[1]), "0004567");
    EXPECT_EQ(s.text_at(0, stat_x[2], stat_y[2]), "Level:");
    EXPECT_EQ(s.text_at(1, stat_x[3], stat_y[3]), "07");
    EXPECT_EQ(s.text_at(0, stat_x[4], stat_y[4]), "Blocks:");
    EXPECT_EQ(s.text_at(1, stat_x[5], stat_y[5]), "123");

    s.build();
    players = 2;
    game_statistics_draw();
    for (int i = 0; i < tiny::SCR_W * tiny::SCR_H; i++) ASSERT_EQ(vscr[i], 0) << i;
}

}  // namespace

// Gives set 1 a different shape per colour and frame, many with holes inside a row, colour 4 a
// wholly opaque block (with width x height pixels to a frame), and colour 5 a block whose rows all
// reach both edges, one of them with a hole inside: it must not be copied as an opaque block.
static void shape_set_one(tiny::Screen &s, int width, int height) {
    for (int c = 1; c <= 6; c++) {
        const int frames = tiny::Screen::frames_of(c);
        auto &px = s.block_px[1][c - 1];
        px.assign(static_cast<size_t>(width) * height * frames, 0);
        for (size_t i = 0; i < px.size(); i++) {
            const int x = static_cast<int>(i % width), y = static_cast<int>(i / width % height);
            int kind = (c + y) % 4;  // 0 solid, 1 rounded, 2 holed, 3 empty row
            if (c == 4) kind = 0;
            if (c == 5) kind = y == 1 ? 2 : 0;
            const bool hole = kind == 1 ? (x == 0 || x == width - 1) : kind == 2 ? (x == 1) : kind == 3;
            px[i] = hole ? tiny::KEY : static_cast<uint16_t>(0x3000 + i);
        }
        s.anims[6 + c - 1].pixels = px.data();
        s.block_rows[1][c - 1].resize(static_cast<size_t>(frames) * height);
        block_rows_fill(&s.anims[6 + c - 1], s.block_rows[1][c - 1].data());
    }
}

// Random wells drawn both ways, compared pixel for pixel: every background mode, every turn state,
// blinking marks, animation offsets, a falling piece and particles.
static void expect_same_as_plain_drawing(tiny::Screen &s, unsigned seed, int rounds) {
    std::mt19937 gen(seed);
    auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    const int states[] = {st_falling, 1, 2, 3, st_collapse_anim, 5, st_rise_anim};
    players = 2;
    std::vector<uint16_t> fast, plain;
    for (int round = 0; round < rounds; round++) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        setn = pick(2);
        dbackground = pick(4) != 0;
        bgnumframes = pick(4) == 0 ? 3 : 0;
        bground = pick(8) == 0 ? nullptr : s.bgbuf.data();
        if (pick(6) == 0) bmp_game[1].pixels = nullptr;
        else bmp_game[1].pixels = s.game_px[1].data();
        dispframenum = pick(2);
        for (auto &v : s.bgbuf) v = static_cast<unsigned char>(gen());
        bg_changed();
        for (int k = 0; k < 6; k++) p_curframe[k] = pick(tiny::Screen::frames_of(k + 1) + 1) - (k == 3);
        Player &p = player[pick(2)];
        p.state = states[pick(7)];
        p.fall_yoff = pick(box_y_size);
        p.rise_yoff = pick(box_y_size);
        p.piece_x = pick(board_x_size);
        p.piece_y = pick(board_y_size);
        p.piece_yoff = pick(box_y_size);
        for (int k = 0; k < 3; k++) p.blocks[k] = static_cast<unsigned char>(1 + pick(6));
        const int height = pick(board_y_size + 1);
        for (int r = 0; r < board_y_size; r++)
            for (int c = 0; c < board_x_size; c++) {
                const int i = r * board_x_size + c;
                p.board[i] = static_cast<unsigned char>(r < height ? pick(8) : 0);  // 7: no such colour
                p.marks[i] = static_cast<unsigned char>(pick(3));
            }
        Particle parts[3] = {};
        for (int k = 0; k < 3; k++) {
            parts[k].x = static_cast<float>(pick(board_x_pix_size));
            parts[k].y = static_cast<float>(pick(board_y_pix_size));
            parts[k].frame = pick(2);
            parts[k].next = k < 2 ? &parts[k + 1] : nullptr;
        }
        p.particles = &parts[0];

        auto draw = [&](bool with_rows, std::vector<uint16_t> &out) {
            BlockRow *kept[12];
            for (int a = 0; a < 12; a++) {
                kept[a] = s.anims[a].rows;
                if (!with_rows) s.anims[a].rows = nullptr;
            }
            for (int i = 0; i < tiny::SCR_W * tiny::SCR_H; i++) vscr[i] = static_cast<uint16_t>(0x5000 + i);
            board_draw(&p, 0, 0);
            out.assign(vscr, vscr + tiny::SCR_W * tiny::SCR_H);
            for (int a = 0; a < 12; a++) s.anims[a].rows = kept[a];
        };
        draw(true, fast);
        draw(false, plain);
        p.particles = nullptr;
        ASSERT_EQ(fast, plain);
    }
    EXPECT_TRUE(s.guards_intact());
}

// The well drawn from the blocks' rows (opaque blocks copied whole, the background only where no
// block is) against the plain drawing (all the background, then every block keyed over it), with
// block sets whose rows are solid, rounded, holed or wholly transparent, and wholly opaque blocks.
TEST(BoardDrawOnePass, SameScreenAsThePlainDrawing) {
    tiny::Screen s;
    s.build();
    shape_set_one(s, BOX, BOX);
    expect_same_as_plain_drawing(s, 4242, 400);
    s.release();
}

// The same with 16-pixel blocks, the data sets' usual size, on a well of 2 x 2 cells.
TEST(BoardDrawOnePass, SixteenPixelBlocksSameAsThePlainDrawing) {
    tiny::Screen s;
    s.build();
    constexpr int kBlock = 16;
    box_x_size = box_y_size = kBlock;
    board_x_size = board_y_size = 2;
    board_x_pix_size = board_y_pix_size = 2 * kBlock;
    for (int i = 0; i < 3; i++) board_bottom[i] = board_top[i] + kBlock;
    for (int c = 1; c <= 6; c++) {  // set 0: wholly opaque, a colour and frame of its own
        const int frames = tiny::Screen::frames_of(c);
        auto &px = s.block_px[0][c - 1];
        px.resize(static_cast<size_t>(kBlock) * kBlock * frames);
        for (size_t i = 0; i < px.size(); i++) px[i] = static_cast<uint16_t>(0x0400 * c + i);
        s.anims[c - 1].pixels = px.data();
        s.block_rows[0][c - 1].resize(static_cast<size_t>(frames) * kBlock);
        block_rows_fill(&s.anims[c - 1], s.block_rows[0][c - 1].data());
    }
    shape_set_one(s, kBlock, kBlock);
    s.bgbuf.assign(board_x_pix_size * board_y_pix_size, 0);
    bg_changed();
    expect_same_as_plain_drawing(s, 1616, 300);
    s.release();
}

// Both wells show the effect from one picture in screen pixels, made again when the effect or the
// palette changed: a change of a single byte anywhere in the effect (made known with bg_changed, as
// the effects' steps do), a step of a real effect, or a change of one palette entry shows at the
// very next drawing of either well.
TEST(BoardDrawOnePass, AChangedEffectOrPaletteShowsAtTheNextDrawing) {
    tiny::Screen s;
    s.build();
    players = 2;
    dbackground = 1;
    bgnumframes = 0;
    bground = s.bgbuf.data();
    const int n = board_x_pix_size * board_y_pix_size;
    const struct {
        const char *what;
        int byte;  // the effect byte changed, -1 for none
        bool palette;
        bool effect_step;
    } cases[] = {
        {"the first byte", 0, false, false},
        {"a byte in the middle", n / 2 + 3, false, false},
        {"the last byte", n - 1, false, false},
        {"the palette entry of the last byte", -1, true, false},
        {"a step of the wandering flames", -1, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < n; i++) s.bgbuf[i] = static_cast<unsigned char>(i % 90);
        bg_changed();
        if (c.effect_step) {
            srand(7);
            bg_init(1);
            for (int k = 0; k < 20; k++) bg_update();
        }
        board_draw(&player[0], 0, 0);  // the picture made from the effect as it was
        std::vector<uint16_t> before(vscr, vscr + tiny::SCR_W * tiny::SCR_H);
        if (c.byte >= 0) {
            s.bgbuf[c.byte] = static_cast<unsigned char>(s.bgbuf[c.byte] + 1);
            bg_changed();
        }
        if (c.palette) mypalx[bg_palette_index(s.bgbuf[n - 1])] ^= 0x0421;
        if (c.effect_step) bg_update();
        for (int k = 0; k < 2; k++) {
            board_draw(&player[k], 0, 0);
            std::vector<uint16_t> fast(vscr, vscr + tiny::SCR_W * tiny::SCR_H);
            for (auto &a : s.anims) a.rows = nullptr;  // the plain drawing looks every pixel up
            board_draw(&player[k], 0, 0);
            std::vector<uint16_t> plain(vscr, vscr + tiny::SCR_W * tiny::SCR_H);
            for (int a = 0; a < 12; a++) s.anims[a].rows = s.block_rows[a / 6][a % 6].data();
            EXPECT_EQ(fast, plain) << "player " << k + 1;
            if (k == 0) {
                EXPECT_NE(fast, before) << "the change does not show";
            }
        }
        if (c.palette) mypalx[bg_palette_index(s.bgbuf[n - 1])] ^= 0x0421;
        if (c.effect_step) bg_done();
    }
    s.release();
}
