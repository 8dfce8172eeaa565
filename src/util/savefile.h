// Saving the player's files whole or not at all, and the lock that lets two running copies share them.
#pragma once
#include <cstddef>

// Writes data to a temporary file beside path, fsyncs it and renames it over path. Makes no
// directory and prints nothing: 0 when the file was replaced, else the errno value of the step that
// failed, with the old file untouched and the temporary file gone.
int file_replace(const char *path, const void *data, size_t size);

// The one line a failed save prints: the file and the system's reason.
void say_cannot_save(const char *path, int err);

// file_replace that makes missing directories and says so when it fails; 1 when saved, else 0.
int save_file_atomic(const char *path, const void *data, size_t size);

// Makes every missing directory above the file path, silently; 1 when they are all there.
int save_make_dirs(const char *path);

// An exclusive lock on "<path>.lock" for as long as the object lives. Two copies of the game that save
// the same file take turns; when the lock file cannot be made the save goes ahead unlocked. When the
// directory is missing, make_dirs(path) is asked to make it (a first save).
class SaveLock {
public:
    explicit SaveLock(const char *path, int (*make_dirs)(const char *path) = save_make_dirs);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

private:
    int fd_;
};
