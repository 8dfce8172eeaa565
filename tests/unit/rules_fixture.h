// A small game for the rules tests: a 5 x 13 well of 16-pixel blocks at 50 turns per second.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>
#include "app/app.h"
#include "bg/bg.h"
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"

class Rules : public testing::Test {
protected:
    std::vector<ParticleFrame> frames;
    std::vector<uint16_t> screen, picture;
    std::vector<unsigned char> background, palette;
    bool running = false;

    // Settings for the game about to start; the test can change them before start().
    void SetUp() override {
        board_x_size = 5;
        board_y_size = 13;
        board_x_center = 2;
        box_x_size = box_y_size = 16;
        for (int i = 0; i < 3; i++) {
            board_left[i] = 8 + 100 * i;
            board_top[i] = 10;
        }
        framerate = 50.0f;
        players = 2;
        settings_defaults();
        gameover = endgame = pausemenu = 0;
        gravity = 200.0f;
        maxdefspd = 100.0f;
        particle_frames(3, 4, 0.2f);
        // Room for the one-player status texts, wherever the drawing library puts them.
        scr_x_size = scr_y_size = 64;
        screen.assign(64 * 64, 0);
        picture.assign(64 * 64, 0);
        vscr = screen.data();
        bmp_game[0].pixels = picture.data();
        bmp_game[0].w = bmp_game[0].h = 64;
        // What start-up loads for the backgrounds that each level starts: one byte per well
        // pixel and the palette the effects write into.
        background.assign(5 * 16 * 13 * 16, 0);
        palette.assign(256 * 3, 0);
        bground = background.data();
        mypal = palette.data();
    }

    void TearDown() override {
        finish();
        particle_frame = nullptr;
        no_of_particle_frames = 0;
        vscr = nullptr;
        bmp_game[0].pixels = nullptr;
        bground = nullptr;
        mypal = nullptr;
        gameover = 0;
    }

    void particle_frames(int n, int width, float time) {
        frames.assign(n, ParticleFrame{});
        for (ParticleFrame &f : frames) {
            f.bmp.w = width;
            f.bmp.h = 2;
            f.time = time;
        }
        particle_frame = frames.empty() ? nullptr : frames.data();
        no_of_particle_frames = n;
    }

    // Starts the game with a known random stream.
    void start(unsigned seed = 1) {
        srand(seed);
        running = true;
        ASSERT_EQ(game_init(), 1);
    }

    // Ends the game as the game loop does: the background, the grids and the particles go.
    void finish() {
        if (!running) return;
        running = false;
        bg_done();
        for (Player &p : player) {
            particles_free(&p);
            free(p.board);
            free(p.marks);
            p.board = p.marks = nullptr;
        }
    }

    static unsigned char &at(Player &p, int x, int y) { return p.board[y * board_x_size + x]; }
    static unsigned char &mark(Player &p, int x, int y) { return p.marks[y * board_x_size + x]; }

    // Writes rows of the well from a picture: rows[0] is row 0 (the bottom); '.' or a missing
    // character is empty.
    static void fill(Player &p, const std::vector<std::string> &rows) {
        for (size_t y = 0; y < rows.size(); y++)
            for (int x = 0; x < board_x_size; x++) {
                char c = x < static_cast<int>(rows[y].size()) ? rows[y][x] : '.';
                at(p, x, static_cast<int>(y)) = c == '.' ? 0 : c - '0';
            }
    }

    // The visible well as such a picture, bottom row first, without trailing empty rows.
    static std::vector<std::string> picture_of(Player &p) {
        std::vector<std::string> rows;
        for (int y = 0; y < board_y_size; y++) {
            std::string row;
            for (int x = 0; x < board_x_size; x++) row += at(p, x, y) ? char('0' + at(p, x, y)) : '.';
            rows.push_back(row);
        }
        while (!rows.empty() && rows.back() == std::string(board_x_size, '.')) rows.pop_back();
        return rows;
    }

    // Puts the falling piece so that it lands in the next turn at (x, y).
    static void about_to_land(Player &p, int x, int y, int b0, int b1, int b2) {
        p.piece_x = x;
        p.piece_y = y;
        p.piece_yoff = 0;
        p.piece_yacc = 0;
        p.blocks[0] = static_cast<unsigned char>(b0);
        p.blocks[1] = static_cast<unsigned char>(b1);
        p.blocks[2] = static_cast<unsigned char>(b2);
    }

    static int particle_count(const Player &p) {
        int n = 0;
        for (const Particle *pt = p.particles; pt; pt = pt->next) n++;
        return n;
    }

    // Runs turns of one player until its machine waits in the given state (at most limit turns).
    static int turns_until_state(Player &p, int state, int limit = 1000) {
        for (int t = 1; t <= limit; t++) {
            player_update(&p);
            if (p.state == state) return t;
        }
        return -1;
    }
};
