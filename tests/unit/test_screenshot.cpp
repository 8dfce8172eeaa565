// Screenshots: where the file goes, what is printed, and the picture written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "app/app.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "support/test_home.h"

namespace {

// Output of a shell command, trailing new line removed.
std::string shell(const std::string &cmd) {
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Points the game's global screen size, picture and palette at buffers the fixture owns, and runs
// in the test home so that a shot saved relative to the working directory lands there too.
class ScreenshotTest : public testing::Test {
protected:
    std::string home, old_cwd;
    std::vector<uint16_t> screen = std::vector<uint16_t>(320 * 240);
    std::vector<unsigned char> pal = std::vector<unsigned char>(768);
    void SetUp() override {
        home = test_home();
        char buf[4096];
        old_cwd = getcwd(buf, sizeof buf) ? buf : ".";
        ASSERT_EQ(chdir(home.c_str()), 0);  // HOME unset saves into the working directory
        scr_x_size = 320;
        scr_y_size = 240;
        vscr = screen.data();
        mypal = pal.data();
    }
    void TearDown() override {
        // The buffers die with the fixture, so the globals must not go on pointing into them.
        vscr = nullptr;
        mypal = nullptr;
        EXPECT_EQ(chdir(old_cwd.c_str()), 0);
    }
    // Takes a screenshot with HOME as given (nullptr: unset); returns what went to stdout, err gets stderr.
    std::string shoot(const char *h, std::string *err) {
        if (h)
            setenv("HOME", h, 1);
        else
            unsetenv("HOME");
        // Both captures have to be ended before the next call can start new ones: stderr is taken
        // first, then stdout by the return.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        make_screenshot();
        *err = testing::internal::GetCapturedStderr();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(ScreenshotTest, FileNameFollowsHome) {
    // The longest HOME accepted has 8192 characters, the slash included. huge has 8193, so it is
    // refused and the working directory is used; limit has exactly 8192 and passes that check,
    // only to fail when the system finds its 8191-letter directory name too long.
    const std::string huge = "/" + std::string(8192, 'h');
    const std::string limit = "/" + std::string(8191, 'h');
    struct Case {
        const char *home;
        std::string out, err;
    } cases[] = {
        {"/x", "Saving screenshot to /x/glyphfall-scr.pcx\n", "glyphfall: cannot save /x/glyphfall-scr.pcx: No such file or directory\n"},
        {"/x/", "Saving screenshot to /x/glyphfall-scr.pcx\n", "glyphfall: cannot save /x/glyphfall-scr.pcx: No such file or directory\n"},
        {nullptr, "Saving screenshot to ./glyphfall-scr.pcx\n", ""},
        {huge.c_str(), "Saving screenshot to ./glyphfall-scr.pcx\n", "HOME length is not sane\n"},
        {limit.c_str(), "Saving screenshot to " + limit + "/glyphfall-scr.pcx\n",
         "glyphfall: cannot save " + limit + "/glyphfall-scr.pcx: File name too long\n"},
    };
    for (const Case &c : cases) {
        std::string err;
        EXPECT_EQ(shoot(c.home, &err), c.out);
        EXPECT_EQ(err, c.err);
    }
}

TEST_F(ScreenshotTest, WritesTheScreenAsA320x240Picture) {
    std::string err;
    shoot(home.c_str(), &err);
    const std::string file = home + "/glyphfall-scr.pcx";
    ASSERT_EQ(access(file.c_str(), F_OK), 0);
    // An outside program reads the picture back; 2>&1 puts its complaint into the failure message
    // if it cannot.
    EXPECT_EQ(shell("identify -format '%w %h' '" + file + "' 2>&1"), "320 240");
}

TEST_F(ScreenshotTest, SecondShotReplacesTheFirst) {
    const std::string colour_at = "convert ./glyphfall-scr.pcx -format '%[pixel:p{200,100}]' info: 2>&1";
    std::string err;
    std::fill(screen.begin(), screen.end(), 0xF800);  // red
    shoot(nullptr, &err);                              // into the working directory
    // Red has the top five bits of 0xF800: 31 * 8 = 248, so full red reads back as 248 and not
    // 255.
    EXPECT_EQ(shell(colour_at), "srgb(248,0,0)");
    std::fill(screen.begin(), screen.end(), 0x001F);  // blue
    shoot(nullptr, &err);
    EXPECT_EQ(shell(colour_at), "srgb(0,0,248)");
    EXPECT_EQ(shell("ls"), "glyphfall-scr.pcx");
}

// A disk that fills up half way through the picture: the previous screenshot stays whole, one line says
// which file and why, and nothing is left behind.
TEST_F(ScreenshotTest, AFailedShotLeavesThePreviousOneAndSaysWhy) {
    const std::string file = home + "/glyphfall-scr.pcx";
    std::string err;
    // Bits 16 to 31 of the product change from one pixel to the next, so run-length packing gains
    // little and the file passes the 8192 bytes asserted below, twice the limit set later.
    for (size_t i = 0; i < screen.size(); i++) screen[i] = (uint16_t)(i * 2654435761u >> 16);  // hard to pack
    shoot(home.c_str(), &err);
    const std::string before = shell("md5sum < '" + file + "'");
    ASSERT_GT(std::stol(shell("stat -c %s '" + file + "'")), 8192);

    std::fill(screen.begin(), screen.end(), 0x07E0);
    rlimit saved{}, small{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ would kill the process by default; ignored, it lets the oversized write fail with
    // EFBIG, whose text is "File too large".
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    small = saved;
    // Only the soft limit drops, so the process may raise it again itself afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string out = shoot(home.c_str(), &err);
    // Restored before the checks, as the limit binds this whole process and the shell commands it
    // starts.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);

    EXPECT_EQ(out, "Saving screenshot to " + file + "\n");
    EXPECT_EQ(err, "glyphfall: cannot save " + file + ": File too large\n");
    EXPECT_EQ(shell("md5sum < '" + file + "'"), before);
    // -A lists dot files too, so a hidden temporary file would show.
    EXPECT_EQ(shell("ls -A"), "glyphfall-scr.pcx");
}

}  // namespace
