// The data set description "dataset.cfg".
#include "app/app.h"

int nx_t_x0[3], nx_t_y0[3];
int nx_x0[3], nx_y0[3];
int statx[6], staty[6];
int diffx, diffy;
int ts_x0, ts_x1;
int no_of_sets;
float gravity, maxdefspd;
int no_of_particle_frames;
ParticleFrame *particle_frame;

int dataconfig_read(void) { return 0; }
