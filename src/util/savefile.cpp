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

int file_replace(const char *path, const void *data, size_t size) {
    std::string tmp = std::string(path) + ".tmp-XXXXXX";
    const int fd = mkstemp(&tmp[0]);
    if (fd < 0) return errno;
    default_mode(fd);
    int err = 0;
    if (!write_all(fd, static_cast<const char *>(data), size) || fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && rename(tmp.c_str(), path) != 0) err = errno;
    if (err != 0) unlink(tmp.c_str());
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
