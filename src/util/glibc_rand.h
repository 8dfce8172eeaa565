// The random sequence of the GNU C library's rand(), computed here: a C library with another rand()
// (the web build's) uses it, so that a replay plays the same game on every build.
#pragma once

void glibc_srand(unsigned seed);
int glibc_rand(void);
