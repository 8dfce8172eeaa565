// Blocks against the animated backgrounds: the rim of every colour of both block sets stands out from
// the brightest background pixels next to it, on each of the four effects at full strength.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "app/app.h"
#include "bg/bg.h"
#include "game/game.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "util/global.h"

namespace {

int luma(uint16_t p) {  // Rec. 601 luma, 0..255, of an RGB565 pixel
    const int r = (p >> 11) * 255 / 31, g = ((p >> 5) & 63) * 255 / 63, b = (p & 31) * 255 / 31;
    return (299 * r + 587 * g + 114 * b) / 1000;
}

// The figure for one colour on one effect: over every block that has bright background next to it,
// the least difference between the brightest background pixel within two pixels of the block's rim
// and the rim's mean luma. The rim is each opaque pixel of the block's picture with a transparent
// or outside neighbour. Where the background next to a block is dim, a block cannot vanish into it.
constexpr int bright_background = 128;
constexpr int clear_contrast = 100;  // the rim at most 28 where the bright background begins

struct Figure {
    int least = 1000;  // 1000: no block had bright background next to it
    int blocks = 0;    // blocks measured
};

class BlockContrast : public testing::Test {
protected:
    static void SetUpTestSuite() {
        datadir = strdup(GF_DATA_DIR);
        std::snprintf(dataset, sizeof dataset, "gf320");
        board_x_size = 5;
        board_y_size = 13;
        board_x_center = 2;
        framerate = 50.0f;
        ASSERT_EQ(dataconfig_read(), 1);
        ASSERT_EQ(screen_init(), 1);
    }

    // Blocks of one colour on every other cell, so that each has background on all four sides.
    static void well_fill(Player *p, int colour) {
        for (int y = 0; y < board_y_size; y++)
            for (int x = 0; x < board_x_size; x++) p->board[y * board_x_size + x] = (x + y) % 2 ? 0 : colour;
    }

    static void measure(Player *p, int colour, Figure *f) {
        const BlockAnim &a = piece[setn * 6 + colour - 1];
        const uint16_t *img = a.pixels + (size_t)p_curframe[colour - 1] * box_x_size * box_y_size;
        auto opaque = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < box_x_size && y < box_y_size && img[y * box_x_size + x] != a.key;
        };
        const int left = board_left[2], top = board_top[2];
        auto background = [&](int sx, int sy) {  // screen pixel of the well that shows the background
            const int cx = (sx - left) / box_x_size, cy = (sy - top) / box_y_size;
            if (sx < left || sy < top || cx >= board_x_size || cy >= board_y_size) return false;
            if (!p->board[(board_y_size - 1 - cy) * board_x_size + cx]) return true;
            return !opaque(sx - left - cx * box_x_size, sy - top - cy * box_y_size);
        };
        for (int cy = 0; cy < board_y_size; cy++)
            for (int cx = 0; cx < board_x_size; cx++) {
                if (!p->board[(board_y_size - 1 - cy) * board_x_size + cx]) continue;
                const int x0 = left + cx * box_x_size, y0 = top + cy * box_y_size;
                int rim_sum = 0, rim_n = 0, bg_max = -1;
                for (int y = 0; y < box_y_size; y++)
                    for (int x = 0; x < box_x_size; x++) {
                        if (!opaque(x, y) || (opaque(x - 1, y) && opaque(x + 1, y) && opaque(x, y - 1) && opaque(x, y + 1)))
                            continue;
                        rim_sum += luma(vscr[(y0 + y) * scr_x_size + x0 + x]);
                        rim_n++;
                        for (int dy = -2; dy <= 2; dy++)
                            for (int dx = -2; dx <= 2; dx++)
                                if (background(x0 + x + dx, y0 + y + dy))
                                    bg_max = std::max(bg_max, luma(vscr[(y0 + y + dy) * scr_x_size + x0 + x + dx]));
                    }
                if (rim_n == 0 || bg_max < bright_background) continue;
                f->least = std::min(f->least, bg_max - rim_sum / rim_n);
                f->blocks++;
            }
    }
};

// With GF_SCREENSHOT_DIR set: the screen with blocks of all six colours in the well, as a PPM picture.
void picture_save(Player *p, const char *name) {
    const char *dir = getenv("GF_SCREENSHOT_DIR");
    if (!dir) return;
    for (int i = 0; i < board_x_size * board_y_size; i++) p->board[i] = (i / 2) % 2 ? 0 : 1 + (i / 4) % 6;
    board_draw(p, 0, 0);
    const std::string path = std::string(dir) + "/" + name + ".ppm";
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fprintf(f, "P6 %d %d 255\n", scr_x_size, scr_y_size);
    for (int i = 0; i < scr_x_size * scr_y_size; i++) {
        const uint16_t v = vscr[i];
        const unsigned char rgb[3] = {static_cast<unsigned char>((v >> 11) * 255 / 31),
                                      static_cast<unsigned char>(((v >> 5) & 63) * 255 / 63),
                                      static_cast<unsigned char>((v & 31) * 255 / 31)};
        fwrite(rgb, 1, 3, f);
    }
    fclose(f);
}

TEST_F(BlockContrast, EveryRimStandsOutOnEveryBackground) {
    static const char *const effects[4] = {"red flames", "orange flames", "green sparks", "blue wave"};
    players = 1;
    piecetypes = 6;
    dbackground = 1;
    const int saved_set = setn;
    for (int lvl = 1; lvl <= 4; lvl++) {
        startinglevel = lvl;
        srand(77);
        ASSERT_EQ(game_init(), 1);
        Player *p = &player[0];
        p->state = st_detect;  // no falling piece over the measured blocks
        Figure fig[2][7];
        for (int step = 0; step < 400; step++) {
            bg_update();
            if (step < 200 || step % 5) continue;  // at full strength, every tenth of a second
            bgnumframes = lnumframes = 0;
            for (int set = 0; set < no_of_sets; set++)
                for (int c = 1; c <= 6; c++) {
                    setn = set;
                    well_fill(p, c);
                    board_draw(p, 0, 0);
                    measure(p, c, &fig[set][c]);
                }
            if (step == 300) {
                setn = 0;
                picture_save(p, effects[lvl - 1]);
            }
        }
        for (int set = 0; set < no_of_sets; set++)
            for (int c = 1; c <= 6; c++) {
                SCOPED_TRACE(testing::Message() << effects[lvl - 1] << ", set " << set << ", colour " << c);
                std::printf("contrast %-13s set %d colour %d: least %4d over %5d blocks\n", effects[lvl - 1], set,
                            c, fig[set][c].least, fig[set][c].blocks);
                EXPECT_GT(fig[set][c].blocks, 0) << "no block had bright background next to it";
                EXPECT_GE(fig[set][c].least, clear_contrast);
            }
        bg_done();
        for (int n = 0; n < 1; n++) {
            free(player[n].board);
            free(player[n].marks);
            player[n].board = player[n].marks = nullptr;
        }
    }
    setn = saved_set;
}

}  // namespace
