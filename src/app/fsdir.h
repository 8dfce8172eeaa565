// Directory creation and file modes for the configuration files.
#pragma once

int fs_mkdir(const char *path);      // 0 on success, else errno
void fs_default_mode(int fd);        // the permissions a plain fopen would give a new file
