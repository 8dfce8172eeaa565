// Directory creation for the configuration writer.
#include "app/fsdir.h"
#include <sys/stat.h>
#include <cerrno>

int fs_mkdir(const char *path) { return mkdir(path, 0755) == 0 ? 0 : errno; }

