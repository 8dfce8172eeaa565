// Verified allocation, data-set file access and little-endian byte I/O.
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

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
// Opens path for reading when it is a regular file or a link to one, without ever waiting on a FIFO
// or a device. Anything else is refused like a missing file, with errno set to err_not_regular and
// one line naming the file, or, when why is given, the reason put there instead (as for any failure).
FILE *fopen_regular(const char *path, const char *mode, std::string *why = nullptr);
constexpr int err_not_regular = EINVAL;  // no open of ours asks for anything invalid
// A file of the data set; read only when it is a regular file, as fopen_regular.
FILE *file_open(const char *name, const char *mode, std::string *why = nullptr);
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
