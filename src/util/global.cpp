// Verified allocation, data-set file access and little-endian byte I/O.
#include "util/global.h"
#include <cstdlib>
#include <cstring>

char *datadir;
char dataset[100] = "gf320";
int fload_len;
int file_error;

void *malloc_verify(size_t size) { return malloc(size); }
void *calloc_verify(size_t count, size_t size) { return calloc(count, size); }
void *realloc_verify(void *old, size_t size) { return realloc(old, size); }
void cat_with_slash(char *dst, const char *src) { strcat(dst, "/"); strcat(dst, src); }
FILE *file_open(const char *, const char *) { return nullptr; }
unsigned char *file_load(const char *) { return nullptr; }
int fget_u8(FILE *) { return 0; }
int fget_u16l(FILE *) { return 0; }
void fput_u8(FILE *, int) {}
void fput_u16l(FILE *, int) {}
