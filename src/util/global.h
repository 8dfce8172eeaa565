// Verified allocation, data-set file access and little-endian byte I/O.
#pragma once
#include <cstddef>
#include <cstdio>

extern char *datadir;       // directory holding the data sets
extern char dataset[100];   // name of the current data set (a sub-directory of datadir)
extern int fload_len;       // length of the buffer returned by the last successful file_load
extern int file_error;      // sticky: set whenever a byte read or write fails

void *malloc_verify(size_t size);
void *calloc_verify(size_t count, size_t size);
void *realloc_verify(void *old, size_t size);

// Lengths past which a name is taken as broken rather than used.
constexpr size_t name_len_max = 8192;    // HOME, a font's name, a whole data-set path
constexpr size_t dataset_name_max = 32;  // the data set's name

void cat_with_slash(char *dst, const char *src);
char *path_join(const char *dir, const char *name);  // dir "/" name, newly allocated
FILE *file_open(const char *name, const char *mode);
unsigned char *file_load(const char *name);

int fget_u8(FILE *f);
int fget_u16l(FILE *f);
void fput_u8(FILE *f, int value);
void fput_u16l(FILE *f, int value);

// Closes a file on every way out of a scope.
struct FileGuard {
    FILE *f;
    explicit FileGuard(FILE *file) : f(file) {}
    ~FileGuard() {
        if (f) fclose(f);
    }
    FileGuard(const FileGuard &) = delete;
    FileGuard &operator=(const FileGuard &) = delete;
};
