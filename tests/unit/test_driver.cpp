// The program from start-up to hand-over: exit statuses and messages, with a tiny data set on disk.
#include <gtest/gtest.h>
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "app/app.h"
#include "app/rcinstalled.h"
#include "replay/replay.h"
#include "support/replay_turns.h"
#include "support/target_command.h"
#include "support/test_home.h"
#include "support/tiny_dataset.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;  // exit status, or -1 when the run had to be killed
    std::string out, err;
};

void write_bytes(const std::string &path, const std::vector<uint8_t> &data) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char *>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// While the program runs, asks it to quit every 20 ms once its display is up: each screen it passes
// through (intro, menu, game) ends on the next request.
void keep_asking_to_quit() {
    std::thread([] {
        for (;;) {
            if (SDL_WasInit(SDL_INIT_VIDEO)) {
                SDL_Event e{};
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
            }
            usleep(20000);
        }
    }).detach();
}

class Driver : public testing::Test {
protected:
    std::string root, work, data, home;
    std::map<std::string, std::string> env;

    void SetUp() override {
        char tmpl[] = "/tmp/gf-driver-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        work = root + "/work";
        data = root + "/data";
        home = test_home();
        fs::create_directories(work);
        fs::create_directories(data + "/tiny");
        env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    void write_rc(const std::string &usr_cfg = "~/.glyphfall/glyphfall.cfg") {
        std::ofstream rc(work + "/glyphfall.rc");
        rc << root << "/sys.cfg\n" << usr_cfg << "\n" << data << "\n~/.glyphfall/glyphfall.scores\ntiny\n";
    }
    void write_data(const tinydata::Spec &spec = tinydata::Spec()) { ASSERT_TRUE(tinydata::write(data + "/tiny", spec)); }
    // A run-control file for the build's own data set "gf320", which the kept recordings were made on.
    void write_gf320_rc() {
        std::ofstream rc(work + "/glyphfall.rc");
        rc << root << "/sys.cfg\n~/.glyphfall/glyphfall.cfg\n" << GF_DATA_DIR << "\n~/.glyphfall/glyphfall.scores\ngf320\n";
    }

    // Runs body in a child process in the working directory, with its output captured.
    Outcome run(const std::function<int()> &body) {
        const std::string out = root + "/stdout", err = root + "/stderr";
        fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(work.c_str()) != 0) _exit(120);
            for (const auto &kv : env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
            const int status = body();
            fflush(nullptr);
            _exit(status & 255);
        }
        Outcome r;
        // No time limit of its own: a program that never ends is stopped by the test's limit.
        int wstatus = 0;
        while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }

    // The game binary itself.
    Outcome run_binary(const std::vector<std::string> &args) {
        return run([&] {
            std::vector<std::string> words = target_command::argv_for(GF_GAME_BINARY);
            words.insert(words.end(), args.begin(), args.end());
            std::vector<char *> argv;
            for (auto &w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            return 121;
        });
    }

    // The program's driver in a child of this test, which keeps asking it to quit.
    Outcome run_to_the_end(const std::vector<std::string> &args = {}) {
        return run([&] {
            std::vector<char *> argv = {const_cast<char *>("glyphfall")};
            for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            keep_asking_to_quit();
            return glyphfall_main(static_cast<int>(argv.size()) - 1, argv.data());
        });
    }

    std::string saved_config() { return slurp(home + "/.glyphfall/glyphfall.cfg"); }
};

const char *const WELCOME = "Welcome to Glyph Fall!\n";
const char *const DEFAULTS = "No config file found, assuming defaults.\n";

TEST_F(Driver, WithoutARunControlFileTheProgramEndsWithStatus1) {
    if (access(rc_installed_file, F_OK) == 0) GTEST_SKIP() << "the game is installed here: " << rc_installed_file;
    write_data();
    const Outcome r = run_binary({});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("glyphfall: no run-control file: tried ./glyphfall.rc, " + home +
                         "/.glyphfall/glyphfall.rc, "),
              std::string::npos)
        << r.err;
}

TEST_F(Driver, ARefusedCommandLineEndsWithStatus255) {
    write_rc();
    write_data();
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"+x"}, {"+p", "3"}, {"+d"}, {"+l", "0"}}) {
        SCOPED_TRACE(args[0]);
        const Outcome r = run_binary(args);
        EXPECT_EQ(r.status, 255);
        // The welcome and the defaults come first: the settings are read before the command line.
        EXPECT_EQ(r.out, WELCOME);
        EXPECT_EQ(r.err.rfind(DEFAULTS, 0), 0u) << r.err;
        EXPECT_GT(r.err.size(), strlen(DEFAULTS)) << "the refusal names its reason";
    }
}

TEST_F(Driver, AMissingDataSetDescriptionEndsWithStatus255) {
    write_rc();
    const Outcome r = run_binary({});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("glyphfall: cannot open dataset.cfg in data dir\n"), std::string::npos) << r.err;
}

TEST_F(Driver, ABlockSetBeyondTheDataSetEndsWithStatus1) {
    write_rc();
    write_data();
    for (const char *setno : {"2", "3", "50"}) {
        const Outcome r = run_binary({"+b", setno});
        EXPECT_EQ(r.status, 1) << setno;
        EXPECT_EQ(r.err, std::string(DEFAULTS) + "Wrong blockset # (must be 0-1)\n") << setno;
    }
}

// The player's own file is mended instead: the game starts with block set 0 and the player's other
// settings, and the mended file is saved at the end.
TEST_F(Driver, ABlockSetOrKeyOfTheConfigurationThatCannotBeFallsBackWithALineNamingTheFile) {
    write_rc();
    write_data();
    fs::create_directories(home + "/.glyphfall");
    const std::string cfg = home + "/.glyphfall/glyphfall.cfg";
    std::ofstream(cfg) << "0 2 1\n6\n1\n7\n1\n0\n276 -2 303 273 274\n97 100 113 119 4000\n0 0\n";
    const Outcome r = run_to_the_end();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "glyphfall: " + cfg + ": key code -2 for player 1's right is impossible, using the default (275)\n" +
                         "glyphfall: " + cfg + ": key code 4000 for player 2's cycle down is impossible, using the default (115)\n" +
                         "glyphfall: " + cfg + ": block set 7 does not exist (this data set has 0-1), using block set 0\n");
    EXPECT_EQ(saved_config().rfind("0 2 1\n6\n1\n0\n1\n0\n276 275 303 273 274\n97 100 113 119 115\n", 0), 0u)
        << saved_config();
    // The command line's block set is refused as before, whatever the file holds.
    const Outcome given = run_binary({"+b", "7"});
    EXPECT_EQ(given.status, 1);
    EXPECT_NE(given.err.find("Wrong blockset # (must be 0-1)\n"), std::string::npos) << given.err;
}

// The first n bytes of a picture of the usual tiny data set.
std::string picture_head(const char *name, size_t n) {
    char tmpl[] = "/tmp/gf-picture-XXXXXX";
    if (!mkdtemp(tmpl)) return "";
    tinydata::write(tmpl);
    const std::string whole = slurp(std::string(tmpl) + "/" + name);
    fs::remove_all(tmpl);
    return whole.substr(0, n);
}

std::string junk(size_t n) {
    std::string s;
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < n; i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s += static_cast<char>(x);
    }
    return s;
}

TEST_F(Driver, DataThatCannotBeLoadedEndsWithStatus1) {
    struct Case {
        const char *name;
        std::function<void(tinydata::Spec &)> change;
        const char *message;
        const char *replaced = nullptr;  // a file written over the usual one
        std::string bytes = "";
    };
    const auto none = [](tinydata::Spec &) {};
    const Case cases[] = {
        {"a picture", [](tinydata::Spec &s) { s.missing = {"logo.pcx"}; }, "glyphfall: logo.pcx is missing\n"},
        {"a particle frame", [](tinydata::Spec &s) { s.missing = {"pa1.pcx"}; }, "glyphfall: pa1.pcx is missing\n"},
        {"an empty menu picture", none, "glyphfall: menu.pcx is empty\n", "menu.pcx", ""},
        {"a truncated title picture", none, "glyphfall: logo.pcx is truncated or not an 8-bit PCX picture\n",
         "logo.pcx", picture_head("logo.pcx", 200)},
        {"a game screen cut in its header", none, "glyphfall: g1p.pcx is truncated or not an 8-bit PCX picture\n",
         "g1p.pcx", picture_head("g1p.pcx", 40)},
        {"a random game screen", none, "glyphfall: g1p.pcx is truncated or not an 8-bit PCX picture\n", "g1p.pcx",
         junk(3000)},
        {"a random particle frame", none, "glyphfall: pa0.pcx is truncated or not an 8-bit PCX picture\n",
         "pa0.pcx", junk(200)},
        {"an empty particle frame", none, "glyphfall: pa1.pcx is empty\n", "pa1.pcx", ""},
        {"more block sets declared than exist",
         [](tinydata::Spec &s) { s.text["dataset.cfg"] = tinydata::dataset_cfg(3, 2); },
         "glyphfall: dataset.cfg declares 3 block sets, but the data set has no s02p1.pcx\n"},
        {"a block set text", [](tinydata::Spec &s) { s.missing = {"s01p2.txt"}; },
         "glyphfall: cannot open s01p2.txt in data dir\n"},
        {"a block set without frames", [](tinydata::Spec &s) { s.text["s00p1.txt"] = "0\n"; },
         "glyphfall: s00p1.txt gives 0 frames, a block needs at least 1\n"},
        {"a block frame that lasts for ever", [](tinydata::Spec &s) { s.text["s01p3.txt"] = "1\ninf\n"; },
         "glyphfall: s01p3.txt gives frame 0 the time inf, it must be a finite non-negative number\n"},
        {"a block frame time that is not a number", [](tinydata::Spec &s) { s.text["s00p2.txt"] = "3 0.1 nan 0.1\n"; },
         "glyphfall: s00p2.txt gives frame 1 the time nan, it must be a finite non-negative number\n"},
        {"a block frame of negative time", [](tinydata::Spec &s) { s.text["s00p1.txt"] = "1 -0.5\n"; },
         "glyphfall: s00p1.txt gives frame 0 the time -0.5, it must be a finite non-negative number\n"},
        {"a game screen too small", [](tinydata::Spec &s) { s.size["g1p.pcx"] = {64, 72}; },
         "glyphfall: g1p.pcx is 64x72 pixels, the screen needs 80x72\n"},
    };
    write_rc();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data + "/tiny");
        fs::create_directories(data + "/tiny");
        tinydata::Spec spec;
        c.change(spec);
        write_data(spec);
        if (c.replaced) std::ofstream(data + "/tiny/" + c.replaced, std::ios::binary) << c.bytes;
        const Outcome r = run_binary({});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string(DEFAULTS) + c.message);
    }
}

// A first run: the welcome, the defaults, the intro, the menu, and the settings saved at the end.
TEST_F(Driver, AFreshStartRunsToTheEndAndSavesTheDefaults) {
    write_rc();
    write_data();
    const Outcome r = run_to_the_end();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(WELCOME, 0), 0u) << r.out;
    EXPECT_EQ(r.err, DEFAULTS);
    const std::string cfg = saved_config();
    EXPECT_EQ(cfg.rfind("0 2 1\n5\n1\n0\n1\n0\n276 275 303 273 274\n97 100 113 119 115\n", 0), 0u) << cfg;
}

TEST_F(Driver, SettingsComeFromTheUserFileAndTheCommandLineAndAreSaved) {
    write_rc();
    write_data();
    fs::create_directories(home + "/.glyphfall");
    std::ofstream(home + "/.glyphfall/glyphfall.cfg")
        << "0 2 1\n6\n3\n1\n0\n0\n1 2 3 4 5\n6 7 8 9 10\n0 0\n";
    const Outcome r = run_to_the_end({"+l", "4"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find(WELCOME), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(saved_config().rfind("0 2 1\n6\n4\n1\n0\n0\n1 2 3 4 5\n6 7 8 9 10\n", 0), 0u) << saved_config();
}

// The nine-line file says whether the window is enlarged and the settings file by how much; the
// scale in use at the end goes back to the settings file, and the other lines there stay.
TEST_F(Driver, WindowScaleComesFromBothFilesAndIsKept) {
    const struct {
        const char *name;
        const char *doubled;     // the configuration's last value
        const char *settings;    // the settings file before the run; null: none
        const char *want;        // the settings file after it
    } cases[] = {
        {"4x kept", "1", "other 7\nwindow_scale 4\n", "other 7\nwindow_scale 4\n"},
        {"double size without a scale is 2x", "1", nullptr, "window_scale 2\n"},
        {"double size off wins over the scale", "0", "window_scale 3\n", "window_scale 1\n"},
        {"a broken scale is 2x", "1", "window_scale 9\n", "window_scale 2\n"},
        {"a plain window writes nothing new", "0", "other 1\n", "other 1\n"},
    };
    write_rc();
    write_data();
    const std::string dir = home + "/.glyphfall", settings = dir + "/glyphfall.settings";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(dir);
        std::ofstream(dir + "/glyphfall.cfg") << "0 2 1\n6\n3\n1\n0\n0\n1 2 3 4 5\n6 7 8 9 10\n0 " << c.doubled << "\n";
        fs::remove(settings);
        if (c.settings) std::ofstream(settings) << c.settings;
        const Outcome r = run_to_the_end();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(slurp(settings), c.want);
        EXPECT_NE(saved_config().find("\n0 " + std::string(c.doubled) + "\n"), std::string::npos) << saved_config();
    }
}

TEST_F(Driver, WithoutAUserFileTheSystemFileIsUsed) {
    write_rc();
    write_data();
    std::ofstream(root + "/sys.cfg") << "0 2 1 4 2 1 1 0 11 12 13 14 15 16 17 18 19 20 0 0";
    const Outcome r = run_to_the_end();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(WELCOME, 0), 0u);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(saved_config().rfind("0 2 1\n4\n2\n1\n1\n0\n11 12 13 14 15\n16 17 18 19 20\n", 0), 0u)
        << saved_config();
}

TEST_F(Driver, AUserFileThatCannotBeWrittenIsReportedAndTheProgramStillEnds) {
    std::ofstream(root + "/plainfile") << "not a directory";
    const std::string cfg = root + "/plainfile/glyphfall.cfg";
    write_rc(cfg);
    write_data();
    const Outcome r = run_to_the_end();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, std::string(DEFAULTS) + "glyphfall error: cannot write user config file '" + cfg + "': Not a directory\n");
}

TEST_F(Driver, WithoutSoundTheProgramGoesOnSilently) {
    write_rc();
    write_data();
    env["SDL_AUDIODRIVER"] = "no-such-driver";
    const Outcome r = run_to_the_end();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("sound could not be initialised.\n"), std::string::npos) << r.err;
    EXPECT_FALSE(saved_config().empty());  // it went on to the end
}

TEST_F(Driver, AnImmediateGameEndsOnTheQuitRequest) {
    write_rc();
    write_data();
    for (const char *n : {"1", "2"}) {
        const Outcome r = run_to_the_end({"+p", n});
        EXPECT_EQ(r.status, 0) << n;
        EXPECT_EQ(r.err.find("glyphfall"), std::string::npos) << r.err;
    }
}

// Games recorded by earlier builds of the game, kept as they were written, still verify turn by turn.
TEST_F(Driver, RecordingsOfEarlierBuildsStillVerify) {
    struct Case {
        const char *file, *out;
    };
    const Case cases[] = {
        {"replay_v1_one_player.gfr", "player 1: score 3000, level 1 (recorded: score 3000, level 1)\n"},
        {"replay_v1_two_players.gfr",
         "player 1: score 0, level 1 (recorded: score 0, level 1)\n"
         "player 2: score 0, level 1 (recorded: score 0, level 1)\n"},
    };
    write_gf320_rc();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome r = run_binary({"+verify", std::string(GF_SOURCE_DIR) + "/tests/fixtures/" + c.file});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    }
}

// A recording of this data set cut just after a turn that checked the state, that last check then
// changed: +verify says at which turn the game went another way and ends with status 1. Unchanged,
// the cut recording verifies.
TEST_F(Driver, VerifyFailsOnADifferenceAtTheLastTurn) {
    write_gf320_rc();
    Replay r;
    ASSERT_EQ(replay_load_report((std::string(GF_SOURCE_DIR) + "/tests/fixtures/replay_v1_one_player.gfr").c_str(), &r), 1);
    std::vector<ReplayTurn> turns = decoded_turns(r);
    auto check_of = [](ReplayTurn &t) -> ReplayEvent * {
        for (ReplayEvent &e : t.events)
            if (e.kind == rev_check) return &e;
        return nullptr;
    };
    while (!turns.empty() && !check_of(turns.back())) turns.pop_back();
    ASSERT_GT(turns.size(), 10u);
    const std::string cut = work + "/cut.gfr";

    ReplayResult result = r.result;  // the score and level at the cut, as the verification finds them
    write_bytes(cut, encode_turns(r.header, turns, result));
    Outcome o = run_binary({"+verify", cut});
    const size_t said = o.out.find("player 1: ");
    ASSERT_NE(said, std::string::npos) << o.out;
    ASSERT_EQ(sscanf(o.out.c_str() + said, "player 1: score %d, level %d", &result.score[0], &result.level[0]), 2);
    write_bytes(cut, encode_turns(r.header, turns, result));
    o = run_binary({"+verify", cut});
    ASSERT_EQ(o.status, 0) << o.err;

    check_of(turns.back())->value ^= 1;
    write_bytes(cut, encode_turns(r.header, turns, result));
    o = run_binary({"+verify", cut});
    EXPECT_EQ(o.status, 1);
    const std::string n = std::to_string(turns.size());
    EXPECT_NE(o.err.find("glyphfall: replay '" + cut + "' differs from the recording at turn " + n + " of " + n + "\n"),
              std::string::npos)
        << o.err;
}

}  // namespace
