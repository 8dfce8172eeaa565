// Directory creation for the configuration files.
#pragma once

int fs_mkdir(const char *path);      // 0 on success, else errno
