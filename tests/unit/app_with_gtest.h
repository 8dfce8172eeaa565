// Includes app/app.h into a translation unit that also sees <sys/stat.h> (GoogleTest includes it).
// That header declares a function statx, which clashes with the status-text x positions of the
// same name; here the array goes by another C++ name bound to the same linker symbol.
#pragma once
#include <sys/stat.h>

extern int layout_statx[6] __asm__("statx");
#define statx layout_statx
#include "app/app.h"
#undef statx
