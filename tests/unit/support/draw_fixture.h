// A tiny game screen built in memory: layout, game pictures, block sets, fonts, palette, particles.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "app/app.h"
#include "bg/bg.h"
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"

namespace tiny {

constexpr int SCR_W = 80, SCR_H = 72;
constexpr int BOX = 4;
constexpr int GUARD = 4096;  // pixels of canary before and after the virtual screen
constexpr uint16_t KEY = 0xF81F;
constexpr uint16_t CANARY = 0xDEAD;
constexpr uint16_t PARTICLE = 0x0FF0;
constexpr uint16_t FONT_BASE[2] = {0x2400, 0x2800};  // glyph index k of font n is FONT_BASE[n] + k
constexpr int GLYPH_W = 2, GLYPH_H = 3, GAP = 1;

// The game pictures: every pixel has its own value, with bit 15 set so it never looks like a block.
inline uint16_t game_pixel(int slot, int x, int y) {
    return static_cast<uint16_t>(0x8000 | (slot << 14) | (y * SCR_W + x));
}
// Block colour c, frame k: a solid colour with a transparent top-left pixel.
inline uint16_t block_pixel(int set, int c, int k) {
    return static_cast<uint16_t>(0x1000 * set + 0x0100 * c + 0x10 * (k + 1));
}

struct Screen {
    std::vector<uint16_t> vbuf;
    std::vector<uint16_t> game_px[2];
    std::vector<uint16_t> block_px[2][6];
    std::vector<float> block_times[2][6];
    std::vector<BlockRow> block_rows[2][6];
    std::vector<uint16_t> font_px[2];
    std::vector<uint16_t> particle_px;
    std::vector<unsigned char> bgbuf;
    std::vector<unsigned char> grids[2][2];
    BlockAnim anims[12];
    ParticleFrame pframes[2];
    unsigned char palette[768];

    // Frames per colour: colour 2 is animated with 3 frames, the others have one.
    static int frames_of(int c) { return c == 2 ? 3 : 1; }

    void build() {
        scr_x_size = SCR_W;
        scr_y_size = SCR_H;
        vbuf.assign(GUARD + SCR_W * SCR_H + GUARD, CANARY);
        vscr = vbuf.data() + GUARD;
        std::fill(vscr, vscr + SCR_W * SCR_H, 0);

        for (int s = 0; s < 2; s++) {
            game_px[s].resize(SCR_W * (SCR_H + 10));
            for (int y = 0; y < SCR_H; y++)
                for (int x = 0; x < SCR_W; x++) game_px[s][y * SCR_W + x] = game_pixel(s, x, y);
            bmp_game[s] = Bitmap{SCR_W, SCR_H, game_px[s].data(), KEY};
        }

        box_x_size = box_y_size = BOX;
        board_x_size = 5;
        board_y_size = 13;
        board_x_center = 2;
        const int lefts[3] = {4, 44, 30}, tops[3] = {8, 8, 8};
        for (int i = 0; i < 3; i++) {
            board_left[i] = lefts[i];
            board_top[i] = tops[i];
            board_bottom[i] = tops[i] + BOX * (board_y_size - 1);
        }
        board_x_pix_size = BOX * board_x_size;
        board_y_pix_size = BOX * board_y_size;
        const int ntx[3] = {28, 68, 60}, nx[3] = {26, 66, 60};
        for (int i = 0; i < 3; i++) {
            nx_t_x0[i] = ntx[i];
            nx_t_y0[i] = 1;
            nx_x0[i] = nx[i];
            nx_y0[i] = 20;
        }
        const int sx[6] = {52, 52, 52, 52, 52, 52}, sy[6] = {36, 40, 46, 50, 56, 60};
        for (int i = 0; i < 6; i++) {
            stat_x[i] = sx[i];
            stat_y[i] = sy[i];
        }

        no_of_sets = 2;
        for (int s = 0; s < 2; s++)
            for (int c = 1; c <= 6; c++) {
                const int n = frames_of(c);
                auto &px = block_px[s][c - 1];
                px.assign(BOX * BOX * n, 0);
                for (int k = 0; k < n; k++) {
                    std::fill(px.begin() + k * BOX * BOX, px.begin() + (k + 1) * BOX * BOX, block_pixel(s, c, k));
                    px[k * BOX * BOX] = KEY;
                }
                block_times[s][c - 1].assign(n, 0.1f);
                anims[s * 6 + c - 1] = BlockAnim{n, block_times[s][c - 1].data(), px.data(), KEY, nullptr};
                block_rows[s][c - 1].resize(static_cast<size_t>(n) * BOX);
                block_rows_fill(&anims[s * 6 + c - 1], block_rows[s][c - 1].data());
            }
        piece = anims;
        setn = 0;
        for (int k = 0; k < 6; k++) {
            p_curframe[k] = 0;
            p_timeleft[k] = 0.1f;
        }

        for (int n = 0; n < 2; n++) {
            Font &f = font[n];
            font_px[n].resize(96 * GLYPH_W * (GLYPH_H + 10));
            for (int y = 0; y < GLYPH_H; y++)
                for (int x = 0; x < 96 * GLYPH_W; x++)
                    font_px[n][y * 96 * GLYPH_W + x] = static_cast<uint16_t>(FONT_BASE[n] + x / GLYPH_W);
            f.bmp = Bitmap{96 * GLYPH_W, GLYPH_H, font_px[n].data(), KEY};
            f.first = 32;
            f.last = 127;
            f.cell_w = GLYPH_W;
            f.cell_h = GLYPH_H;
            f.grid_x = f.grid_y = 0;
            f.glyph_w = GLYPH_W;
            f.glyph_h = GLYPH_H;
            f.cols = 96;
            f.gap = GAP;
            f.spare = 0;
            for (int k = 0; k < 256; k++) {
                f.left[k] = GLYPH_W * (k % 96);
                f.right[k] = f.left[k] + GLYPH_W;
            }
        }

        for (int i = 0; i < 768; i++) palette[i] = static_cast<unsigned char>(i % 64);
        mypal = palette;
        for (int i = 0; i < 256; i++) mypalx[i] = static_cast<uint16_t>(0x4000 + i);

        bgbuf.assign(board_x_pix_size * board_y_pix_size, 0);
        bground = bgbuf.data();
        bg_changed();

        particle_px.assign(6 * 6, PARTICLE);
        no_of_particle_frames = 2;
        for (int j = 0; j < 2; j++) pframes[j] = ParticleFrame{Bitmap{6, 6, particle_px.data(), KEY}, 0.5f};
        particle_frame = pframes;

        players = 1;
        paused = gameover = endgame = pausemenu = 0;
        lnumframes = bgnumframes = 0;
        dbackground = 0;
        dispframenum = 1;
        level = 1;
        framerate = 50.0f;
        for (int n = 0; n < 2; n++) {
            Player &p = player[n];
            p = Player{};
            p.num = n;
            for (int g = 0; g < 2; g++) grids[n][g].assign(board_x_size * (board_y_size + 5), 0);
            p.board = grids[n][0].data();
            p.marks = grids[n][1].data();
            p.state = st_rise_or_spawn;  // no falling piece unless a test asks for one
            p.fall_yoff = p.rise_yoff = -1;
            p.chain = -1;
        }
        clip_x0 = clip_y0 = clip_x1 = clip_y1 = 0;
    }

    // Forget every pointer into this fixture's buffers.
    void release() {
        for (int n = 0; n < 2; n++) {
            player[n].board = player[n].marks = nullptr;
            player[n].particles = nullptr;
        }
        vscr = nullptr;
        bground = nullptr;
        piece = nullptr;
        particle_frame = nullptr;
        mypal = nullptr;
        for (auto &b : bmp_game) b = Bitmap{-1, -1, nullptr, 0};
        for (auto &f : font) f.bmp = Bitmap{-1, -1, nullptr, 0};
    }

    uint16_t at(int x, int y) const { return vscr[y * SCR_W + x]; }
    bool guards_intact() const {
        for (int i = 0; i < GUARD; i++)
            if (vbuf[i] != CANARY || vbuf[GUARD + SCR_W * SCR_H + i] != CANARY) return false;
        return true;
    }
    void set_cell(int n, int c, int r, int colour, int mark = 0) {
        player[n].board[r * board_x_size + c] = static_cast<unsigned char>(colour);
        player[n].marks[r * board_x_size + c] = static_cast<unsigned char>(mark);
    }
    // Top-left corner of cell (c, r) of player n's board.
    int cell_x(int n, int c) const { return board_left[board_slot(&player[n])] + BOX * c; }
    int cell_y(int n, int r) const { return board_bottom[board_slot(&player[n])] - BOX * r; }

    // The block that covers (x, y) .. (x+3, y+3): colour c frame k, its transparent corner excepted.
    bool block_at(int x, int y, int set, int c, int k = 0) const {
        for (int j = 0; j < BOX; j++)
            for (int i = 0; i < BOX; i++) {
                if (i == 0 && j == 0) continue;
                if (at(x + i, y + j) != block_pixel(set, c, k)) return false;
            }
        return true;
    }
    // True when the rectangle shows the game picture of the given slot unchanged.
    bool shows_game(int slot, int x, int y, int w, int h) const {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                if (at(i, j) != game_pixel(slot, i, j)) return false;
        return true;
    }

    // Reads back a line of text printed with font n whose first glyph starts at (x, y).
    std::string text_at(int n, int x, int y, int max_len = 40) const {
        std::string s;
        for (int i = 0; i < max_len; i++) {
            const int gx = x + i * (GLYPH_W + GAP);
            if (gx + GLYPH_W > SCR_W) break;
            const uint16_t v = at(gx, y);
            if (v < FONT_BASE[n] || v >= FONT_BASE[n] + 96) break;
            // A glyph is solid: all of its pixels carry the same value.
            for (int dy = 0; dy < GLYPH_H; dy++)
                for (int dx = 0; dx < GLYPH_W; dx++)
                    if (at(gx + dx, y + dy) != v) return s + "?";
            s += static_cast<char>(32 + (v - FONT_BASE[n]));
        }
        return s;
    }
    // Finds the top-left glyph pixel of font n inside a rectangle, scanning rows top down.
    bool find_text(int n, int x0, int y0, int w, int h, int *fx, int *fy) const {
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) {
                const uint16_t v = at(x, y);
                if (v >= FONT_BASE[n] && v < FONT_BASE[n] + 96) {
                    *fx = x;
                    *fy = y;
                    return true;
                }
            }
        return false;
    }
};

inline int text_width(const char *s) {
    const int n = static_cast<int>(strlen(s));
    return n ? n * GLYPH_W + (n - 1) * GAP : 0;
}

}  // namespace tiny
