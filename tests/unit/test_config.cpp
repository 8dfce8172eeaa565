// Run-control and configuration files: reading, the "~" rule, saving and directory creation.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "app/app.h"
#include "app/rcinstalled.h"
#include "game/game.h"
#include "gfx/gfxout.h"
#include "support/test_home.h"
#include "util/global.h"

namespace {

// Any earlier contents are replaced, and binary mode keeps bytes such as the \r of a test text as
// given. The unnamed stream closes at the end of the statement, so the text can be read back by
// the next call.
void write_file(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened yields an empty string, the same as an empty file.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// The iterator leaves out "." and ".." and promises no order, so comparisons of whole lists go
// through sorted.
std::vector<std::string> dir_entries(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

bool make_dir(const std::string &path) { return std::filesystem::create_directory(path); }

// Every setting the configuration file holds, for comparing whole states.
struct Settings {
    // The comparison works on raw bytes, which holds only while the members are all ints with no
    // padding between them. The full-screen and double-size switches are not in here; tests ask
    // gfx_get_fullscreen and gfx_get_doublesize for them.
    int piecetypes, startinglevel, setn, dbackground, showintro;
    int keys[2][5];
    bool operator==(const Settings &o) const { return memcmp(this, &o, sizeof o) == 0; }
};

Settings current() {
    Settings s{piecetypes, startinglevel, setn, dbackground, showintro, {}};
    for (int p = 0; p < 2; p++) {
        // Same order as a key line of the file, so the initialisers in the tests can be read
        // against the file text.
        int k[5] = {key_left[p], key_right[p], key_drop[p], key_shift_up[p], key_shift_down[p]};
        memcpy(s.keys[p], k, sizeof k);
    }
    return s;
}

// The two display switches are reset by their own setters. Tests of partial files depend on this
// starting point, because config_load leaves a setting alone when the file ends before it.
void set_defaults() {
    settings_defaults();
    gfx_set_fullscreen(0);
    gfx_set_doublesize(0);
}

void free_rc() {
    // The list holds the addresses of the globals, so the globals themselves become null. That
    // makes a second call harmless and lets a test see that a path was not set.
    for (char **p : {&sys_config_file, &usr_config_file, &datadir, &topten_file}) {
        free(*p);
        *p = nullptr;
    }
}

// Runs each test inside the temporary HOME, with the settings at their defaults and the installed
// run-control file looked for where there is none, so that an installed game changes no result.
class ConfigTest : public testing::Test {
protected:
    // rc_installed_file points into the buffer of not_installed during a test, so that string must
    // not change until TearDown has put the old pointer back.
    std::string home, old_cwd, not_installed;
    const char *installed = nullptr;
    void SetUp() override {
        home = test_home();
        not_installed = home + "/not-installed/glyphfall.rc";
        installed = rc_installed_file;
        rc_installed_file = not_installed.c_str();
        char buf[4096];
        old_cwd = getcwd(buf, sizeof buf) ? buf : ".";
        // From here on, relative names such as "rc" or "cfg", and ./glyphfall.rc itself, refer to
        // files in the temporary HOME.
        ASSERT_EQ(chdir(home.c_str()), 0);
        free_rc();
        // A known name to start from, so that a refused run-control file can be seen to have left
        // it alone.
        strcpy(dataset, "gf320");
        set_defaults();
    }
    void TearDown() override {
        free_rc();
        config_forget();
        rc_installed_file = installed;
        EXPECT_EQ(chdir(old_cwd.c_str()), 0);
    }
    // The lines fget_rc_line reads from a file holding text, up to and including the first empty one.
    std::vector<std::string> rc_lines(const std::string &text, int count) {
        std::string path = home + "/lines";
        write_file(path, text);
        FILE *f = fopen(path.c_str(), "r");
        std::vector<std::string> out;
        // Exactly count lines are asked for, even past the end of the file. Callers ask for one
        // more than the text holds when they want to see what the end reads as.
        for (int i = 0; i < count; i++) {
            char *l = fget_rc_line(f);
            out.push_back(l ? l : "<none>");
            free(l);
        }
        fclose(f);
        return out;
    }
};

// fget_rc_line

TEST_F(ConfigTest, RcLinesExpandLeadingTildeOnly) {
    setenv("HOME", "/home/u", 1);
    std::string long_line(300, 'x');  // several doublings of the 64-byte buffer
    std::string sixty_three(63, 'y');  // exactly fills the first buffer with its terminator
    // Only a tilde in the very first column is replaced, and only that one: "~~" gives "/home/u~",
    // while " ~/x" stays as it is. The 63 and 64 character lines lie on either side of a full
    // 64-byte buffer.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"~/games\na~b\n~\n", {"/home/u/games", "a~b", "/home/u", ""}},
        {" ~/x\n~~\n", {" ~/x", "/home/u~", ""}},
        {long_line + "\nz", {long_line, "z", ""}},
        {sixty_three + "\n" + sixty_three + "y\n", {sixty_three, sixty_three + "y", ""}},
        {"a\r\n\n", {"a\r", "", ""}},  // nothing is trimmed
        {"", {"", ""}},                // lines past the end read as empty
    };
    for (const Case &c : cases)
        EXPECT_EQ(rc_lines(c.text, static_cast<int>(c.lines.size())), c.lines) << c.text;
}

TEST_F(ConfigTest, RcLineTildeWithLongHomeGrowsBuffer) {
    // The expanded line is over 5000 characters although the file holds only "~/rest". Reading
    // "next" afterwards shows that the growth did not disturb the position in the file.
    std::string h = "/" + std::string(5000, 'h');
    setenv("HOME", h.c_str(), 1);
    EXPECT_EQ(rc_lines("~/rest\nnext\n", 2), (std::vector<std::string>{h + "/rest", "next"}));
}

// An empty HOME is no home: its files would land at the root of the file system.
TEST_F(ConfigTest, RcLineTildeWithoutHomeFailsAndKeepsLaterLinesInPlace) {
    // The cast gives both list elements the type const char *, without which the list's type could
    // not be deduced.
    for (const char *home : {static_cast<const char *>(nullptr), ""}) {
        SCOPED_TRACE(home ? "HOME empty" : "HOME unset");
        if (home)
            setenv("HOME", home, 1);
        else
            unsetenv("HOME");
        testing::internal::CaptureStderr();
        // The first line fails but is still consumed, so the second call returns "plain" and not
        // the rest of the failed line. The message appears once, since "plain" needs no HOME.
        auto lines = rc_lines("~/games\nplain\n", 2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: HOME environment variable is not set.\n");
        EXPECT_EQ(lines, (std::vector<std::string>{"<none>", "plain"}));
    }
}

// rc_load and rc_find_load

TEST_F(ConfigTest, RcLoadSetsTheFivePaths) {
    // The order of lines is system configuration, user configuration, data directory, score file,
    // data set name.
    write_file("rc", "/etc/gf.cfg\n~/.gf/gf.cfg\n/data\n~/.gf/scores\nmyset\n");
    ASSERT_EQ(rc_load("rc"), 1);
    EXPECT_STREQ(sys_config_file, "/etc/gf.cfg");
    EXPECT_EQ(std::string(usr_config_file), home + "/.gf/gf.cfg");
    EXPECT_STREQ(datadir, "/data");
    EXPECT_EQ(std::string(topten_file), home + "/.gf/scores");
    EXPECT_STREQ(dataset, "myset");
}

TEST_F(ConfigTest, RcLoadDataSetNameLengths) {
    struct Case {
        std::string tail;  // what follows the fourth line
        int result;
        const char *dataset, *err;
    } cases[] = {
        {"", 1, "", ""},  // four lines: empty name, files straight in the data directory
        {std::string(32, 'n') + "\n", 1, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", ""},
        {std::string(33, 'n') + "\n", 0, "gf320", "glyphfall: rc: the data set name has 33 characters, at most 32\n"},
        {"set\nextra lines are ignored\n", 1, "set", ""},
    };
    for (const Case &c : cases) {
        // Set again for each case, because the refused 33-character name must leave the earlier
        // value standing.
        strcpy(dataset, "gf320");
        write_file("rc", "a\nb\nc\nd\n" + c.tail);
        testing::internal::CaptureStderr();
        EXPECT_EQ(rc_load("rc"), c.result) << c.tail;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_STREQ(dataset, c.dataset);
    }
}

TEST_F(ConfigTest, RcLoadNeedsDataDirAndScoreFile) {
    EXPECT_EQ(rc_load("no-such-file"), 0);
    write_file("rc", "a\nb\n");  // the missing lines read as empty, which counts as read
    EXPECT_EQ(rc_load("rc"), 1);
    EXPECT_STREQ(datadir, "");

    // Only the third line needs HOME. It leaves datadir null, yet the fourth line still reaches
    // topten_file, so one failed line does not stop the reading of those after it.
    write_file("rc", "a\nb\n~/data\nd\n");
    unsetenv("HOME");
    testing::internal::CaptureStderr();
    EXPECT_EQ(rc_load("rc"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: HOME environment variable is not set.\n"
              "glyphfall: rc: its lines that begin with ~ need HOME, which is not set\n");
    EXPECT_EQ(datadir, nullptr);
    EXPECT_STREQ(topten_file, "d");
}

TEST_F(ConfigTest, RcFindLoadPrefersWorkingDirectory) {
    ASSERT_TRUE(make_dir(home + "/.glyphfall"));
    write_file(home + "/.glyphfall/glyphfall.rc", "s\nu\nhome-data\nt\n");
    ASSERT_EQ(rc_find_load(), 1);
    EXPECT_STREQ(datadir, "home-data");

    // The file under HOME is still there, so this load shows precedence and also that a second
    // load replaces the paths of the first.
    write_file("glyphfall.rc", "s\nu\nlocal-data\nt\n");
    ASSERT_EQ(rc_find_load(), 1);
    EXPECT_STREQ(datadir, "local-data");
}

TEST_F(ConfigTest, RcFindLoadWithTrailingSlashInHome) {
    ASSERT_TRUE(make_dir(home + "/.glyphfall"));
    write_file(home + "/.glyphfall/glyphfall.rc", "s\nu\nd\nt\n");
    // POSIX treats repeated slashes in a path as one, so the extra slash must still lead to the
    // same file.
    setenv("HOME", (home + "/").c_str(), 1);
    EXPECT_EQ(rc_find_load(), 1);
}

// The installed place comes last; rc_installed_file points at a file that is not there.
TEST_F(ConfigTest, RcFindLoadFailuresSayWhatWasTried) {
    // Builds the expected start of the message, with text standing for the entry of the HOME
    // directory. Comparing rfind(prefix, 0) with 0 tests for a prefix, and whatever follows it is
    // left open.
    const auto message = [](const std::string &text) {
        return "glyphfall: no run-control file: tried ./glyphfall.rc, " + text + ", ";
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(rc_find_load(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind(message(home + "/.glyphfall/glyphfall.rc"), 0), 0u) << err;
    // The 3 counts the comma, the space and the newline around the path, so this compares the very
    // end of the message.
    EXPECT_EQ(err.substr(err.size() - not_installed.size() - 3), ", " + not_installed + "\n") << err;

    unsetenv("HOME");
    testing::internal::CaptureStderr();
    EXPECT_EQ(rc_find_load(), 0);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind(message("~/.glyphfall/glyphfall.rc (HOME is not set)"), 0), 0u) << err;

    // A ./glyphfall.rc that is there but refused is named with its fault, not as if it were missing.
    const struct {
        // The first text is refused only because HOME is still unset from the step above. The
        // second has no tilde and fails on its name, which is 38 characters long whatever its own
        // wording says.
        const char *text, *fault;
    } refused[] = {
        {"s\n~/u\n~/data\n~/scores\ngf320\n", "its lines that begin with ~ need HOME, which is not set"},
        {"s\nu\ndata\nscores\nan-over-long-data-set-name-of-40-chars\n", "the data set name has 38 characters, at most 32"},
    };
    for (const auto &r : refused) {
        write_file("glyphfall.rc", r.text);
        testing::internal::CaptureStderr();
        EXPECT_EQ(rc_find_load(), 0);
        err = testing::internal::GetCapturedStderr();
        // Searched for anywhere, since a line about HOME may be printed before it.
        EXPECT_NE(err.find(std::string("glyphfall: ./glyphfall.rc: ") + r.fault + "\n"), std::string::npos) << err;
        EXPECT_NE(err.find("tried ./glyphfall.rc (refused, see above), "), std::string::npos) << err;
    }
    // The next expected message lists ./glyphfall.rc without "refused", so the file must be gone
    // first.
    remove("glyphfall.rc");

    // One character over the limit of 8192 that the next test checks from the other side.
    std::string huge(8193, 'h');
    setenv("HOME", huge.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(rc_find_load(), 0);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Length of HOME is not sane\n" + message("~/.glyphfall/glyphfall.rc (HOME is too long)"), 0), 0u)
        << err;
}

TEST_F(ConfigTest, RcFindLoadAcceptsHomeOfExactly8192) {
    // A HOME at the limit is used (and simply has no run-control file in it).
    std::string h = "/" + std::string(8191, 'h');
    // The slash and 8191 letters make exactly 8192 characters.
    setenv("HOME", h.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(rc_find_load(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("not sane"), std::string::npos);
    EXPECT_NE(err.find(h + "/.glyphfall/glyphfall.rc"), std::string::npos);
}

// config_load

TEST_F(ConfigTest, ConfigLoadOneLineEqualsNineLines) {
    // Twenty numbers: three that identify the format, five settings, five keys for each player and
    // two display switches.
    const char *nine = "0 2 1\n6\n3\n2\n0\n1\n1 2 3 4 5\n6 7 8 9 10\n0 0\n";
    // The same numbers with a leading space and a tab, as any white space may separate them.
    const char *one = " 0\t2 1 6 3 2 0 1 1 2 3 4 5 6 7 8 9 10 0 0";
    write_file("nine", nine);
    write_file("one", one);
    ASSERT_EQ(config_load("nine"), 1);
    // Taken before the reset, so the second load has to produce every value itself and cannot pass
    // on what the first one left.
    Settings from_nine = current();
    set_defaults();
    ASSERT_EQ(config_load("one"), 1);
    EXPECT_TRUE(current() == from_nine);
    EXPECT_EQ(piecetypes, 6);
    EXPECT_EQ(startinglevel, 3);
    EXPECT_EQ(setn, 2);
    EXPECT_EQ(dbackground, 0);
    EXPECT_EQ(showintro, 1);
    // file order left, right, drop, shift up, shift down
    EXPECT_EQ(key_left[0], 1);
    EXPECT_EQ(key_drop[0], 3);
    EXPECT_EQ(key_shift_down[0], 5);
    EXPECT_EQ(key_right[1], 7);
    EXPECT_EQ(key_shift_up[1], 9);
}

TEST_F(ConfigTest, ConfigLoadRefusesOtherFilesWhole) {
    // Each text breaks the leading "0 2 1" in its own way: a wrong first, second or third number,
    // a missing one, or a word in place of a number.
    const char *bad[] = {"0 2 0 6 3 2 0 1", "0 2", "", "zero 2 1 6", "1 2 1 6", "0 3 1 6"};
    for (const char *text : bad) {
        write_file("cfg", text);
        EXPECT_EQ(config_load("cfg"), 0) << text;
        // These are the defaults. They are not set again between cases, so a value taken from any
        // refused file would show. The extra parentheses keep the commas in the braces from
        // splitting the macro's argument.
        EXPECT_TRUE((current() == Settings{5, 1, 0, 1, 0, {{276, 275, 303, 273, 274}, {97, 100, 113, 119, 115}}}))
            << text;
    }
    EXPECT_EQ(config_load("missing"), 0);
    EXPECT_EQ(config_load(nullptr), 0);
}

TEST_F(ConfigTest, ConfigLoadCutShortKeepsTheRest) {
    write_file("cfg", "0 2 1\n6\n3\n");
    ASSERT_EQ(config_load("cfg"), 1);
    // Colours 6 and level 3 come from the file; everything after them keeps its default.
    EXPECT_TRUE(current() == (Settings{6, 3, 0, 1, 0, {{276, 275, 303, 273, 274}, {97, 100, 113, 119, 115}}}));

    write_file("cfg", "0 2 1 4 2 1 0 1 10 11 12 x 14");  // stops at the first thing that is not a number
    ASSERT_EQ(config_load("cfg"), 1);
    // Player 1's first three keys are replaced and the last two stay 273 and 274. The 14 after the
    // x is not read.
    EXPECT_TRUE(current() == (Settings{4, 2, 1, 0, 1, {{10, 11, 12, 273, 274}, {97, 100, 113, 119, 115}}}));
}

TEST_F(ConfigTest, ConfigLoadBringsValuesIntoRange) {
    // Piece types are held to 4 to 6 (3 gives 4, 7 gives 6) and the level to 1 to 10 (0 gives 1,
    // 11 gives 10). For the background and the intro, any value but zero becomes 1, so -2 gives 1.
    struct Case {
        const char *text;
        int piecetypes, startinglevel, setn, dbackground, showintro;
    } cases[] = {
        {"0 2 1 3 0 -1 7 -2", 4, 1, 0, 1, 1},  // the negative block set is reported (below)
        {"0 2 1 7 11 99 0 0", 6, 10, 99, 0, 0},  // a set beyond the data set is start-up's to refuse
        {"0 2 1 -5 -2147483648 -2147483648 1 1", 4, 1, 0, 1, 1},
        {"0 2 1 4 10 0 1 0", 4, 10, 0, 1, 0},
    };
    for (const Case &c : cases) {
        write_file("cfg", c.text);
        ASSERT_EQ(config_load("cfg"), 1) << c.text;
        EXPECT_EQ(piecetypes, c.piecetypes) << c.text;
        EXPECT_EQ(startinglevel, c.startinglevel) << c.text;
        EXPECT_EQ(setn, c.setn) << c.text;
        EXPECT_EQ(dbackground, c.dbackground) << c.text;
        EXPECT_EQ(showintro, c.showintro) << c.text;
    }
}

TEST_F(ConfigTest, ImpossibleKeyCodesFallBackToThatKeysDefaultWithALineNamingTheFile) {
    // The three expected codes are the first, third and tenth number of the text. Codes 0 to 322
    // are kept; each one outside gets its own line of output, in file order.
    struct Case {
        const char *keys;
        int left0, drop0, cycle_down1;
        const char *err;
    } cases[] = {
        {"0 1 2 3 4 5 6 7 8 322", 0, 2, 322, ""},  // the whole range of SDL 1.2's keys is kept
        {"-1 1 2 3 4 5 6 7 8 9", 276, 2, 9,
         "glyphfall: cfg: key code -1 for player 1's left is impossible, using the default (276)\n"},
        {"5 1 323 3 4 5 6 7 8 -2147483648", 5, 303, 115,
         "glyphfall: cfg: key code 323 for player 1's drop is impossible, using the default (303)\n"
         "glyphfall: cfg: key code -2147483648 for player 2's cycle down is impossible, using the default (115)\n"},
        // beyond the int range: impossible like any other
        {"5 1 2 3 4 5 6 7 8 99999999999", 5, 2, 115,
         "glyphfall: cfg: key code 99999999999 for player 2's cycle down is impossible, using the default (115)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        set_defaults();
        // The eight numbers in front are valid, so the key line is the only possible source of
        // output.
        write_file("cfg", std::string("0 2 1 5 1 0 1 0 ") + c.keys);
        testing::internal::CaptureStderr();
        ASSERT_EQ(config_load("cfg"), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(key_left[0], c.left0);
        EXPECT_EQ(key_drop[0], c.drop0);
        EXPECT_EQ(key_shift_down[1], c.cycle_down1);
    }
}

TEST_F(ConfigTest, ABlockSetBelowZeroOrBeyondAnIntFallsBackToTheFirstWithALineNamingTheFile) {
    for (const char *bad : {"-3", "99999999999", "-99999999999999999999999"}) {
        SCOPED_TRACE(bad);
        set_defaults();
        // The 0 and 1 after the bad value are the opposite of the defaults, so they prove that
        // reading went on.
        write_file("cfg", std::string("0 2 1 5 1 ") + bad + " 0 1");
        testing::internal::CaptureStderr();
        ASSERT_EQ(config_load("cfg"), 1);
        // The long negative number does not fit 64 bits and is reported as the lowest 64-bit
        // value. 99999999999 fits and is shown as written, though it is beyond an int.
        const std::string shown = bad[0] == '-' && strlen(bad) > 3 ? "-9223372036854775808" : bad;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "glyphfall: cfg: block set " + shown + " does not exist, using block set 0\n");
        EXPECT_EQ(setn, 0);
        EXPECT_EQ(dbackground, 0);  // the values after it are read as usual
        EXPECT_EQ(showintro, 1);
    }
}

TEST_F(ConfigTest, ConfigLoadHandsTheSwitchesToTheDisplay) {
    write_file("cfg", "0 2 1 5 1 0 1 0 1 2 3 4 5 6 7 8 9 10 1 1");
    ASSERT_EQ(config_load("cfg"), 1);
    EXPECT_EQ(gfx_get_fullscreen(), 1);
    EXPECT_EQ(gfx_get_doublesize(), 1);
    // Full screen is switched off by the file, while double size keeps the 1 from the load before.
    write_file("cfg", "0 2 1 5 1 0 1 0 1 2 3 4 5 6 7 8 9 10 0");  // the double-size switch missing
    ASSERT_EQ(config_load("cfg"), 1);
    EXPECT_EQ(gfx_get_fullscreen(), 0);
    EXPECT_EQ(gfx_get_doublesize(), 1);
}

// config_save and make_pdir

TEST_F(ConfigTest, ConfigSaveWritesTheNineLinesOfTheDefaults) {
    ASSERT_EQ(config_save("out.cfg"), 1);
    EXPECT_EQ(read_file("out.cfg"), "0 2 1\n5\n1\n0\n1\n0\n276 275 303 273 274\n97 100 113 119 115\n0 0\n");
}

TEST_F(ConfigTest, ConfigSaveRoundTrip) {
    // All values lie inside the ranges config_load accepts, with 6, 0 and 322 at the limits;
    // otherwise the load would alter them and the comparison at the end would fail.
    piecetypes = 6;
    startinglevel = 9;
    setn = 3;
    dbackground = 0;
    showintro = 1;
    key_left[0] = 1, key_right[0] = 2, key_drop[0] = 3, key_shift_up[0] = 4, key_shift_down[0] = 5;
    key_left[1] = 306, key_right[1] = 0, key_drop[1] = 322, key_shift_up[1] = 13, key_shift_down[1] = 32;
    gfx_set_fullscreen(1);
    Settings saved = current();
    write_file("out.cfg", "old contents");
    ASSERT_EQ(config_save("out.cfg"), 1);
    EXPECT_EQ(read_file("out.cfg"), "0 2 1\n6\n9\n3\n0\n1\n1 2 3 4 5\n306 0 322 13 32\n1 0\n");
    // Also turns full screen off, so the 1 checked below can only come from the file.
    set_defaults();
    ASSERT_EQ(config_load("out.cfg"), 1);
    EXPECT_TRUE(current() == saved);
    EXPECT_EQ(gfx_get_fullscreen(), 1);
    EXPECT_EQ(sorted(dir_entries(home)), (std::vector<std::string>{"out.cfg", "out.cfg.lock"}));  // no temporary file left
}

TEST_F(ConfigTest, ConfigSaveCreatesMissingDirectories) {
    std::string path = home + "/a/b/c.cfg";
    testing::internal::CaptureStdout();
    ASSERT_EQ(config_save(path.c_str()), 1);
    // The trace follows the recursion: a/b cannot be made while a is missing, so make_pdir is
    // called on a/b itself, which makes a. That the save then succeeds shows a/b was made too,
    // without a further line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "make_pdir('" + path + "');\ntry mkdir('" + home +
                                                          "/a/b')\nmake_pdir('" + home + "/a/b');\ntry mkdir('" +
                                                          home + "/a')\n");
    EXPECT_EQ(read_file(path), "0 2 1\n5\n1\n0\n1\n0\n276 275 303 273 274\n97 100 113 119 115\n0 0\n");

    testing::internal::CaptureStdout();  // the directories are there now: nothing to say
    ASSERT_EQ(config_save(path.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ConfigTest, MakePdirWithoutDirectoryPart) {
    struct Case {
        const char *path;
        int result;
        const char *out;
    } cases[] = {
        {"plain.cfg", 0, "make_pdir('plain.cfg');\n"},
        {"/top.cfg", 0, "make_pdir('/top.cfg');\n"},
        {"rel/x.cfg", 1, "make_pdir('rel/x.cfg');\ntry mkdir('rel')\n"},
        {"rel/x.cfg", 1, "make_pdir('rel/x.cfg');\ntry mkdir('rel')\n"},  // already there
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(make_pdir(c.path), c.result) << c.path;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    }
    EXPECT_TRUE(exists("rel"));
}

TEST_F(ConfigTest, ConfigSaveFailuresKeepTheOldFile) {
    write_file("file", "not a directory");
    testing::internal::CaptureStdout();
    // A regular file stands where a directory is needed, which gives ENOTDIR and not ENOENT.
    // config_save must hand that errno on to its caller.
    EXPECT_EQ(config_save("file/x.cfg"), 0);  // not a missing directory: no creation tried
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(config_save(nullptr), 0);

    ASSERT_TRUE(make_dir("adir"));
    EXPECT_EQ(config_save("adir"), 0);  // a directory cannot be replaced by the file
    // Nothing may be left inside the directory by the failed attempt either.
    EXPECT_EQ(dir_entries(home + "/adir").size(), 0u);
}

const char *const nine_lines = "0 2 1\n5\n1\n0\n1\n0\n276 275 303 273 274\n97 100 113 119 115\n0 0\n";

// A setting this copy changed is written; one it left alone takes what another copy saved meanwhile.
TEST_F(ConfigTest, SaveKeepsWhatAnotherCopyChangedMeanwhile) {
    write_file("user.cfg", nine_lines);
    ASSERT_EQ(config_load("user.cfg"), 1);
    // Marks the loaded values as the point of comparison: at the save, a setting that differs from
    // them counts as changed by this copy.
    config_remember();
    piecetypes = 6;
    key_left[0] = 100;
    // the other copy: fewer colours, level 7, player 2's left key, full screen
    write_file("user.cfg", "0 2 1\n4\n7\n0\n1\n0\n276 275 303 273 274\n1 100 113 119 115\n1 0\n");
    ASSERT_EQ(config_save("user.cfg"), 1);
    // Both copies changed the colours, and this copy's 6 wins over 4. Its key 100 is kept too,
    // while level 7, player 2's key 1 and full screen come from the other copy.
    EXPECT_EQ(read_file("user.cfg"), "0 2 1\n6\n7\n0\n1\n0\n100 275 303 273 274\n1 100 113 119 115\n1 0\n");

    // a file that is gone or damaged is replaced by this copy's settings
    for (const char *other : {"", "junk"}) {
        write_file("user.cfg", other);
        ASSERT_EQ(config_save("user.cfg"), 1);
        // The level, key and full-screen switch of the other copy are still written although the
        // file no longer holds them, so the earlier save took them into this copy's state.
        EXPECT_EQ(read_file("user.cfg"), "0 2 1\n6\n7\n0\n1\n0\n100 275 303 273 274\n1 100 113 119 115\n1 0\n");
    }
}

// Two copies save again and again at once, each changing a key of its own player every time: the file
// ends with the last key of each, and was whole every time a copy read it.
TEST_F(ConfigTest, TwoCopiesSavingAtOnceLoseNothing) {
    constexpr int rounds = 60;
    write_file("user.cfg", nine_lines);
    // A starting gate: no byte is ever sent, and both children wait in read until the last write
    // end is closed, so that their saves overlap.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t children[2];
    for (int c = 0; c < 2; c++) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            // Each child inherits the write end. If it kept its own copy open, its read would
            // never see the end of the pipe.
            close(gate[1]);
            char b;
            // A result of 0 is the end of the pipe, the signal to start. The exit codes 2 to 5
            // tell which step failed, and _exit keeps the child from running the test program's
            // own cleanup.
            if (read(gate[0], &b, 1) != 0) _exit(2);
            if (!config_load("user.cfg")) _exit(3);
            config_remember();
            for (int r = 0; r < rounds; r++) {
                // Player 1's key runs from 10 to 69 and player 2's from 110 to 169. The ranges do
                // not meet, lie within the accepted key codes, and give every save a new value to
                // write.
                key_left[c] = 10 + 100 * c + r;
                if (!config_save("user.cfg")) _exit(4);
                // A whole file here has 58 to 60 bytes, so fewer than 40 means that part of it was
                // missing.
                if (read_file("user.cfg").size() < 40) _exit(5);  // never a torn file
            }
            _exit(0);
        }
    }
    close(gate[0]);
    // Opens the gate, as this is the last write end once the children have closed theirs.
    close(gate[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ASSERT_EQ(config_load("user.cfg"), 1);
    // The last round writes 69 for player 1 and 169 for player 2. An earlier number or the default
    // would mean that one copy overwrote the other's change.
    EXPECT_EQ(key_left[0], 10 + rounds - 1);
    EXPECT_EQ(key_left[1], 110 + rounds - 1);
}

TEST_F(ConfigTest, ConfigSaveThatCannotWriteLeavesTheOldFileIntact) {
    // Differs from the defaults now in memory, so a save that got through would show.
    const std::string old = "0 2 1\n4\n2\n0\n1\n0\n1 2 3 4 5\n6 7 8 9 10\n0 0\n";
    write_file("user.cfg", old);
    // Let no file grow past 20 bytes, as a full disk would.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, which ends the process by default. When it is ignored, the
    // write fails with EFBIG instead.
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard one
    // again.
    small.rlim_cur = 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, so that the limit is lifted before the test framework
    // might write to a file of its own. No call that sets errno may come between here and the
    // EFBIG check.
    int result = config_save("user.cfg");
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read_file("user.cfg"), old);
    EXPECT_EQ(errno, EFBIG);  // the reason the caller reports
    // The lock file stays after a failed save as after a good one, but the partly written
    // temporary file must be gone.
    EXPECT_EQ(sorted(dir_entries(home)), (std::vector<std::string>{"user.cfg", "user.cfg.lock"}));
}

}  // namespace
