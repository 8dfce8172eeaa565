// The installed run-control file: its place beside the program, its relative lines, and where it
// comes in the search after the working directory and the home.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include "app/app.h"
#include "app/rcinstalled.h"
#include "support/test_home.h"
#include "util/global.h"

namespace fs = std::filesystem;

// Creates the missing directories first. A bare name has no parent path, so that step is skipped
// and the file lands in the working directory.
static void write_file(const std::string &path, const std::string &text) {
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Releases the four path settings and sets them to null, so it can run before and after a test
// without freeing anything twice.
static void free_rc() {
    for (char **p : {&sys_config_file, &usr_config_file, &datadir, &topten_file}) {
        free(*p);
        *p = nullptr;
    }
}

// Makes a null pointer comparable and keeps it apart from an empty string, since some tests expect
// one and some the other.
static std::string str(const char *s) { return s ? s : "<unset>"; }

// A scratch root with a program in usr/games, and the working directory and home of a player who
// has no run-control file of their own.
class RcInstalled : public testing::Test {
protected:
    std::string home, root, program, beside, elsewhere, old_cwd;
    const char *old_installed = nullptr;
    void SetUp() override {
        home = test_home();
        root = home + "/root";
        program = root + "/usr/games/glyphfall";
        beside = root + "/usr/share/games/glyphfall/glyphfall.rc";
        elsewhere = home + "/system/glyphfall.rc";
        fs::create_directories(home + "/work");
        // Saved before the change below, so that TearDown can return there.
        old_cwd = fs::current_path();
        fs::current_path(home + "/work");
        old_installed = rc_installed_file;
        // rc_installed_file only points into the string elsewhere, so that string must stay
        // unchanged while a test runs. TearDown puts the old pointer back before the fixture and
        // its strings are destroyed.
        rc_installed_file = elsewhere.c_str();
        free_rc();
        // A name that is already set lets a test see whether loading a file replaces it.
        strcpy(dataset, "gf320");
    }
    void TearDown() override {
        rc_installed_file = old_installed;
        free_rc();
        fs::current_path(old_cwd);
    }
};

TEST_F(RcInstalled, PlaceBesideTheProgram) {
    // The last two parts of the program's path, its name and its directory, are replaced by
    // share/games/glyphfall/glyphfall.rc. A path with just one directory continues from ".", and
    // one without any gives an empty result.
    const struct {
        const char *program, *rc;
    } cases[] = {
        {"/usr/games/glyphfall", "/usr/share/games/glyphfall/glyphfall.rc"},
        {"/tmp/unpacked/usr/games/glyphfall", "/tmp/unpacked/usr/share/games/glyphfall/glyphfall.rc"},
        {"/a/../games/glyphfall", "/a/../share/games/glyphfall/glyphfall.rc"},  // ".." is not undone
        {"usr/games/glyphfall", "usr/share/games/glyphfall/glyphfall.rc"},
        {"games/glyphfall", "./share/games/glyphfall/glyphfall.rc"},
        {"glyphfall", ""},  // no directory to start from
        {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(rc_path_beside(c.program), c.rc) << c.program;
}

TEST_F(RcInstalled, RelativeLinesNameFilesBesideIt) {
    // The lines are, in order, the system configuration, the player's configuration, the data
    // directory, the score file and the data set. They cover a relative name, a home path, the
    // directory itself and an absolute path; the data set name is not a path and stays as it is.
    write_file(beside, "glyphfall.cfg\n~/.glyphfall/glyphfall.cfg\n.\n/var/games/scores\ngf320\n");
    ASSERT_EQ(rc_load_installed(beside.c_str()), 1);
    const std::string dir = root + "/usr/share/games/glyphfall";
    EXPECT_EQ(str(sys_config_file), dir + "/glyphfall.cfg");
    EXPECT_EQ(str(usr_config_file), home + "/.glyphfall/glyphfall.cfg");
    EXPECT_EQ(str(datadir), dir);
    EXPECT_EQ(str(topten_file), "/var/games/scores");
    EXPECT_STREQ(dataset, "gf320");
}

TEST_F(RcInstalled, EmptyLinesStayEmptyAndFailuresAreRcLoads) {
    write_file(beside, "\n\nsets\nscores\n");
    ASSERT_EQ(rc_load_installed(beside.c_str()), 1);
    // An empty line must not turn into the directory of the file, as a plain join of the two would
    // make it.
    EXPECT_EQ(str(sys_config_file), "");
    EXPECT_EQ(str(datadir), root + "/usr/share/games/glyphfall/sets");
    EXPECT_EQ(str(topten_file), root + "/usr/share/games/glyphfall/scores");
    // The file ends after four lines, and the data set name from SetUp is replaced by an empty
    // one.
    EXPECT_STREQ(dataset, "");

    // 33 characters are one more than the limit of 32, so the load is refused with a message that
    // gives both numbers.
    write_file(beside, "s\nu\nd\nt\n" + std::string(33, 'n') + "\n");  // a data set name too long
    testing::internal::CaptureStderr();
    EXPECT_EQ(rc_load_installed(beside.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glyphfall: " + beside + ": the data set name has 33 characters, at most 32\n");
    EXPECT_EQ(rc_load_installed((home + "/none.rc").c_str()), 0);
    // The list of places tried says the file there was refused, not missing.
    std::string tried;
    testing::internal::CaptureStderr();
    EXPECT_EQ(rc_installed_find_load(program.c_str(), &tried), 0);
    // Ends the capture and drops the text, because the refusal message has already been checked
    // above.
    testing::internal::GetCapturedStderr();
    // rfind() with position 0 can match only at the start, so this tests the beginning of the list
    // and leaves open what follows the last comma.
    EXPECT_EQ(tried.rfind(", " + beside + " (refused, see above), ", 0), 0u) << tried;
}

TEST_F(RcInstalled, BesideTheProgramComesBeforeTheInstalledPlace) {
    // Both files exist and name different data directories, so datadir shows which one was read.
    write_file(beside, "s\nu\nbeside-data\nt\n");
    write_file(elsewhere, "s\nu\ninstalled-data\nt\n");
    std::string tried;
    ASSERT_EQ(rc_installed_find_load(program.c_str(), &tried), 1);
    EXPECT_EQ(str(datadir), root + "/usr/share/games/glyphfall/beside-data");
    // The first place succeeded, so no failed place is listed.
    EXPECT_EQ(tried, "");

    fs::remove(beside);
    ASSERT_EQ(rc_installed_find_load(program.c_str(), &tried), 1);
    EXPECT_EQ(str(datadir), home + "/system/installed-data");
    // A search that succeeds at the second place still lists the first one as tried.
    EXPECT_EQ(tried, ", " + beside);

    fs::remove(elsewhere);
    // The string still holds the place from the previous search, and the comparison below is about
    // this search alone.
    tried.clear();
    EXPECT_EQ(rc_installed_find_load(program.c_str(), &tried), 0);
    EXPECT_EQ(tried, ", " + beside + ", " + elsewhere);
}

TEST_F(RcInstalled, OnePlaceWhenTheProgramIsWhereItWasInstalled) {
    // Both places are now the same path, and it must be listed once, not twice.
    rc_installed_file = beside.c_str();
    std::string tried;
    EXPECT_EQ(rc_installed_find_load(program.c_str(), &tried), 0);
    EXPECT_EQ(tried, ", " + beside);
}

TEST_F(RcInstalled, SearchOrderWorkingDirectoryHomeInstalled) {
    // The files are added from the last place searched to the first, so each new one has to win
    // over those already there.
    write_file(elsewhere, "s\nu\ninstalled-data\nt\n");
    ASSERT_EQ(rc_find_load(), 1);
    EXPECT_EQ(str(datadir), home + "/system/installed-data");

    write_file(home + "/.glyphfall/glyphfall.rc", "s\nu\nhome-data\nt\n");
    ASSERT_EQ(rc_find_load(), 1);
    EXPECT_EQ(str(datadir), "home-data");  // the player's own lines are taken as they are

    // A relative name, so this file goes into the working directory that SetUp chose.
    write_file("glyphfall.rc", "s\nu\nlocal-data\nt\n");
    ASSERT_EQ(rc_find_load(), 1);
    EXPECT_EQ(str(datadir), "local-data");
}

TEST_F(RcInstalled, InstalledPlaceWithoutAUsableHome) {
    write_file(elsewhere, "s\n~/u\ninstalled-data\nt\n");
    // Without HOME the "~/u" line cannot be expanded. The load still succeeds, the player's
    // configuration stays null, and the error is printed exactly once.
    unsetenv("HOME");
    testing::internal::CaptureStderr();
    ASSERT_EQ(rc_find_load(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: HOME environment variable is not set.\n");
    EXPECT_EQ(str(datadir), home + "/system/installed-data");
    EXPECT_EQ(usr_config_file, nullptr);
}

TEST_F(RcInstalled, TheMessageNamesEveryPlaceTried) {
    // This test program sits in tests/ of the build tree, so "beside" it is the build tree's share/.
    const std::string own = (fs::canonical("/proc/self/exe").parent_path().parent_path() /
                             "share/games/glyphfall/glyphfall.rc").string();
    // This ending is the same in both cases; only the part about the home place depends on HOME.
    const std::string places = ", " + own + ", " + elsewhere + "\n";
    const struct {
        const char *home;  // nullptr: unset
        std::string expected;
    } cases[] = {
        {home.c_str(), "glyphfall: no run-control file: tried ./glyphfall.rc, " + home + "/.glyphfall/glyphfall.rc" + places},
        {nullptr, "glyphfall: no run-control file: tried ./glyphfall.rc, ~/.glyphfall/glyphfall.rc (HOME is not set)" + places},
    };
    for (const auto &c : cases) {
        if (c.home) setenv("HOME", c.home, 1); else unsetenv("HOME");
        testing::internal::CaptureStderr();
        EXPECT_EQ(rc_find_load(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    }
    // The last case removed HOME from the environment, which outlives this test, so it is set
    // again.
    setenv("HOME", home.c_str(), 1);
}
