// Saving the player's files whole or not at all, and the lock that lets two running copies share them.
#pragma once
#include <cstddef>

// Writes data through a temporary file beside path, fsync and rename, making the directory when it is
// missing. On failure the old file stays as it was, one line naming the file and the reason goes to
// standard error, and 0 is returned.
int save_file_atomic(const char *path, const void *data, size_t size);

// Makes every missing directory above path; 0 with errno set when one cannot be made.
int make_parent_dirs(const char *path);

// An exclusive lock on "<path>.lock" for as long as the object lives. Two copies of the game that save
// the same file take turns; when the lock file cannot be made the save goes ahead unlocked.
class SaveLock {
public:
    explicit SaveLock(const char *path);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

private:
    int fd_;
};
