// Drawing of the wells, the next-piece previews and the one-player status.
#include "game/game.h"
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>
#include "app/app.h"
#include "bg/bg.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"

// Restores a rectangle of the virtual screen from the game screen picture.
static void restore(int x, int y, int w, int h) {
    assert(players == 1 || players == 2);
    const Bitmap &g = bmp_game[players - 1];
    if (!g.pixels || !v_cut_screen(&x, &y, &w, &h)) return;
    v_copyarea(g.pixels, vscr, g.w, scr_x_size, x, y, w, h, x, y);
}

static void present(int x, int y, int w, int h) {
    if (v_cut_screen(&x, &y, &w, &h)) virt_cpyarea(x, y, w, h);
}

// The frame of a colour's animation that is shown now, or null when nothing is drawn for it.
static const BlockAnim *block_anim(int colour, int *frame) {
    if (colour < 1 || colour > 6 || !piece) return nullptr;
    assert(setn >= 0 && setn < no_of_sets);
    const BlockAnim &a = piece[setn * 6 + colour - 1];
    *frame = p_curframe[colour - 1];
    if (*frame < 0 || *frame >= a.frames) *frame = 0;
    return &a;
}

// A wholly opaque block frame copied row by row; the data sets' blocks are mostly 16 pixels wide,
// which the compiler copies in two moves a row.
static void opaque_block_copy(uint16_t *d, const uint16_t *s) {
    if (box_x_size == 16) {
        for (int j = 0; j < box_y_size; j++, d += scr_x_size, s += 16) memcpy(d, s, 32);
        return;
    }
    for (int j = 0; j < box_y_size; j++, d += scr_x_size, s += box_x_size) v_row_copy(d, s, box_x_size);
}

// One block of the current set at (x, y), transparent pixels skipped. Offsets may push a block off
// the well by up to a block; whatever would fall outside the virtual screen is left out.
static void block_put(int x, int y, int colour) {
    int frame;
    const BlockAnim *a = block_anim(colour, &frame);
    if (!a) return;
    const uint16_t *src = a->pixels + (size_t)frame * box_y_size * box_x_size;
    if (a->rows && a->rows[(size_t)frame * box_y_size].frame_opaque && vscr && x >= 0 && y >= 0 &&
        x + box_x_size <= scr_x_size && y + box_y_size <= scr_y_size) {
        opaque_block_copy(vscr + (size_t)y * scr_x_size + x, src);
        return;
    }
    v_blit_keyed(x, y, src, box_x_size, box_x_size, box_y_size, a->key, 0, 0, scr_x_size - 1, scr_y_size - 1);
}

void block_rows_fill(BlockAnim *a, BlockRow *rows) {
    const size_t n = (size_t)a->frames * box_y_size;
    a->rows = rows;
    for (size_t r = 0; r < n; r++) {
        const uint16_t *px = a->pixels + r * box_x_size;
        int first = box_x_size, last = box_x_size - 1, opaque = 0;
        for (int x = 0; x < box_x_size; x++) {
            if (px[x] == a->key) continue;
            if (opaque++ == 0) first = x;
            last = x;
        }
        a->rows[r] = BlockRow{static_cast<uint16_t>(first), static_cast<uint16_t>(last),
                              static_cast<uint8_t>(opaque == last - first + 1), 0};
    }
    for (size_t top = 0; top < n; top += box_y_size) {
        bool opaque = true;
        for (int j = 0; j < box_y_size; j++) {
            const BlockRow &row = a->rows[top + j];
            opaque = opaque && row.solid && row.first == 0 && row.last == box_x_size - 1;
        }
        a->rows[top].frame_opaque = opaque;
    }
}

// The pixel of every background byte, so that each pixel costs one lookup.
static void shades_make(uint16_t shade[256]) {
    for (int v = 0; v < 256; v++) shade[v] = mypalx[bg_palette_index(static_cast<unsigned char>(v))];
}

static void shade_row(uint16_t *d, const unsigned char *s, int w, const uint16_t *shade) {
    int c = 0;
    for (; c + 4 <= w; c += 4) {
        d[c] = shade[s[c]];
        d[c + 1] = shade[s[c + 1]];
        d[c + 2] = shade[s[c + 2]];
        d[c + 3] = shade[s[c + 3]];
    }
    for (; c < w; c++) d[c] = shade[s[c]];
}

static void background_draw(int left, int top) {
    int x = left, y = top, w = board_x_pix_size, h = board_y_pix_size;
    if (!dbackground) {
        restore(x, y, w, h);
        return;
    }
    if (!v_cut_screen(&x, &y, &w, &h)) return;
    if (bgnumframes > 0) {
        v_fillbox(x, y, w, h, 0);
        return;
    }
    if (!bground) return;
    uint16_t shade[256];
    shades_make(shade);
    for (int r = 0; r < h; r++)
        shade_row(vscr + (size_t)(y + r) * scr_x_size + x, bground + (size_t)(y - top + r) * board_x_pix_size + (x - left),
                  w, shade);
}

// ---- The well in one pass: background and resting blocks row by row ----

// The effect's picture in screen pixels. Both wells of a two-player game show the same effect, so
// it is worked out once and copied into each, and made again only when the effect steps
// (bg_version), moves or resizes, or when the palette changes.
struct ShadedEffect {
    unsigned version;
    const unsigned char *bytes;
    uint16_t shade[256];
    std::vector<uint16_t> pixels;
};
static ShadedEffect shaded_effect;

static const uint16_t *effect_pixels(const uint16_t shade[256]) {
    ShadedEffect &e = shaded_effect;
    const size_t n = (size_t)board_x_pix_size * board_y_pix_size;
    if (e.version != bg_version || e.bytes != bground || e.pixels.size() != n ||
        memcmp(e.shade, shade, sizeof e.shade) != 0) {
        e.version = bg_version;
        e.bytes = bground;
        memcpy(e.shade, shade, sizeof e.shade);
        e.pixels.resize(n);
        shade_row(e.pixels.data(), bground, static_cast<int>(n), shade);
    }
    return e.pixels.data();
}

// What shows behind the blocks of a well lying wholly inside the virtual screen.
struct WellBackground {
    enum { none, effect, picture, black } kind;
    int left, top;
    const uint16_t *pixels;  // the game picture, scr_x_size wide, or the effect, board_x_pix_size wide
};

// The plain drawing's choice of background, or false when only the plain drawing can show it.
static bool well_background(WellBackground *b, int left, int top) {
    b->left = left;
    b->top = top;
    if (!dbackground) {
        const Bitmap &g = bmp_game[players - 1];
        b->kind = WellBackground::none;
        if (!g.pixels) return true;  // the plain restore has nothing to copy either
        if (g.w != scr_x_size || g.h < top + board_y_pix_size) return false;
        b->kind = WellBackground::picture;
        b->pixels = g.pixels;
    } else if (bgnumframes > 0) {
        b->kind = WellBackground::black;
    } else if (bground) {
        b->kind = WellBackground::effect;
        uint16_t shade[256];
        shades_make(shade);
        b->pixels = effect_pixels(shade);
    } else {
        b->kind = WellBackground::none;
    }
    return true;
}

// The background of screen row y from column x0 up to x1.
static void background_span(const WellBackground &b, int y, int x0, int x1) {
    if (x1 <= x0) return;
    uint16_t *d = vscr + (size_t)y * scr_x_size + x0;
    const size_t bytes = (size_t)(x1 - x0) * 2;
    switch (b.kind) {
    case WellBackground::none: break;
    case WellBackground::effect:
        memcpy(d, b.pixels + (size_t)(y - b.top) * board_x_pix_size + (x0 - b.left), bytes);
        break;
    case WellBackground::picture: memcpy(d, b.pixels + (size_t)y * scr_x_size + x0, bytes); break;
    case WellBackground::black: std::fill(d, d + (x1 - x0), 0); break;
    }
}

// A resting block as the well shows it this frame: its frame's pixels and rows, or none.
struct CellBlock {
    const uint16_t *pixels;
    const BlockRow *rows;
};

static constexpr int kMaxWellColumns = 64;

// The blocks shown in row r of the well, one per column (pixels null where none shows).
static void shown_blocks(const Player *p, int r, CellBlock *cells) {
    for (int c = 0; c < board_x_size; c++) {
        const int i = r * board_x_size + c;
        cells[c] = CellBlock{nullptr, nullptr};
        int frame;
        const BlockAnim *a = block_anim(p->board[i], &frame);
        if (!a || (p->marks[i] == mark_line && !(dispframenum & 1))) continue;
        const size_t at = (size_t)frame * box_y_size;
        cells[c] = CellBlock{a->pixels + at * box_x_size, a->rows + at};
    }
}

// A block with transparent pixels: each row's background is drawn only beside its opaque run,
// which is copied whole. 1 when a row has a hole between opaque pixels, which the caller must then
// put over the background keyed.
static bool shaped_block_draw(const WellBackground &bg, int x, int y, const CellBlock &cell) {
    bool holes = false;
    for (int j = 0; j < box_y_size; j++) {
        const BlockRow row = cell.rows[j];
        if (!row.solid || row.first > row.last) {
            background_span(bg, y + j, x, x + box_x_size);
            holes = holes || !row.solid;
            continue;
        }
        background_span(bg, y + j, x, x + row.first);
        v_row_copy(vscr + (size_t)(y + j) * scr_x_size + x + row.first, cell.pixels + j * box_x_size + row.first,
                   row.last - row.first + 1);
        background_span(bg, y + j, x + row.last + 1, x + box_x_size);
    }
    return holes;
}

// Every pixel of a resting block that shows is written once, copied whole; the background goes
// only where no block is, in whole rows across the empty cells next to one another. A block row
// with a hole between opaque pixels gets the background under it and the block over it afterwards,
// as the plain drawing does. Blocks that an animation moves off their cells overlap one another,
// and only the plain drawing keeps their order.
static bool resting_blocks_draw(const Player *p, int left, int top, int bottom) {
    if (!vscr || p->state == st_collapse_anim || p->state == st_rise_anim || board_x_size > kMaxWellColumns ||
        bottom != top + box_y_size * (board_y_size - 1) || left < 0 || top < 0 ||
        left + board_x_pix_size > scr_x_size || top + board_y_pix_size > scr_y_size)
        return false;
    for (int i = 0; piece && i < 6; i++)
        if (!piece[setn * 6 + i].rows) return false;
    WellBackground bg;
    if (!well_background(&bg, left, top)) return false;

    for (int r = board_y_size - 1; r >= 0; r--) {
        CellBlock cells[kMaxWellColumns];
        shown_blocks(p, r, cells);
        const int y0 = bottom - box_y_size * r;
        int empty_from = -1;  // the first of the empty cells left of c
        for (int c = 0; c <= board_x_size; c++) {
            const bool empty = c < board_x_size && !cells[c].pixels;
            if (empty) {
                if (empty_from < 0) empty_from = c;
                continue;
            }
            if (empty_from >= 0) {
                for (int j = 0; j < box_y_size; j++)
                    background_span(bg, y0 + j, left + empty_from * box_x_size, left + c * box_x_size);
                empty_from = -1;
            }
            if (c == board_x_size) break;
            const int x = left + c * box_x_size;
            if (cells[c].rows[0].frame_opaque)
                opaque_block_copy(vscr + (size_t)y0 * scr_x_size + x, cells[c].pixels);
            else if (shaped_block_draw(bg, x, y0, cells[c]))
                block_put(x, y0, p->board[r * board_x_size + c]);
        }
    }
    return true;
}

static void blocks_draw(const Player *p, int left, int bottom) {
    for (int r = 0; r < board_y_size; r++) {
        for (int c = 0; c < board_x_size; c++) {
            const int i = r * board_x_size + c;
            const int mark = p->marks[i];
            assert(mark == mark_none || mark == mark_line || mark == mark_fallen);
            if (!p->board[i] || (mark == mark_line && !(dispframenum & 1))) continue;
            int yoff = 0;
            if (p->state == st_collapse_anim && mark == mark_fallen)
                yoff = -p->fall_yoff;
            else if (p->state == st_rise_anim)
                yoff = p->rise_yoff;
            block_put(left + box_x_size * c, bottom - box_y_size * r + yoff, p->board[i]);
        }
    }
}

// What goes over the resting blocks: the falling piece and the particles.
static void overlay_draw(const Player *p, int left, int top, int bottom) {
    if (p->state == st_falling && !gameover) {
        for (int k = 0; k < 3; k++) {
            const int row = p->piece_y + k;
            if (row >= board_y_size) continue;
            block_put(left + box_x_size * p->piece_x, bottom - box_y_size * row - p->piece_yoff, p->blocks[k]);
        }
    }
    // Offsets push blocks into the strips right above and below the well: wipe them.
    restore(left, top - box_y_size, board_x_pix_size, box_y_size);
    restore(left, bottom + box_y_size, board_x_pix_size, box_y_size);

    clip_x0 = std::max(left, 0);
    clip_y0 = std::max(top, 0);
    clip_x1 = std::min(left + board_x_pix_size - 1, scr_x_size - 1);
    clip_y1 = std::min(top + board_y_pix_size - 1, scr_y_size - 1);
    for (const Particle *q = p->particles; q; q = q->next) {
        if (q->frame < 0 || q->frame >= no_of_particle_frames) continue;
        const Bitmap &b = particle_frame[q->frame].bmp;
        v_drawbmp((int)(left + q->x), (int)((top + board_y_pix_size) - q->y), b.key, b.w, b.h, b.pixels);
    }
}

static void messages_draw(const Player *p, int left, int top) {
    const int x = left + board_x_pix_size / 2;
    const int mid = top + board_y_pix_size / 2;
    const int gh = font[0].glyph_h;
    t_align = 1;
    if (paused) v_print(x, mid - gh / 2, 0, "PAUSED");
    if (gameover) {
        const char *verdict;
        if (players == 2)
            verdict = (player[0].dead && player[1].dead) ? "TIE" : p->dead ? "LOSER" : "WINNER";
        else
            verdict = p->dead ? "GAME OVER" : "GAME COMPLETED";
        v_print(x, mid - gh, 0, verdict);
    } else if (lnumframes > 0) {
        v_printf(x, mid - gh / 2, 0, "Level %d", level);
    }
}

void board_draw(Player *p, int hide_contents, int present_it) {
    assert(p->state >= st_falling && p->state <= st_rise_anim);
    const int slot = board_slot(p);
    assert(slot >= 0 && slot <= 2);
    const int left = board_left[slot], top = board_top[slot], bottom = board_bottom[slot];
    if (hide_contents) {
        background_draw(left, top);
    } else {
        if (!resting_blocks_draw(p, left, top, bottom)) {
            background_draw(left, top);
            blocks_draw(p, left, bottom);
        }
        overlay_draw(p, left, top, bottom);
    }
    messages_draw(p, left, top);
    if (present_it) present(left, top, board_x_pix_size, board_y_pix_size);
}

void piece_drawnext(Player *p, int force) {
    if (!force) {
        int animated = 0;
        for (int k = 0; k < 3; k++) {
            const int c = p->next[k];
            if (c >= 1 && c <= 6 && piece && piece[setn * 6 + c - 1].frames > 1) animated = 1;
        }
        if (!animated) return;
    }
    const int slot = board_slot(p);
    t_align = 1;
    v_print(nx_t_x0[slot], nx_t_y0[slot], 0, "NEXT");
    const int w = strpixlen("NEXT", 0);
    present(nx_t_x0[slot] - w / 2, nx_t_y0[slot], w, font[0].glyph_h);

    const int x = nx_x0[slot], y = nx_y0[slot];
    restore(x, y, box_x_size, 3 * box_y_size);
    block_put(x, y, p->next[2]);
    block_put(x, y + box_y_size, p->next[1]);
    block_put(x, y + 2 * box_y_size, p->next[0]);
    present(x, y, box_x_size, 3 * box_y_size);
}

void game_statistics_draw(void) {
    if (players != 1) {
        match_score_draw(0);
        return;
    }
    t_align = 0;
    v_print(stat_x[0], stat_y[0], 0, "Score:");
    v_print(stat_x[2], stat_y[2], 0, "Level:");
    v_print(stat_x[4], stat_y[4], 0, "Blocks:");
    v_printf(stat_x[3], stat_y[3], 1, "%02d", level);
    v_printf(stat_x[5], stat_y[5], 1, "%02d", blocksleft);
    v_printf(stat_x[1], stat_y[1], 1, "%07d", player[0].score);
}

void box_draw(int x, int y, int colour) { block_put(x, y, colour); }

// The game pictures frame each well with a border this wide; text between the wells stays off it.
static constexpr int well_frame = 4;

// The strip between the two wells' frames, from the top of the wells down.
static void between_wells(int *x, int *w) {
    *x = board_left[0] + board_x_pix_size + well_frame;
    *w = board_left[1] - well_frame - *x;
}

// Player 1's wins, then player 2's: on one line when it fits between the wells, else one above the
// other under the picture's "VS".
void match_score_draw(int present_it) {
    if (players != 2 || !match_on) return;
    int x, w;
    between_wells(&x, &w);
    const int h = font[0].glyph_h;
    const int y = board_top[0] + board_y_pix_size / 2 + h;
    const int centre = x + w / 2;
    char line[40];
    std::snprintf(line, sizeof line, "%d : %d", match_wins[0], match_wins[1]);
    const int one_line = strpixlen(line, 0) <= w;
    const int rows = one_line ? 1 : 3;
    restore(x, y, w, rows * h);
    t_align = 1;
    if (one_line) {
        v_print(centre, y, 1, line);
    } else {
        v_printf(centre, y, 1, "%d", match_wins[0]);
        v_print(centre, y + h, 1, ":");
        v_printf(centre, y + 2 * h, 1, "%d", match_wins[1]);
    }
    if (present_it) present(x, y, w, rows * h);
}

void result_hint_draw(int present_it) {
    const char *net = netgame_result_line();
    bottom_line_draw(net ? net : match_on ? "Return: leave  Space: play again" : "Press Return to leave", present_it);
}

void bottom_line_draw(const char *text, int present_it) {
    const int h = font[0].glyph_h;
    const int y = scr_y_size - h;
    restore(0, y, scr_x_size, h);
    t_align = 1;
    v_print(scr_x_size / 2, y, 0, text);
    if (present_it) present(0, y, scr_x_size, h);
}
