// Directory creation and file modes, apart from app.h: <sys/stat.h> declares a function statx
// that clashes with the layout global of the same name.
#pragma once

int fs_mkdir(const char *path);      // 0 on success, else errno
void fs_default_mode(int fd);        // the permissions a plain fopen would give a new file
