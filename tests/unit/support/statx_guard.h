// The layout table statx[] shares its name with glibc's statx() (declared by <sys/stat.h> under
// _GNU_SOURCE, which g++ always defines). Include this first in a test that sees both: glibc's
// declaration is renamed out of the way, and the include guard keeps it from coming back.
#pragma once
#define statx glibc_statx
#include <sys/stat.h>
#undef statx
