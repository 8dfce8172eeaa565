// The data set description "dataset.cfg": screen layout, block sets, particle physics and frames.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "app/app.h"
#include "game/well.h"
#include "gfx/gfxout.h"
#include "util/global.h"

// The index of these arrays is the same as that of board_left and board_top: layout_check tests
// entry s of each in one pass.
int nx_t_x0[3], nx_t_y0[3];
int nx_x0[3], nx_y0[3];
int stat_x[6], stat_y[6];
int diffx, diffy;
int ts_x0, ts_x1;
// Valid block sets run from 0 to no_of_sets - 1; glyphfall_main checks setn against this once the
// description is read.
int no_of_sets;
float gravity, maxdefspd;
// Always the length of particle_frame, since particle_frames_free relies on it to release each
// frame's pixels.
int no_of_particle_frames;
ParticleFrame *particle_frame;

static constexpr const char *cfg_name = "dataset.cfg";
static constexpr int scr_size_max = 8192;  // keeps screen buffers and positions far from int overflow

// One integer of the description, with the name it is reported under.
struct IntField {
    // The name as messages show it, which can differ from the variable: "statx[0]" stands for
    // stat_x[0].
    const char *name;
    int *var;
};

// Groups 1 to 11, in file order.
static const IntField layout_fields[] = {
    {"scr_x_size", &scr_x_size},   {"scr_y_size", &scr_y_size},   {"box_x_size", &box_x_size},
    {"box_y_size", &box_y_size},   {"board_left[0]", &board_left[0]}, {"board_left[1]", &board_left[1]},
    {"board_left[2]", &board_left[2]}, {"board_top[0]", &board_top[0]}, {"board_top[1]", &board_top[1]},
    {"board_top[2]", &board_top[2]}, {"nx_t_x0[0]", &nx_t_x0[0]}, {"nx_t_y0[0]", &nx_t_y0[0]},
    {"nx_t_x0[1]", &nx_t_x0[1]}, {"nx_t_y0[1]", &nx_t_y0[1]}, {"nx_t_x0[2]", &nx_t_x0[2]},
    {"nx_t_y0[2]", &nx_t_y0[2]}, {"nx_x0[0]", &nx_x0[0]},     {"nx_y0[0]", &nx_y0[0]},
    {"nx_x0[1]", &nx_x0[1]},     {"nx_y0[1]", &nx_y0[1]},     {"nx_x0[2]", &nx_x0[2]},
    {"nx_y0[2]", &nx_y0[2]},     {"statx[0]", &stat_x[0]},     {"staty[0]", &stat_y[0]},
    {"statx[1]", &stat_x[1]},     {"staty[1]", &stat_y[1]},     {"statx[2]", &stat_x[2]},
    {"staty[2]", &stat_y[2]},     {"statx[3]", &stat_x[3]},     {"staty[3]", &stat_y[3]},
    {"statx[4]", &stat_x[4]},     {"staty[4]", &stat_y[4]},     {"statx[5]", &stat_x[5]},
    {"staty[5]", &stat_y[5]},     {"diffx", &diffx},           {"diffy", &diffy},
    {"ts_x0", &ts_x0},           {"ts_x1", &ts_x1},
};

// Returns 0 like refuse and outside, so that a reader or check can report and fail in one return
// statement.
static int missing(const char *name) {
    fprintf(stderr, "glyphfall: %s: %s is missing or not a number\n", cfg_name, name);
    return 0;
}

// The %d conversion skips white space and line ends first, so only the order of the numbers
// matters, not how they are spread over lines.
static int read_int(FILE *f, const char *name, int *var) {
    return fscanf(f, "%d", var) == 1 ? 1 : missing(name);
}

// A fraction must be a finite number; min_zero also refuses negative values.
static int read_float(FILE *f, const char *name, float *var, bool min_zero) {
    if (fscanf(f, "%f", var) != 1) return missing(name);
    // The %f conversion also accepts "inf" and "nan", which would pass as numbers without the
    // isfinite test.
    if (!std::isfinite(*var) || (min_zero && *var < 0)) {
        fprintf(stderr, "glyphfall: %s: %s = %g must be a %snumber\n", cfg_name, name, *var,
                min_zero ? "finite non-negative " : "finite ");
        return 0;
    }
    return 1;
}

static int refuse(const char *name, int value, const char *why) {
    fprintf(stderr, "glyphfall: %s: %s = %d %s\n", cfg_name, name, value, why);
    return 0;
}

// Reports base[idx] (or plain base when idx < 0) as lying off the screen.
static int outside(const char *base, int idx, long long value) {
    char name[32];
    // A negative index marks a value that isn't part of an array, such as diffx or ts_x0, and
    // leaves out the brackets.
    if (idx < 0)
        snprintf(name, sizeof name, "%s", base);
    else
        snprintf(name, sizeof name, "%s[%d]", base, idx);
    fprintf(stderr, "glyphfall: %s: %s = %lld lies outside the %dx%d screen\n", cfg_name, name, value, scr_x_size,
            scr_y_size);
    return 0;
}

// The rectangle of w x h pixels at (x, y), named xname/yname[idx], lies within the screen.
static int inside(const char *xname, const char *yname, int idx, long long x, long long y, long long w, long long h) {
    // The far edge may touch the screen's edge: with a 320-pixel screen and a width of 20, x = 300
    // passes and 301 is refused. The long long parameters keep x + w from overflowing when the
    // file holds a huge position.
    if (x < 0 || x + w > scr_x_size) return outside(xname, idx, x);
    if (y < 0 || y + h > scr_y_size) return outside(yname, idx, y);
    return 1;
}

// Every position must keep what is drawn there inside the virtual screen.
static int layout_check(void) {
    // Width and height are paired so that one loop tests both. The messages take their names from
    // layout_fields, so its first four entries must stay screen width, screen height, block width,
    // block height.
    const int screen[2] = {scr_x_size, scr_y_size}, box[2] = {box_x_size, box_y_size};
    for (int i = 0; i < 2; i++) {
        if (screen[i] <= 0 || screen[i] > scr_size_max)
            return refuse(layout_fields[i].name, screen[i], "must be 1 to 8192");
        if (box[i] <= 0 || box[i] > screen[i])
            return refuse(layout_fields[2 + i].name, box[i], "must be positive and fit the screen");
    }
    // Size of the well in pixels. With 13 rows of 16-pixel blocks bh is 208, and in a screen 240
    // high the strips above and below leave 16 as the only board_top that passes.
    const long long bw = 1LL * board_x_size * box_x_size, bh = 1LL * board_y_size * box_y_size;
    for (int s = 0; s < 3; s++) {
        if (board_left[s] < 0 || board_left[s] + bw > scr_x_size) return outside("board_left", s, board_left[s]);
        // the board drawing restores a one-block strip above and below the well
        if (board_top[s] < box_y_size || board_top[s] + bh + box_y_size > scr_y_size) {
            fprintf(stderr,
                    "glyphfall: %s: board_top[%d] = %d leaves no room for the %lldx%lld well and a block above "
                    "and below it in the %dx%d screen\n",
                    cfg_name, s, board_top[s], bw, bh, scr_x_size, scr_y_size);
            return 0;
        }
        // A size of 1 x 1 tests the starting point alone.
        if (!inside("nx_t_x0", "nx_t_y0", s, nx_t_x0[s], nx_t_y0[s], 1, 1)) return 0;
        // This area is one block wide and three blocks high.
        if (!inside("nx_x0", "nx_y0", s, nx_x0[s], nx_y0[s], box_x_size, 3LL * box_y_size)) return 0;
    }
    for (int i = 0; i < 6; i++)
        if (!inside("statx", "staty", i, stat_x[i], stat_y[i], 1, 1)) return 0;
    if (!inside("diffx", "diffy", -1, diffx, diffy, 1, 1)) return 0;
    // These two are columns without a row of their own, so only the width limits them.
    if (ts_x0 < 0 || ts_x0 >= scr_x_size) return outside("ts_x0", -1, ts_x0);
    if (ts_x1 < 0 || ts_x1 >= scr_x_size) return outside("ts_x1", -1, ts_x1);
    return 1;
}

// Must run while no_of_particle_frames still matches the array. Frames whose picture was never
// loaded have null pixels from calloc, which free accepts, and a second call finds a null array
// and returns.
static void particle_frames_free(void) {
    if (!particle_frame) return;
    for (int i = 0; i < no_of_particle_frames; i++) free(particle_frame[i].bmp.pixels);
    free(particle_frame);
    particle_frame = nullptr;
    no_of_particle_frames = 0;
}

// Reads straight into the globals and stops at the first fault, so after a 0 they may hold a mix
// of old and new values and the caller must not go on. Block sizes and positions are proved to fit
// before anything else is read.
int dataconfig_read(void) {
    FILE *f = file_open(cfg_name, "r");
    if (!f) {
        fprintf(stderr, "glyphfall: cannot open %s in data dir\n", cfg_name);
        return 0;
    }
    FileGuard guard(f);
    for (const IntField &fld : layout_fields)
        if (!read_int(f, fld.name, fld.var)) return 0;
    if (!layout_check()) return 0;
    if (!read_int(f, "no_of_sets", &no_of_sets)) return 0;
    // Set 0 has to exist, because config_setn_mend falls back to it.
    if (no_of_sets <= 0) return refuse("no_of_sets", no_of_sets, "must be at least 1");
    if (!read_float(f, "gravity", &gravity, false) || !read_float(f, "maxdefspd", &maxdefspd, false)) return 0;
    // The old frames go before the new count is stored; the count is read into a local so that it
    // can't get out of step with the array.
    particle_frames_free();
    int frames;
    if (!read_int(f, "no_of_particle_frames", &frames)) return 0;
    if (frames < 0) return refuse("no_of_particle_frames", frames, "must not be negative");
    no_of_particle_frames = frames;
    // At least one element is requested, since calloc may return null for a size of zero. Zeroed
    // memory also lets particle_frames_free handle frames that have no picture yet.
    particle_frame = static_cast<ParticleFrame *>(calloc_verify(frames > 0 ? frames : 1, sizeof(ParticleFrame)));
    for (int i = 0; i < frames; i++) {
        char name[48];
        snprintf(name, sizeof name, "particle frame time %d", i);
        // A display time may be zero but not negative. If one is bad, the array and its count
        // still agree, so a later call can release them.
        if (!read_float(f, name, &particle_frame[i].time, true)) return 0;
    }
    return 1;
}
