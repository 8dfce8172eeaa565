// The high-score table: defaults, insertion with the name entry, the file, and the table screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "support/menu_env.h"

using namespace menu_env;

namespace {

struct Entry {
    std::string name;
    int score;
    bool operator==(const Entry &o) const { return name == o.name && score == o.score; }
};

std::ostream &operator<<(std::ostream &os, const Entry &e) { return os << e.name << ":" << e.score; }

std::vector<Entry> table() {
    std::vector<Entry> t;
    for (const HighScore &e : topscore) t.push_back({e.name, e.score});
    return t;
}

const std::vector<Entry> defaults = {
    {"Ember", 100000}, {"Comet", 80000}, {"Flux", 60000}, {"Nova", 40000}, {"Orb", 20000}};

std::string file_text(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void file_write(const std::string &path, const std::string &text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

bool file_exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class TopTen : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        setenv("USER", "Tester", 1);
    }
    void TearDown() override {
        unsetenv("USER");
        MenuTest::TearDown();
    }
};

TEST_F(TopTen, DefaultsFillTheTable) {
    for (HighScore &e : topscore) {
        memset(e.name, 'x', sizeof e.name);
        e.score = -1;
    }
    topscores_default();
    EXPECT_EQ(table(), defaults);
}

TEST_F(TopTen, ScoresEnterInOrderOfFallingScore) {
    const struct {
        int score;
        int entered;
        std::vector<Entry> after;
    } cases[] = {
        {60000, 1, {{"Ember", 100000}, {"Comet", 80000}, {"Tester", 60000}, {"Flux", 60000}, {"Nova", 40000}}},
        {19999, 0, defaults},
        {20000, 1, {{"Ember", 100000}, {"Comet", 80000}, {"Flux", 60000}, {"Nova", 40000}, {"Tester", 20000}}},
        {100000, 1, {{"Tester", 100000}, {"Ember", 100000}, {"Comet", 80000}, {"Flux", 60000}, {"Nova", 40000}}},
        {2000000, 1, {{"Tester", 2000000}, {"Ember", 100000}, {"Comet", 80000}, {"Flux", 60000}, {"Nova", 40000}}},
        {-5, 0, defaults},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.score);
        topscores_default();
        remove(topfile.c_str());
        quit = 0;
        press(13);  // confirms the offered name
        EXPECT_EQ(topten_update(c.score), c.entered);
        EXPECT_EQ(table(), c.after);
        EXPECT_EQ(file_exists(topfile), c.entered == 1);
        if (!c.entered) {
            EXPECT_EQ(key_get_press(), 13);  // nothing was shown
        }
        EXPECT_FALSE(timed_out);
    }
}

TEST_F(TopTen, NameEntryEditsTheOfferedName) {
    // typed characters use Shift; keys without a character add nothing
    press_all({8, 8, 8});  // "Tes"
    press('t', KMOD_LSHIFT);
    press_all({273, 275, 27, '1'});
    press(13);
    EXPECT_EQ(topten_update(50000), 1);
    EXPECT_STREQ(topscore[3].name, "TesT1");
    EXPECT_EQ(topscore[3].score, 50000);
}

TEST_F(TopTen, EmptyNameCannotBeConfirmed) {
    unsetenv("USER");
    press_all({13, 8, 13});  // Return and erase on an empty name do nothing
    safety_reading = 100;
    EXPECT_EQ(topten_update(50000), 1);
    EXPECT_TRUE(timed_out);  // still waiting for a name: ended by the safety net's quit
    EXPECT_STREQ(topscore[3].name, "");
    EXPECT_FALSE(file_exists(topfile));  // left by quit: nothing saved

    quit = 0;
    timed_out = false;
    safety_reading = 4000;
    step_clock::install(20000);
    press_all({13, 'a', 8, 13, 'b', 13});
    EXPECT_EQ(topten_update(50000), 1);
    EXPECT_FALSE(timed_out);
    EXPECT_STREQ(topscore[3].name, "b");
}

// Narrow glyphs (3 pixels and a gap) and the whole screen for names: 39 characters and the cursor fit.
void narrow_font_wide_column() {
    for (int k = 0; k < 256; k++) font[0].right[k] = font[0].left[k] + 3;
    ts_x0 = 0;
    ts_x1 = 320;
}

TEST_F(TopTen, NamesAreCutTo39Characters) {
    narrow_font_wide_column();
    const std::string user(50, 'u');
    setenv("USER", user.c_str(), 1);
    press_all({'x', 'y'});  // no room
    press_all({8, 'z', 13});
    EXPECT_EQ(topten_update(90000), 1);
    EXPECT_EQ(std::string(topscore[1].name), std::string(38, 'u') + "z");
    EXPECT_EQ(table()[2], (Entry{"Comet", 80000}));
}

// The fixture's font: 8-pixel glyphs with a 1-pixel gap; names from x = 40, scores from x = 200.
// n characters measure 9n - 1, and a name keeps a blank (8 pixels and two gaps) clear of the scores:
// it ends at 190 at the latest.
TEST_F(TopTen, NameFitIsMeasuredInTheFontUpToTheScoreColumn) {
    const struct {
        int x0, x1, length, with_cursor, fits;
    } cases[] = {
        {40, 200, 15, 1, 1},   // 16 glyphs with the cursor: 40 + 143 = 183
        {40, 200, 16, 1, 0},   // 17 glyphs: 40 + 152 = 192, into the blank before the scores
        {40, 200, 16, 0, 1},   // without the cursor: 40 + 143
        {40, 200, 17, 0, 0},
        {40, 193, 15, 1, 1},   // ends at 183, a blank and its gaps before 193
        {40, 192, 15, 1, 0},
        {40, 400, 29, 1, 1},   // scores off the screen: the screen's edge, 40 + 269 = 309
        {40, 400, 30, 1, 0},
        {40, 10, 29, 1, 1},    // scores left of the names: the screen's edge as well
        {40, 10, 30, 1, 0},
        {40, 200, 0, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << ".." << c.x1 << " " << c.length << " cursor " << c.with_cursor);
        ts_x0 = c.x0;
        ts_x1 = c.x1;
        EXPECT_EQ(topten_name_fits(std::string(c.length, 'W').c_str(), c.with_cursor), c.fits);
    }
}

TEST_F(TopTen, NameEntryStopsAtTheScoreColumnWithTheCursorInSight) {
    unsetenv("USER");
    for (int i = 0; i < 20; i++) press('a' + i);
    step_clock::at(200, [] {
        // during the entry: 15 letters and the cursor, then nothing up to the scores
        EXPECT_EQ(count_in_rect(font0_colour, 40, 80 + 40, 15 * 9 + 8, 10), 16 * 80);
        EXPECT_EQ(count_in_rect(font0_colour, 40 + 16 * 9 - 1, 80 + 40, 200 - (40 + 16 * 9 - 1), 10), 0);
        press_all({8, 'z', 'y', 13});  // erase one: room for one more letter only
    });
    EXPECT_EQ(topten_update(90000), 1);
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(std::string(topscore[1].name), "abcdefghijklmnz");
    EXPECT_NE(file_text(topfile).find("abcdefghijklmnz\n90000\n"), std::string::npos);
}

TEST_F(TopTen, OfferedNameIsCutToLeaveRoomForTheCursor) {
    setenv("USER", "averyverylongloginname", 1);
    press_all({'x', 8, 'q', 'r', 13});  // "averyverylonglo" is full: x is refused; after an erase only q fits
    EXPECT_EQ(topten_update(90000), 1);
    EXPECT_EQ(std::string(topscore[1].name), "averyverylonglq");
}

// The name offered from the login, a name typed letter by letter and the drawn entry all stop at
// the same pixel: the cursor and the gap before it end a blank's width clear of the scores. With
// the fixture's font n letters and the cursor end at 40 + 9(n + 1) - 1, and must end by x1 - 10.
TEST_F(TopTen, OfferedTypedAndDrawnNamesStopAtTheSameEdge) {
    const struct {
        int x1;
        size_t letters;
    } cases[] = {{192, 14}, {193, 15}, {201, 15}, {202, 16}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "scores at " << c.x1);
        ts_x1 = c.x1;
        for (bool typed : {false, true}) {
            SCOPED_TRACE(typed ? "typed" : "offered");
            topscores_default();
            unlink(topfile.c_str());
            if (typed) {
                unsetenv("USER");
                for (int i = 0; i < 20; i++) press('a' + i);
            } else {
                setenv("USER", std::string(20, 'u').c_str(), 1);
            }
            step_clock::at(step_clock::readings + 100, [&] {
                // the entry as drawn: its letters, then the cursor, then nothing up to the scores
                const int end = 40 + 9 * static_cast<int>(c.letters + 1) - 1;
                EXPECT_EQ(count_in_rect(font0_colour, 40, 80 + 40, end - 40, 10), static_cast<int>(c.letters + 1) * 80);
                EXPECT_EQ(count_in_rect(font0_colour, end, 80 + 40, c.x1 - end, 10), 0);
                press(13);
            });
            EXPECT_EQ(topten_update(90000), 1);
            EXPECT_EQ(strlen(topscore[1].name), c.letters);
        }
    }
}

TEST_F(TopTen, EveryFontTakesAFirstLetter) {
    unsetenv("USER");
    ts_x1 = 45;  // not even one letter fits before the scores
    press_all({'a', 'b', 13});
    EXPECT_EQ(topten_update(90000), 1);
    EXPECT_FALSE(timed_out);
    EXPECT_STREQ(topscore[1].name, "a");
}

TEST_F(TopTen, NameEntryWaitsWithoutATimeLimit) {
    step_clock::at(1500, [] { press(13); });
    EXPECT_EQ(topten_update(90000), 1);
    EXPECT_FALSE(timed_out);
    EXPECT_GE(step_clock::readings, 1500);
    EXPECT_TRUE(file_exists(topfile));
}

TEST_F(TopTen, QuitDuringTheEntryKeepsItOnlyInMemory) {
    push_quit();
    EXPECT_EQ(topten_update(90000), 1);
    EXPECT_EQ(table()[1], (Entry{"Tester", 90000}));
    EXPECT_FALSE(file_exists(topfile));
}

TEST_F(TopTen, SaveAndLoadRoundTrip) {
    const std::string long_name(39, 'L');
    strcpy(topscore[0].name, long_name.c_str());
    topscore[0].score = 123456;
    strcpy(topscore[1].name, "two words");
    topscore[2].score = 50000;
    strcpy(topscore[4].name, "");
    topten_save();
    EXPECT_EQ(file_text(topfile), long_name + "\n123456\ntwo words\n80000\nFlux\n50000\nNova\n40000\n\n20000\n");
    const std::vector<Entry> saved = table();
    topscores_default();
    topten_load();
    EXPECT_EQ(table(), saved);
}

TEST_F(TopTen, LoadingOddFiles) {
    const struct {
        const char *text;
        std::vector<Entry> after;
    } cases[] = {
        // short: the entries the file lacks are empty
        {"A\n1\nB\n", {{"A", 1}, {"B", 0}, {"", 0}, {"", 0}, {"", 0}}},
        {"A\n7", {{"A", 7}, {"", 0}, {"", 0}, {"", 0}, {"", 0}}},
        {"", {{"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}}},
        // a score that is not a number from 0 to 2^31 - 1 counts as 0; blanks before a number are
        // skipped; the table is sorted after loading
        {"A\nnone\nB\n \t 55xyz\nC\n\nD\n-3\nE\n+9\n", {{"B", 55}, {"E", 9}, {"A", 0}, {"C", 0}, {"D", 0}}},
        {"Big\n123456789012\nHuge\n99999999999999999999\nMax\n2147483647\nLow\n2147483648\nZero\n0\n",
         {{"Max", 2147483647}, {"Big", 0}, {"Huge", 0}, {"Low", 0}, {"Zero", 0}}},
        // only printable characters of a name are kept
        {"\x01" "A\x7f" "B\xff\tC \x1b[2J\n5\n", {{"ABC [2J", 5}, {"", 0}, {"", 0}, {"", 0}, {"", 0}}},
        // a long name is cut and the rest of its line ignored
        {"0123456789012345678901234567890123456789EXTRA\n5\nB\n6\n",
         {{"B", 6}, {"012345678901234567890123456789012345678", 5}, {"", 0}, {"", 0}, {"", 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        topscores_default();
        file_write(topfile, c.text);
        topten_load();
        EXPECT_EQ(table(), c.after);
    }
}

// After a damaged file, a 0-point game does not enter at the top and the table written back holds
// only what can be shown.
TEST_F(TopTen, ADamagedFileIsMendedWhenSavedAgain) {
    file_write(topfile, "Ann\n123456789012\nBob\n500\nCy\n");
    topten_load();
    EXPECT_EQ(table(), (std::vector<Entry>{{"Bob", 500}, {"Ann", 0}, {"Cy", 0}, {"", 0}, {"", 0}}));
    topten_save();
    EXPECT_EQ(file_text(topfile), "Bob\n500\nAnn\n0\nCy\n0\n\n0\n\n0\n");
}

HighScore entry(const std::string &name, int score) {
    HighScore e{};
    strncpy(e.name, name.c_str(), sizeof e.name - 1);
    e.score = score;
    return e;
}

// The entry goes into the table as the file holds it now, not as this copy read it at start.
TEST_F(TopTen, AnEntryJoinsWhatAnotherCopySavedMeanwhile) {
    topscores_default();
    topscore[1] = entry("Mine", 85000);  // this copy's table: Ember, Mine, Comet ...
    file_write(topfile, "Other\n90000\nEmber\n100000\n");  // written by another copy since start-up
    topten_save_entry(1);
    const std::vector<Entry> merged = {{"Ember", 100000}, {"Other", 90000}, {"Mine", 85000}, {"", 0}, {"", 0}};
    EXPECT_EQ(table(), merged);
    EXPECT_EQ(file_text(topfile), "Ember\n100000\nOther\n90000\nMine\n85000\n\n0\n\n0\n");

    // an entry the file's table no longer has room for is not written, and the file's table is shown
    file_write(topfile, "A\n9\nB\n8\nC\n7\nD\n6\nE\n5\n");
    topscore[4] = entry("Low", 4);
    topten_save_entry(4);
    EXPECT_EQ(table(), (std::vector<Entry>{{"A", 9}, {"B", 8}, {"C", 7}, {"D", 6}, {"E", 5}}));

    // without a file the table in memory is written
    remove(topfile.c_str());
    topscores_default();
    topscore[4] = entry("First", 10);
    topten_save_entry(4);
    EXPECT_EQ(file_text(topfile), "Ember\n100000\nComet\n80000\nFlux\n60000\nNova\n40000\nFirst\n10\n");
}

// Five copies of the game confirm a name at the same moment, again and again: every time all five
// entries are in the file afterwards.
TEST_F(TopTen, CopiesSavingAtOnceLoseNoEntry) {
    constexpr int copies = 5, trials = 30;
    for (int t = 0; t < trials; t++) {
        SCOPED_TRACE("trial " + std::to_string(t));
        remove(topfile.c_str());
        topscores_default();
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        pid_t children[copies];
        for (int c = 0; c < copies; c++) {
            children[c] = fork();
            ASSERT_GE(children[c], 0);
            if (children[c] == 0) {
                close(gate[1]);
                char b;
                if (read(gate[0], &b, 1) != 0) _exit(2);  // all start when the gate closes
                topscore[0] = entry("copy " + std::to_string(c), 200000 + c);
                topten_save_entry(0);
                _exit(0);
            }
        }
        close(gate[0]);
        close(gate[1]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        topten_load();
        EXPECT_EQ(table(), (std::vector<Entry>{{"copy 4", 200004}, {"copy 3", 200003}, {"copy 2", 200002},
                                               {"copy 1", 200001}, {"copy 0", 200000}}));
        if (HasFailure()) break;
    }
}

TEST_F(TopTen, MissingFileKeepsTheTable) {
    strcpy(topscore[2].name, "kept");
    topten_load();
    EXPECT_STREQ(topscore[2].name, "kept");
    topten_file = nullptr;
    topten_load();
    topten_save();
    EXPECT_STREQ(topscore[2].name, "kept");
}

TEST_F(TopTen, FailedSaveLeavesTheOldFile) {
    const std::string old = "Old\n1\nOld\n1\nOld\n1\nOld\n1\nOld\n1\n";
    file_write(topfile, old);
    for (int i : {0, 1}) strcpy(topscore[i].name, std::string(39, 'x').c_str());
    // a write that fails half way (a file size limit that the line said still fits in)
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    sighandler_t prev = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    topten_save();
    const std::string said = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, prev);
    EXPECT_EQ(file_text(topfile), old);
    EXPECT_EQ(said, "glyphfall: cannot save " + topfile + ": File too large\n");
    EXPECT_EQ(system(("test -z \"$(ls " + test_home() + " | grep tmp)\"").c_str()), 0) << "temporary file left";

    // a directory that cannot be made (its parent is a plain file): one line says why, play goes on
    file_write(test_home() + "/plain", "x");
    const std::string missing = test_home() + "/plain/nodir/topten";
    topten_file = (char *)missing.c_str();
    testing::internal::CaptureStderr();
    topten_save();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "glyphfall: cannot save " + missing + ": Not a directory\n");
    EXPECT_FALSE(file_exists(missing));
}

TEST_F(TopTen, FirstSaveMakesThePlayersDirectory) {
    const std::string path = test_home() + "/.glyphfall/glyphfall.scores";
    topten_file = (char *)path.c_str();
    topten_save();
    EXPECT_EQ(file_text(path), "Ember\n100000\nComet\n80000\nFlux\n60000\nNova\n40000\nOrb\n20000\n");
    EXPECT_FALSE(file_exists(path + ".tmp"));
}

TEST_F(TopTen, UnwritableDirectoryLeavesTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    const std::string dir = test_home() + "/ro";
    mkdir(dir.c_str(), 0755);
    const std::string path = dir + "/topten";
    file_write(path, "x\n1\n");
    chmod(dir.c_str(), 0555);
    topten_file = (char *)path.c_str();
    topten_save();
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(file_text(path), "x\n1\n");
}

TEST_F(TopTen, TableScreenEndsOnAnyKeyWhichIsConsumed) {
    press_all({'a', 'b'});
    turnssincekey = 99;
    topten();
    EXPECT_EQ(turnssincekey, 0);
    EXPECT_EQ(key_get_press(), 'b');
    EXPECT_LT(step_clock::readings, 3);
    EXPECT_EQ(quit, 0);
}

TEST_F(TopTen, TableScreenEndsAfterTenSeconds) {
    topten();
    EXPECT_EQ(step_clock::readings, 501);
    EXPECT_EQ(turnssincekey, 0);
    EXPECT_EQ(quit, 0);
    EXPECT_FALSE(timed_out);
}

TEST_F(TopTen, TableScreenEndsOnQuit) {
    push_quit();
    topten();
    EXPECT_EQ(quit, 1);
    EXPECT_LT(step_clock::readings, 3);
}

TEST_F(TopTen, DrawsTitleNamesScoresAndCursor) {
    strcpy(topscore[1].name, std::string(39, 'n').c_str());
    topscore[4].score = -7;
    piecetypes = 4;
    topten_draw(2);
    const int y0 = 120 - 40;
    EXPECT_EQ(count_in_rows(font1_colour, y0, 10), 10 * 80);  // "Top Scores"
    EXPECT_EQ(count_in_rect(font1_colour, 160 - 49, y0, 98, 10), 10 * 80);  // centred: 10 * 9 - 1 = 89 wide
    EXPECT_EQ(count_in_rows(font0_colour, y0 + 10, 20), 0);                 // two empty lines
    const int name_glyphs[5] = {5, 16 /* cut a blank before the scores */, 5 /* "Flux_" */, 4, 3};
    for (int i = 0; i < 5; i++) {
        const int y = y0 + (i + 3) * 10;
        SCOPED_TRACE(i);
        EXPECT_EQ(count_in_rect(font0_colour, 0, y, ts_x0, 10), 0);  // names start at ts_x0
        EXPECT_EQ(count_in_rect(font0_colour, ts_x0, y, name_glyphs[i] * 9 - 1, 10), name_glyphs[i] * 80);
        // eight digits from ts_x1 (a minus sign takes one of them), and nothing else on the line
        EXPECT_EQ(count_in_rect(font0_colour, ts_x1, y, 8 * 9 - 1, 10), 8 * 80);
        EXPECT_EQ(count_in_rows(font0_colour, y, 10), (name_glyphs[i] + 8) * 80);
    }
    EXPECT_EQ(count_in_rect(box_colour(0, 4), diffx - 32 + 48, diffy, 16, 16), 256);  // the difficulty indicator
    topten_draw(-1);
    EXPECT_EQ(count_in_rows(font0_colour, y0 + 50, 10), (4 + 8) * 80);  // no cursor after "Flux"
    // As the entry's name, the long name is cut further: the cursor stays in its column.
    topten_draw(1);
    EXPECT_EQ(count_in_rect(font0_colour, ts_x0, y0 + 40, 16 * 9 - 1, 10), 16 * 80);
    EXPECT_EQ(count_in_rows(font0_colour, y0 + 40, 10), (16 + 8) * 80);
}

}  // namespace
