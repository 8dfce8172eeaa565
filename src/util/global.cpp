// Verified allocation, data-set file access and little-endian byte I/O.
#include "util/global.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

char *datadir;
char dataset[100] = "gf320";
int fload_len;
int file_error;

[[noreturn]] static void out_of_memory(void) {
    fputs("glyphfall: malloc failed!\n", stderr);
    exit(1);
}

// A zero-byte request asks for one byte, so a null answer always means exhaustion.
void *malloc_verify(size_t size) {
    void *p = malloc(size ? size : 1);
    if (!p) out_of_memory();
    return p;
}

void *calloc_verify(size_t count, size_t size) {
    void *p = calloc(count ? count : 1, size ? size : 1);
    if (!p) out_of_memory();
    return p;
}

void *realloc_verify(void *old, size_t size) {
    void *p = realloc(old, size ? size : 1);  // realloc(p, 0) would free p and may answer null
    if (!p) out_of_memory();
    return p;
}

// An empty destination gets no slash: the source then stays a relative name.
void cat_with_slash(char *dst, const char *src) {
    size_t n = strlen(dst);
    if (n > 0 && dst[n - 1] != '/') strcat(dst, "/");
    strcat(dst, src);
}

// dir + "/" + name, the slash only when dir does not already end with one (an empty dir too,
// unlike cat_with_slash: HOME's files keep the place the game has always looked in).
char *path_join(const char *dir, const char *name) {
    size_t dl = strlen(dir);
    char *p = static_cast<char *>(malloc_verify(dl + 1 + strlen(name) + 1));
    strcpy(p, dir);
    if (dl == 0 || dir[dl - 1] != '/') strcat(p, "/");
    strcat(p, name);
    return p;
}

// datadir/dataset/name, or dies when the three together are implausibly long.
static char *dataset_path(const char *name) {
    const char *dir = datadir ? datadir : "";
    size_t total = strlen(name) + strlen(dir) + strlen(dataset) + 3;
    if (total > name_len_max) {
        fputs("file_open(): path length is not sane\n", stderr);
        exit(1);
    }
    char *path = static_cast<char *>(malloc_verify(total));
    strcpy(path, dir);
    cat_with_slash(path, dataset);
    cat_with_slash(path, name);
    return path;
}

// Opened without blocking, so that a FIFO waits for no writer; the file is then read the usual way.
FILE *fopen_regular(const char *path, const char *mode, std::string *why) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = strerror(errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        if (why)
            *why = "not a regular file";
        else
            fprintf(stderr, "glyphfall: %s is not a regular file\n", path);
        errno = err_not_regular;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    FILE *f = flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 ? nullptr : fdopen(fd, mode);
    if (!f) {
        const int err = errno;
        if (why) *why = strerror(err);
        close(fd);
        errno = err;
    }
    return f;
}

FILE *file_open(const char *name, const char *mode, std::string *why) {
    char *path = dataset_path(name);
    FILE *f = mode[0] == 'r' ? fopen_regular(path, mode, why) : fopen(path, mode);
    free(path);
    return f;
}

unsigned char *file_load(const char *name) {
    char *path = dataset_path(name);
    FILE *f = fopen_regular(path, "rb");
    if (!f) {
        if (errno != err_not_regular) fprintf(stderr, "glyphfall/file_load: file %s not found\n", path);
        free(path);
        return nullptr;
    }
    FileGuard guard(f);
    free(path);
    long len = -1;
    if (fseek(f, 0, SEEK_END) != 0 || (len = ftell(f)) < 0 || fseek(f, 0, SEEK_SET) != 0) {
        perror("glyphfall/file_load");
        return nullptr;
    }
    unsigned char *buf = static_cast<unsigned char *>(malloc_verify(len > 0 ? len : 1));
    size_t got = fread(buf, 1, len, f);
    (void)got;  // a short read leaves the tail of the buffer as it was allocated
    fload_len = static_cast<int>(len);
    return buf;
}

// A failed read counts as a zero byte.
int fget_u8(FILE *f) {
    int c = getc(f);
    if (c == EOF) {
        file_error |= 1;
        return 0;
    }
    return c;
}

int fget_u16l(FILE *f) {
    int lo = fget_u8(f);
    int hi = fget_u8(f);
    return lo | hi << 8;
}

void fput_u8(FILE *f, int value) {
    if (putc(value & 0xff, f) == EOF) file_error |= 1;
}

void fput_u16l(FILE *f, int value) {
    fput_u8(f, value);
    fput_u8(f, value >> 8);
}
