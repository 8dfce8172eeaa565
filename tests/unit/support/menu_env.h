// A small synthetic screen for the menu tests: solid-colour pictures, fonts whose glyphs are solid
// boxes (font 0 and font 1 in different colours), single-frame block sets, the fake clock and a
// safety net that ends any screen loop that would otherwise never return.
#pragma once
#include <gtest/gtest.h>
#include <SDL.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "app/app.h"
#include "bg/bg.h"
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keyboard.h"
#include "menus/menus.h"
#include "support/step_clock.h"
#include "support/test_home.h"

namespace menu_env {

constexpr uint16_t menu_colour = 0x0841, game_colour = 0x1082, panel_colour = 0x2104;
constexpr uint16_t intro_colour = 0x4208, font0_colour = 0xFFE0, font1_colour = 0x07FF;
constexpr uint16_t panel_key = 0xF81F;
constexpr int sets = 3;

inline uint16_t box_colour(int set, int colour) { return (uint16_t)(0x8000 | (set << 8) | colour); }

inline bool timed_out = false;  // the safety net had to end a screen

inline void bitmap_make(Bitmap *b, int w, int h, uint16_t colour, uint16_t key = 0) {
    b->w = w;
    b->h = h;
    b->pixels = (uint16_t *)calloc((size_t)w * (h + 10), 2);
    for (int i = 0; i < w * h; i++) b->pixels[i] = colour;
    b->key = key;
}

inline void bitmap_free(Bitmap *b) {
    free(b->pixels);
    *b = Bitmap{-1, -1, nullptr, 0};
}

inline void font_make(Font *f, uint16_t colour) {
    *f = Font{};
    bitmap_make(&f->bmp, 128, 60, colour, 0);
    f->first = 32;
    f->last = 127;
    f->cell_w = 8;
    f->cell_h = 10;
    f->glyph_w = 8;
    f->glyph_h = 10;
    f->cols = 16;
    f->gap = 1;
    for (int k = 0; k < 256; k++) {
        f->left[k] = f->cell_w * (k % f->cols) + f->grid_x;
        f->right[k] = f->left[k] + f->glyph_w;
    }
}

inline void push_event(int type, int sym = 0, int mod = 0) {
    SDL_Event e = {};
    e.type = type;
    if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
        e.key.type = type;
        e.key.keysym.sym = (SDLKey)sym;
        e.key.keysym.mod = (SDLMod)mod;
    }
    SDL_PushEvent(&e);
}

// A key pressed and let go again, as a player taps it; hold and let_go for a key kept down.
inline void hold(int sym, int mod = 0) { push_event(SDL_KEYDOWN, sym, mod); }
inline void let_go(int sym) { push_event(SDL_KEYUP, sym); }
inline void press(int sym, int mod = 0) {
    hold(sym, mod);
    let_go(sym);
}
inline void press_all(std::initializer_list<int> syms) {
    for (int s : syms) press(s);
}
inline void push_quit() { push_event(SDL_QUIT); }

// Number of pixels of a colour in a band of rows of the virtual screen.
inline int count_in_rows(uint16_t colour, int y0, int rows) {
    int n = 0;
    for (int y = y0; y < y0 + rows; y++)
        for (int x = 0; x < scr_x_size; x++) n += vscr[y * scr_x_size + x] == colour;
    return n;
}

inline int count_in_rect(uint16_t colour, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++) n += vscr[y * scr_x_size + x] == colour;
    return n;
}

class MenuTest : public testing::Test {
protected:
    std::string topfile;
    long safety_reading = 4000;

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        scr_x_size = 320;
        scr_y_size = 240;
        // The SDL2-based library's dummy display tells a 1024x768 desktop, which would hold the
        // window below 4x; the menus' tests want every size that a large screen offers.
        gfx_force_desktop(4096, 4096);
        gfx_init();
        vscr = (uint16_t *)calloc((size_t)scr_x_size * scr_y_size, 2);
        bitmap_make(&bmp_menu, 320, 240, menu_colour);
        bitmap_make(&bmp_game[0], 320, 240, game_colour);
        bitmap_make(&bmp_game[1], 320, 240, game_colour + 1);
        bitmap_make(&bmp_pmenu, 120, 60, panel_colour, panel_key);
        bitmap_make(&bmp_intro, 320, 240, intro_colour);
        font_make(&font[0], font0_colour);
        font_make(&font[1], font1_colour);
        box_x_size = box_y_size = 16;
        no_of_sets = sets;
        piece = (BlockAnim *)calloc(sets * 6, sizeof(BlockAnim));
        for (int s = 0; s < sets; s++)
            for (int c = 0; c < 6; c++) {
                BlockAnim &a = piece[s * 6 + c];
                a.frames = 1;
                a.frame_times = (float *)malloc(sizeof(float));
                a.frame_times[0] = 1.0f;
                a.pixels = (uint16_t *)malloc(16 * 16 * 2);
                for (int i = 0; i < 256; i++) a.pixels[i] = box_colour(s, c + 1);
                a.key = 0;
            }
        for (int i = 0; i < 6; i++) {
            p_curframe[i] = 0;
            p_timeleft[i] = 1.0f;
        }
        board_x_pix_size = 80;
        board_y_pix_size = 208;
        const int lefts[3] = {40, 200, 120};
        for (int s = 0; s < 3; s++) {
            board_left[s] = lefts[s];
            board_top[s] = 16;
            board_bottom[s] = 16 + box_y_size * (board_y_size - 1);
        }
        // what a game needs besides the pictures: the effect palette and the background buffer
        mypal = (unsigned char *)calloc(768, 1);
        bground = (unsigned char *)calloc((size_t)board_x_pix_size * board_y_pix_size, 1);
        diffx = 160;
        diffy = 220;
        ts_x0 = 40;
        ts_x1 = 200;
        topfile = test_home() + "/topten";
        topten_file = (char *)topfile.c_str();
        topscores_default();
        players = 1;
        settings_defaults();
        bgnumframes = 100;  // wells stay black: no background buffer is needed
        quit = endgame = pausemenu = immedstart = 0;
        paused = gameover = lnumframes = 0;
        timed_out = false;
        input_init(nullptr);
        step_clock::install(20000);
        step_clock::every_reading = [this](long r) {
            if (r == safety_reading) {
                timed_out = true;
                quit = 1;
            }
        };
    }

    void TearDown() override {
        gfx_force_desktop(0, 0);
        step_clock::remove();
        for (int i = 0; i < sets * 6; i++) {
            free(piece[i].frame_times);
            free(piece[i].pixels);
        }
        free(piece);
        piece = nullptr;
        free(mypal);
        mypal = nullptr;
        free(bground);
        bground = nullptr;
        bitmap_free(&bmp_menu);
        bitmap_free(&bmp_game[0]);
        bitmap_free(&bmp_game[1]);
        bitmap_free(&bmp_pmenu);
        bitmap_free(&bmp_intro);
        bitmap_free(&font[0].bmp);
        bitmap_free(&font[1].bmp);
        free(vscr);
        vscr = nullptr;
        topten_file = nullptr;
        gfx_deinit();
        SDL_Quit();
    }
};

}  // namespace menu_env
