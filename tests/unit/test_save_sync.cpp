// The player's files reach the disk before they replace the old ones: each save writes a temporary
// file beside its file, fsyncs it whole and only then renames it over the file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include "app/app.h"
#include "menus/menus.h"
#include "replay/replay.h"
#include "support/test_home.h"
#include "util/settings_file.h"

namespace {

// What the wrapped calls saw while a save was watched: the file an fsync reached (as the file system
// names it) with its contents at that moment, and every rename.
struct Synced {
    std::string path, text;
};
struct Renamed {
    std::string from, to;
    size_t syncs_before;  // fsyncs seen before this rename
};
bool watching;
std::vector<Synced> synced;
std::vector<Renamed> renamed;

std::string fd_path(int fd) {
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    return n < 0 ? "" : std::string(target, static_cast<size_t>(n));
}

std::string fd_text(int fd) {
    std::string text;
    char buf[4096];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buf, sizeof buf, at);
        if (n <= 0) return text;
        text.append(buf, static_cast<size_t>(n));
        at += n;
    }
}

// The path with its directory as the file system names it, so that it compares with fd_path.
std::string canonical(const std::string &path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    char real[PATH_MAX];
    if (!realpath(dir.c_str(), real)) return path;
    return std::string(real) + path.substr(slash == std::string::npos ? 0 : slash);
}

std::string file_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

extern "C" int __real_fsync(int fd);
extern "C" int __wrap_fsync(int fd) {
    if (watching) synced.push_back({fd_path(fd), fd_text(fd)});
    return __real_fsync(fd);
}

extern "C" int __real_rename(const char *from, const char *to);
extern "C" int __wrap_rename(const char *from, const char *to) {
    if (watching) renamed.push_back({canonical(from), canonical(to), synced.size()});
    return __real_rename(from, to);
}

namespace {

struct SaveCase {
    const char *what;
    const char *file;  // under HOME
    std::function<int(const std::string &path)> save;  // 1 when saved
};

// Each of the player's files, saved twice (first into a missing directory, then over the old file):
// exactly one rename puts it in place, from a file in the same directory that was fsynced before
// the rename, holding then what the file holds now.
TEST(SaveSync, EveryFileIsSyncedWholeBeforeItReplacesTheOldOne) {
    const SaveCase cases[] = {
        {"high scores", ".glyphfall/glyphfall.scores",
         [](const std::string &path) {
             topten_file = const_cast<char *>(path.c_str());
             topscores_default();
             testing::internal::CaptureStdout();  // the directories made are said on stdout
             topten_save();
             testing::internal::GetCapturedStdout();
             topten_file = nullptr;
             return 1;
         }},
        {"configuration", ".glyphfall/glyphfall.cfg",
         [](const std::string &path) {
             testing::internal::CaptureStdout();  // the directories made are said on stdout
             const int ok = config_save(path.c_str());
             testing::internal::GetCapturedStdout();
             return ok;
         }},
        {"settings", ".glyphfall/glyphfall.settings",
         [](const std::string &path) {
             static int volume = 0;
             settings_file_load(path.c_str());
             settings_file_set_int("volume", ++volume % 5);
             const int ok = settings_file_save();
             settings_file_load(nullptr);
             return ok;
         }},
        {"a replay", ".glyphfall/replays/game.gfr",
         [](const std::string &path) { return replay_save(path.c_str(), std::vector<uint8_t>(3000, 0x5a)); }},
    };
    for (const SaveCase &c : cases) {
        const std::string path = test_home_reset() + "/" + c.file;
        for (const char *when : {"first save", "second save"}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << when);
            synced.clear();
            renamed.clear();
            watching = true;
            const int ok = c.save(path);
            watching = false;
            ASSERT_EQ(ok, 1);
            const std::string target = canonical(path);
            const std::string now = file_text(path);
            ASSERT_FALSE(now.empty());
            ASSERT_EQ(renamed.size(), 1u);
            const Renamed &r = renamed[0];
            EXPECT_EQ(r.to, target);
            EXPECT_EQ(r.from.substr(0, r.from.rfind('/')), target.substr(0, target.rfind('/')))
                << "renamed from another directory: " << r.from;
            bool synced_whole = false;
            for (size_t i = 0; i < r.syncs_before; i++)
                if (synced[i].path == r.from) synced_whole = synced[i].text == now;
            EXPECT_TRUE(synced_whole) << r.from << " was not fsynced with the file's contents before the rename ("
                                      << r.syncs_before << " fsyncs before it)";
        }
    }
}

}  // namespace
