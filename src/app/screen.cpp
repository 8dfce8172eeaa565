// Loading of the display, pictures, palette, block sets and fonts; block animations.
#include "app/app.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <cstdlib>
#include "bg/bg.h"
#include "game/game.h"
#include "gfx/gfxout.h"
#include "util/global.h"
#include "util/numread.h"

BlockAnim *piece;
unsigned char *mypal;
uint16_t mypalx[256];

static void bitmap_drop(Bitmap *b) {
    free(b->pixels);
    b->pixels = nullptr;
    b->w = b->h = -1;
}

// The full-screen pictures are copied with the screen's row length, so they must be exactly that wide.
static int check_fullscreen(Bitmap *b, const char *name) {
    if (b->w == scr_x_size && b->h >= scr_y_size) return 1;
    fprintf(stderr, "glyphfall: %s is %dx%d pixels, the screen needs %dx%d\n", name, b->w, b->h, scr_x_size,
            scr_y_size);
    bitmap_drop(b);
    return 0;
}

// Says in one line why a picture of the data set could not be loaded.
static void picture_failed(const char *name) {
    std::string open_failure;
    FileGuard f(file_open(name, "rb", &open_failure));
    const char *why = "is truncated or not an 8-bit PCX picture";
    if (!f.f && errno == err_not_regular) return;  // the loader has said so
    if (!f.f)
        why = "is missing";
    else if (fgetc(f.f) == EOF)
        why = "is empty";
    fprintf(stderr, "glyphfall: %s %s\n", name, why);
}

static int picture_load(Bitmap *b, const char *name) {
    if (pcx_load(b, name)) return 1;
    picture_failed(name);
    return 0;
}

// Full-screen pictures must be exactly the screen's width; the others must fit on it.
int screen_picture_load(Bitmap *b, const char *name, int fullscreen) {
    if (!picture_load(b, name)) return 0;
    if (fullscreen) return check_fullscreen(b, name);
    if (b->w > scr_x_size || b->h > scr_y_size) {
        fprintf(stderr, "glyphfall: %s is %dx%d pixels, larger than the %dx%d screen\n", name, b->w, b->h,
                scr_x_size, scr_y_size);
        bitmap_drop(b);
        return 0;
    }
    return 1;
}

static int load_pictures(void) {
    struct Picture {
        Bitmap *bmp;
        const char *name;
        int fullscreen;
    };
    const Picture pictures[] = {{&bmp_menu, "menu.pcx", 1},
                                {&bmp_pmenu, "pmenu.pcx", 0},
                                {&bmp_game[0], "g1p.pcx", 1},
                                {&bmp_game[1], "g2p.pcx", 1},
                                {&bmp_intro, "logo.pcx", 1}};
    for (const Picture &p : pictures)
        if (!screen_picture_load(p.bmp, p.name, p.fullscreen)) return 0;
    return 1;
}

// One colour of one block set: the frames picture and the frame times.
int block_anim_load(BlockAnim *a, int set, int colour) {
    char name[32];
    Bitmap bmp = {-1, -1, nullptr, 0};
    snprintf(name, sizeof name, "s%02dp%d.pcx", set, colour);
    if (set > 0 && colour == 1 && !FileGuard(file_open(name, "rb")).f) {
        fprintf(stderr, "glyphfall: dataset.cfg declares %d block sets, but the data set has no %s\n",
                no_of_sets, name);
        return 0;
    }
    if (!picture_load(&bmp, name)) return 0;
    a->pixels = bmp.pixels;
    a->key = bmp.key;

    snprintf(name, sizeof name, "s%02dp%d.txt", set, colour);
    FileGuard txt(file_open(name, "rt"));
    if (!txt.f) {
        fprintf(stderr, "glyphfall: cannot open %s in data dir\n", name);
        return 0;
    }
    int frames = 0;
    if (!num_read_int(txt.f, &frames)) {
        fprintf(stderr, "glyphfall: %s has no frame count\n", name);
        return 0;
    }
    if (frames < 1) {
        fprintf(stderr, "glyphfall: %s gives %d frames, a block needs at least 1\n", name, frames);
        return 0;
    }
    if (bmp.w < box_x_size || (long long)bmp.h < (long long)frames * box_y_size) {
        fprintf(stderr, "glyphfall: s%02dp%d.pcx is %dx%d pixels, %d frames need %dx%lld\n", set, colour,
                bmp.w, bmp.h, frames, box_x_size, (long long)frames * box_y_size);
        return 0;
    }
    a->frames = frames;
    a->frame_times = static_cast<float *>(calloc_verify(frames, sizeof(float)));
    for (int k = 0; k < frames; k++) {
        float &t = a->frame_times[k];
        if (!num_read_float(txt.f, &t)) {
            fprintf(stderr, "glyphfall: %s gives %d frames but no time for frame %d\n", name, frames, k);
            return 0;
        }
        // an endless or negative time would stop the animation or step it every turn
        if (!std::isfinite(t) || t < 0) {
            fprintf(stderr, "glyphfall: %s gives frame %d the time %g, it must be a finite non-negative number\n",
                    name, k, t);
            return 0;
        }
    }
    // The frames are read box_x_size pixels apart, so a wider picture is repacked to that row length.
    if (bmp.w != box_x_size) {
        for (int y = 0; y < frames * box_y_size; y++)
            for (int x = 0; x < box_x_size; x++) a->pixels[y * box_x_size + x] = bmp.pixels[y * bmp.w + x];
    }
    block_rows_fill(a, static_cast<BlockRow *>(malloc_verify((size_t)frames * box_y_size * sizeof(BlockRow))));
    return 1;
}

static int load_block_sets(void) {
    if (no_of_sets < 1) {
        fprintf(stderr, "glyphfall: dataset.cfg gives %d block sets, at least 1 is needed\n", no_of_sets);
        return 0;
    }
    piece = static_cast<BlockAnim *>(calloc_verify((size_t)no_of_sets * 6, sizeof(BlockAnim)));
    for (int s = 0; s < no_of_sets; s++)
        for (int c = 1; c <= 6; c++)
            if (!block_anim_load(&piece[s * 6 + c - 1], s, c)) return 0;
    return 1;
}

// A particle frame is drawn inside the well, so it must be narrower than the well.
int particle_picture_load(Bitmap *b, const char *name) {
    const int board_w = board_x_size * box_x_size;
    if (!picture_load(b, name)) return 0;
    if (b->w >= board_w) {
        fprintf(stderr, "glyphfall: %s is %d pixels wide, it must be narrower than the %d pixel well\n", name,
                b->w, board_w);
        bitmap_drop(b);
        return 0;
    }
    return 1;
}

static int load_particle_frames(void) {
    for (int j = 0; j < no_of_particle_frames; j++) {
        char name[32];
        snprintf(name, sizeof name, "pa%d.pcx", j);
        if (!particle_picture_load(&particle_frame[j].bmp, name)) return 0;
    }
    return 1;
}

int screen_init(void) {
    if (!gfx_init()) return 0;
    vscr = static_cast<uint16_t *>(malloc_verify((size_t)scr_x_size * scr_y_size * sizeof(uint16_t)));
    bground = static_cast<unsigned char *>(
        calloc_verify((size_t)board_x_size * box_x_size * board_y_size * box_y_size, 1));

    mypal = pal_load("game.col");
    if (!mypal) return 0;
    screen_setpal();

    if (!load_pictures()) return 0;
    if (!load_block_sets()) return 0;

    const BlockAnim *set = &piece[setn * 6];
    for (int k = 0; k < 6; k++) {
        p_curframe[k] = 0;
        p_timeleft[k] = set[k].frame_times[0];
    }

    if (!load_particle_frames()) return 0;

    if (!font_load("fonth", &font[1])) return 0;
    if (!font_load("fontn", &font[0])) return 0;
    return 1;
}

void screen_setpal(void) {
    for (int i = 0; i < 256; i++) {
        const int r = mypal[i * 3], g = mypal[i * 3 + 1], b = mypal[i * 3 + 2];
        mypalx[i] = static_cast<uint16_t>(((r >> 1) << 11) | (g << 5) | (b >> 1));
    }
}

int pieces_anim_update(void) {
    if (!piece) return 0;  // nothing loaded yet
    const float dt = 1.0f / framerate;
    const BlockAnim *set = &piece[setn * 6];
    int moved = 0;
    for (int k = 0; k < 6; k++) {
        p_timeleft[k] -= dt;
        if (p_timeleft[k] < 0) {
            const int was = p_curframe[k];
            if (++p_curframe[k] >= set[k].frames) p_curframe[k] = 0;
            p_timeleft[k] += set[k].frame_times[p_curframe[k]];
            moved |= p_curframe[k] != was;
        }
    }
    return moved;
}

// The same arithmetic as pieces_anim_update on copies of the times left, so that the answer is exact.
int pieces_anim_calls_to_change(int limit) {
    if (!piece) return limit;
    const float dt = 1.0f / framerate;
    const BlockAnim *set = &piece[setn * 6];
    float left[6];
    for (int k = 0; k < 6; k++) left[k] = p_timeleft[k];
    for (int n = 1; n < limit; n++)
        for (int k = 0; k < 6; k++) {
            left[k] -= dt;
            if (left[k] < 0 && set[k].frames > 1) return n;
        }
    return limit;
}

// Puts the block animations where a recording says they stood: the frame and the time left on it,
// so that a replay shows the very pictures the game showed. A frame beyond the set's, or a time that
// its frame cannot have left, starts that frame afresh.
void pieces_anim_restore(const int frame[6], const float timeleft[6]) {
    if (!piece) return;
    const BlockAnim *set = &piece[setn * 6];
    const float turn = 1.0f / framerate;
    for (int k = 0; k < 6; k++) {
        const bool fits = frame[k] >= 0 && frame[k] < set[k].frames;
        const int f = fits ? frame[k] : (frame[k] >= 0 ? frame[k] % set[k].frames : 0);
        const float full = set[k].frame_times[f];
        const float t = timeleft[k];
        p_curframe[k] = f;
        p_timeleft[k] = fits && std::isfinite(t) && t >= -turn && t <= full ? t : full;
    }
}

void pieces_checkfnum(void) {
    if (!piece) return;
    const BlockAnim *set = &piece[setn * 6];
    for (int k = 0; k < 6; k++) {
        p_curframe[k] %= set[k].frames;
        p_timeleft[k] = set[k].frame_times[p_curframe[k]];
    }
}
