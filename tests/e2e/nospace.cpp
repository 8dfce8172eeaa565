// Preloaded into the game where no small file system can be mounted: every write and fsync of a file
// under the directory GF_NOSPACE_DIR fails with ENOSPC, as on a full disk. Files can still be made.
#include <dlfcn.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static bool on_full_disk(int fd) {
    const char *dir = getenv("GF_NOSPACE_DIR");
    if (!dir || !*dir) return false;
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = 0;
    const size_t len = strlen(dir);
    return strncmp(target, dir, len) == 0 && target[len] == '/';
}

extern "C" ssize_t write(int fd, const void *buf, size_t count) {
    using Write = ssize_t (*)(int, const void *, size_t);
    static Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    if (count > 0 && on_full_disk(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buf, count);
}

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    if (on_full_disk(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd);
}
