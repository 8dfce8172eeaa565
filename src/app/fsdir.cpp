// Directory creation and file modes for the configuration writer.
#include "app/fsdir.h"
#include <sys/stat.h>
#include <cerrno>

int fs_mkdir(const char *path) { return mkdir(path, 0755) == 0 ? 0 : errno; }

void fs_default_mode(int fd) {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}
