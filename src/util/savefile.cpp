// Atomic saves through a temporary file, and the save lock.
#include "util/savefile.h"
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

void say_cannot_save(const char *path, int err) {
    fprintf(stderr, "glyphfall: cannot save %s: %s\n", path, strerror(err));
}

int save_make_dirs(const char *file) {
    const std::string path = file;
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string dir = path.substr(0, slash);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return 0;
    }
    return 1;
}

// A new file gets the permissions a plain fopen would give it, not mkstemp's 0600.
static void default_mode(int fd) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

static int write_all(int fd, const char *data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return 0;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 1;
}

// In a page, fsync would copy the whole home to the browser's storage and wait for it; the page
// copies it once the file has its name instead.
static int to_disk(int fd) {
#ifdef __EMSCRIPTEN__
    (void)fd;
    return 1;
#else
    return fsync(fd) == 0;
#endif
}

int file_replace(const char *path, const void *data, size_t size) {
    std::string tmp = std::string(path) + ".tmp-XXXXXX";
    const int fd = mkstemp(&tmp[0]);
    if (fd < 0) return errno;
    default_mode(fd);
    int err = 0;
    if (!write_all(fd, static_cast<const char *>(data), size) || !to_disk(fd)) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && rename(tmp.c_str(), path) != 0) err = errno;
    if (err != 0) unlink(tmp.c_str());
#ifdef __EMSCRIPTEN__
    // In a page the player's files live in the browser's storage, which the page brings up to date.
    if (err == 0) EM_ASM({ if (Module['fileSaved']) Module['fileSaved'](UTF8ToString($0)); }, path);
#endif
    return err;
}

int save_file_atomic(const char *path, const void *data, size_t size) {
    int err = file_replace(path, data, size);
    if (err == ENOENT && save_make_dirs(path)) err = file_replace(path, data, size);
    if (err != 0) say_cannot_save(path, err);
    return err == 0;
}

SaveLock::SaveLock(const char *path, int (*make_dirs)(const char *path)) : fd_(-1) {
    const std::string lock = std::string(path) + ".lock";
    fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0 && errno == ENOENT && make_dirs(path))
        fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

SaveLock::~SaveLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
}
