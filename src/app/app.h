// Start-up: run-control and configuration files, command line, data sets, screenshots, the driver.
#pragma once
#include <cstdint>
#include <cstdio>
#include "gfx/gfxlib.h"

struct ParticleFrame {
    Bitmap bmp;
    float time;  // display time in seconds
};

// One pixel row of a block frame as the well drawing sees it: its opaque pixels lie in columns
// first..last (first > last: none), and `solid` says that every pixel between them is opaque.
// The first row of each frame also tells about the whole frame.
struct BlockRow {
    uint16_t first, last;
    uint8_t solid;
    uint8_t frame_opaque;  // first row of a frame: every pixel of the frame is opaque
};

struct BlockAnim {
    int frames;
    float *frame_times;
    uint16_t *pixels;  // frames stacked vertically, box_x_size wide
    uint16_t key;
    BlockRow *rows;    // frames * box_y_size rows, from block_rows_fill; null: drawn pixel by pixel
};

// Works out the rows of a's pixels (which must not change afterwards) into `rows`, which has room
// for frames * box_y_size of them, and points a->rows at it.
void block_rows_fill(BlockAnim *a, BlockRow *rows);

// Layout and tuning values of the data set description.
extern int nx_t_x0[3], nx_t_y0[3];
extern int nx_x0[3], nx_y0[3];
// Status text positions (statx/staty in dataset.cfg terms; glibc already has a function statx).
extern int stat_x[6], stat_y[6];
extern int diffx, diffy;
extern int ts_x0, ts_x1;
extern int no_of_sets;
extern float gravity, maxdefspd;
extern int no_of_particle_frames;
extern ParticleFrame *particle_frame;

extern BlockAnim *piece;         // no_of_sets * 6 block animations
extern unsigned char *mypal;     // 256 triples of 6-bit components
extern uint16_t mypalx[256];     // mypal as RGB565 pixels

// Where everything lives, from the run-control file.
extern char *sys_config_file, *usr_config_file, *topten_file;

int dataconfig_read(void);
int dataconfig_read_from(FILE *f);  // the description from an open stream
int screen_init(void);
// The data set's pictures, one at a time; each prints one line naming the file when it fails.
int screen_picture_load(Bitmap *b, const char *name, int fullscreen);
int particle_picture_load(Bitmap *b, const char *name);
int block_anim_load(BlockAnim *a, int set, int colour);  // s<set>p<colour>.pcx and .txt
void screen_setpal(void);
int pieces_anim_update(void);  // 1 when a frame shown changed
// Calls of pieces_anim_update from now until the first that changes a frame; at most limit.
int pieces_anim_calls_to_change(int limit);
void pieces_checkfnum(void);
void pieces_anim_restore(const int frame[6], const float timeleft[6]);

int rc_find_load(void);
int rc_load(const char *path);
char *fget_rc_line(FILE *f);
int config_load(const char *path);
// A block set of the configuration at path that does not exist falls back to 0, with one line naming
// the file; sets is how many the data set has (-1 before it is read).
void config_setn_mend(const char *path, long long bad, int sets);
int config_save(const char *path);  // 0 with errno set when the file could not be written
// Remembers the settings as loaded at start-up, so that saving keeps the changes another running copy
// of the game made to the settings this one did not change.
void config_remember(void);
void config_forget(void);  // saves write the settings as they are, merging nothing
int make_pdir(const char *path);

int process_args(int argc, char **argv);
extern int setn_on_command_line;     // +b was given
extern const char *replay_arg_file;  // +replay FILE or +verify FILE
extern int replay_arg_verify;
extern const char *script_arg_file;  // +script FILE
extern const char *shots_arg_dir;    // +shots DIR
extern int seed_arg, seed_arg_given; // +seed N
int replay_arg_check(void);           // the file is readable and fits this data set
int replay_arg_verify_run(void);      // +verify: no window, no sound; the exit status
int replay_arg_play(void);            // +replay: on screen; the exit status
int info_option(int argc, char **argv);  // --help or --version printed: 1, and the program ends
void make_screenshot(void);

int glyphfall_main(int argc, char **argv);  // the program: start-up, menu, shut-down, hand-over
