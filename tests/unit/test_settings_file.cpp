// The second settings file and atomic saves: values, kept lines, merges of two copies, failed saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include "support/test_home.h"
#include "util/settings_file.h"
#include "util/savefile.h"

namespace {

// Checks two layers against real files in the test home: the settings_file calls, which hold one
// loaded file's values and write changes back, and save_file_atomic, which replaces a whole file
// or leaves it as it was. Loading comes first, as it fixes the path that a later save uses; the
// tests then set values, save, and compare the text on disk, often loading it again so that a
// value must come from the file. The loaded settings and the file size limit belong to the whole
// process, so tests put them back.
void write_file(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Prefs : public ::testing::Test {
protected:
    // write_file makes no directories, so a test that writes this file by hand first runs mkdir -p
    // for .glyphfall.
    void SetUp() override { path = test_home_reset() + "/.glyphfall/glyphfall.settings"; }
    void TearDown() override { settings_file_load(nullptr); }
    std::string path;
};

TEST_F(Prefs, ValuesAreReadWithTheirFallbacks) {
    write_file(test_home() + "/s", "volume 3\nscale  2 \nbig 99999999999999\nword abc\nhalf 2x\nneg -4\n");
    settings_file_load((test_home() + "/s").c_str());
    struct Case {
        const char *name;
        int lo, hi, expected;
    } cases[] = {
        {"volume", 0, 4, 3},   // plain value
        {"scale", 1, 4, 2},    // spaces around the value
        {"big", 0, 9, -1},     // out of long's range
        {"word", 0, 9, -1},    // not a number
        {"half", 0, 9, -1},    // trailing junk
        {"neg", -5, 0, -4},    // negative inside the range
        {"neg", 0, 5, -1},     // negative outside the range
        {"volume", 0, 2, -1},  // outside the caller's range
        {"missing", 0, 9, -1}, // no such line
    };
    // -1 is the fallback. A value outside lo to hi gives it too and is not clamped: volume 3 asked
    // for as 0 to 2 gives -1, not 2.
    for (const auto &c : cases) EXPECT_EQ(settings_file_get_int(c.name, -1, c.lo, c.hi), c.expected) << c.name;
}

// A setting on two lines: the reader takes the last one, so a change must land there, and a save
// leaves one line per setting, changed or not.
TEST_F(Prefs, ASettingOnSeveralLinesIsChangedWhereItIsReadAndSavedOnce) {
    ASSERT_EQ(system(("mkdir -p " + test_home() + "/.glyphfall").c_str()), 0);
    struct Case {
        const char *file;
        int set;  // -1: cpu_strength is not changed, only another setting
        int want;
        const char *saved;
    } cases[] = {
        {"cpu_strength 1\ncpu_strength 1\n", 3, 3, "cpu_strength 3\nvolume 4\n"},
        {"cpu_strength 2\n# note\ncpu_strength 1\nvolume 2\n", 3, 3, "# note\ncpu_strength 3\nvolume 4\n"},
        {"cpu_strength 1\nvolume 2\ncpu_strength 2\n", -1, 2, "volume 4\ncpu_strength 2\n"},
        {"volume 1\ncpu_strength 2\nvolume 3\n", 1, 1, "cpu_strength 1\nvolume 4\n"},
    };
    // In the second case the first cpu_strength line goes, the last becomes 3 in its place after
    // the note, and volume turns from 2 into 4. The third shows that a duplicate goes even when
    // its setting was not changed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        write_file(path, c.file);
        settings_file_load(path.c_str());
        if (c.set >= 0) settings_file_set_int("cpu_strength", c.set);
        // Set in every case, as a save with no change writes nothing and the doubled lines would
        // stay.
        settings_file_set_int("volume", 4);
        EXPECT_EQ(settings_file_get_int("cpu_strength", -1, 1, 3), c.want);
        ASSERT_EQ(settings_file_save(), 1);
        EXPECT_EQ(read_file(path), c.saved);
        settings_file_load(path.c_str());
        EXPECT_EQ(settings_file_get_int("cpu_strength", -1, 1, 3), c.want);
        EXPECT_EQ(settings_file_get_int("volume", -1, 0, 9), 4);
    }
}

TEST_F(Prefs, SaveKeepsUnknownLinesAndReplacesOnlyChangedOnes) {
    settings_file_load(path.c_str());
    EXPECT_EQ(settings_file_save(), 1);
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "nothing changed, nothing written";

    ASSERT_EQ(system(("mkdir -p " + test_home() + "/.glyphfall").c_str()), 0);
    write_file(path, "# a comment\nfuture_thing on\nvolume 1\n");
    settings_file_load(path.c_str());
    settings_file_set_int("volume", 4);
    // The file has no scale line, so this one is added at the end, while volume changes in its
    // place.
    settings_file_set_int("scale", 3);
    ASSERT_EQ(settings_file_save(), 1);
    EXPECT_EQ(read_file(path), "# a comment\nfuture_thing on\nvolume 4\nscale 3\n");
    EXPECT_EQ(settings_file_get_int("scale", 0, 1, 4), 3);

    settings_file_load(path.c_str());
    EXPECT_EQ(settings_file_get_int("volume", 0, 0, 4), 4);
}

TEST_F(Prefs, SaveMergesWhatAnotherCopyWroteMeanwhile) {
    settings_file_load(path.c_str());
    settings_file_set_int("volume", 2);
    // Another copy of the game saves its own setting after this one started.
    ASSERT_EQ(system(("mkdir -p " + test_home() + "/.glyphfall").c_str()), 0);
    // Written after the load, so the save must read the file again: cpu_strength 2 is kept, and
    // for volume this copy's 2 wins over the 0 on disk.
    write_file(path, "cpu_strength 2\nvolume 0\n");
    ASSERT_EQ(settings_file_save(), 1);
    EXPECT_EQ(read_file(path), "cpu_strength 2\nvolume 2\n");
}

TEST_F(Prefs, TwoProcessesSavingAtOnceLoseNothing) {
    constexpr int rounds = 40;
    pid_t children[2];
    for (int c = 0; c < 2; c++) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            const std::string name = "setting_of_copy_" + std::to_string(c);
            for (int r = 0; r < rounds; r++) {
                // Loaded afresh each round, so the values of earlier rounds have to survive in the
                // file.
                settings_file_load(path.c_str());
                settings_file_set_int((name + "_" + std::to_string(r)).c_str(), r);
                // _exit skips the exit handlers and stdio buffers the child copied from the test
                // program, which would otherwise run or print twice.
                if (!settings_file_save()) _exit(1);
            }
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    settings_file_load(path.c_str());
    for (int c = 0; c < 2; c++)
        for (int r = 0; r < rounds; r++) {
            const std::string name = "setting_of_copy_" + std::to_string(c) + "_" + std::to_string(r);
            EXPECT_EQ(settings_file_get_int(name.c_str(), -1, 0, rounds), r) << name;
        }
}

TEST(SaveFile, FailedWriteLeavesTheOldFileAndSaysWhy) {
    const std::string dir = test_home_reset();
    const std::string path = dir + "/scores";
    write_file(path, "old contents\n");
    // 65536 bytes against the limit of 4096 set below, so the write is sure to fail part way.
    const std::string big(1 << 16, 'x');

    rlimit saved{}, small{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Without this the signal would end the test program instead of letting the write return an
    // error.
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    const int ok = save_file_atomic(path.c_str(), big.data(), big.size());
    const std::string err = testing::internal::GetCapturedStderr();
    // Put back before anything is checked, so that the checks and later tests run without the
    // limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);

    EXPECT_EQ(ok, 0);
    EXPECT_EQ(read_file(path), "old contents\n");
    EXPECT_EQ(err, "glyphfall: cannot save " + path + ": File too large\n");
    EXPECT_EQ(system(("test $(ls -A " + dir + " | wc -l) -eq 1").c_str()), 0) << "temporary file left behind";
}

TEST(SaveFile, MakesMissingDirectoriesAndRefusesImpossiblePaths) {
    const std::string dir = test_home_reset();
    const std::string path = dir + "/a/b/file";
    // Neither a nor a/b exists yet; the length 3 leaves out the terminating zero.
    ASSERT_EQ(save_file_atomic(path.c_str(), "hi\n", 3), 1);
    EXPECT_EQ(read_file(path), "hi\n");

    // An ordinary file where the path needs a directory: none can be made there, and the system's
    // reason is passed on.
    write_file(dir + "/plain", "");
    const std::string impossible = dir + "/plain/file";
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_file_atomic(impossible.c_str(), "x", 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "glyphfall: cannot save " + impossible + ": Not a directory\n");
}

}  // namespace
