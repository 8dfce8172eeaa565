// The readers of the player's files and of the data set take only regular files (or links to them):
// a FIFO, a device or a directory in a file's place is refused at once, never waited on.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include "app/app.h"
#include "replay/replay.h"
#include "menus/menus.h"
#include "support/test_home.h"
#include "util/global.h"
#include "util/settings_file.h"

namespace {

void write_text(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

// What stands where a reader looks for its file. A FIFO with no writer would block a plain open for
// good; a FIFO that the test itself holds open for writing would block the first read instead.
enum class Kind { fifo, fifo_with_writer, directory, device_link, fifo_link };

struct Planted {
    int writer = -1;
    ~Planted() {
        if (writer >= 0) close(writer);
    }
};

void plant(Kind kind, const std::string &path, Planted *p) {
    switch (kind) {
    case Kind::fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case Kind::fifo_with_writer:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        p->writer = open(path.c_str(), O_RDWR | O_CLOEXEC);  // a FIFO open for reading and writing never waits
        ASSERT_GE(p->writer, 0);
        break;
    case Kind::directory: ASSERT_EQ(mkdir(path.c_str(), 0755), 0); break;
    case Kind::device_link: ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); break;
    case Kind::fifo_link:
        ASSERT_EQ(mkfifo((path + ".real").c_str(), 0644), 0);
        ASSERT_EQ(symlink((path + ".real").c_str(), path.c_str()), 0);
        break;
    }
}

const char *kind_name(Kind k) {
    switch (k) {
    case Kind::fifo: return "FIFO";
    case Kind::fifo_with_writer: return "FIFO held open by a writer";
    case Kind::directory: return "directory";
    case Kind::device_link: return "link to /dev/zero";
    case Kind::fifo_link: return "link to a FIFO";
    }
    return "?";
}

// A reader of one of the game's files: `good` is a content it accepts, `read` reads the file at path
// and says whether the content got through (false: treated as missing or damaged).
struct Reader {
    const char *name;
    const char *file;  // under HOME
    std::string good;
    std::function<bool(const std::string &path)> read;
    bool says_why_itself;  // prints its own line naming the file instead of the common one
};

std::vector<Reader> readers() {
    return {
        {"run-control file", "glyphfall.rc", "/sys.cfg\n/usr.cfg\n/data\n/scores\nset\n",
         [](const std::string &path) { return rc_load(path.c_str()) == 1; }, false},
        {"configuration", "glyphfall.cfg", "0\n2\n1\n6\n",
         [](const std::string &path) { return config_load(path.c_str()) == 1; }, false},
        {"settings file", "glyphfall.settings", "sound_volume 3\n",
         [](const std::string &path) {
             settings_file_load(path.c_str());
             const bool got = settings_file_get_int("sound_volume", -1, 0, 9) == 3;
             settings_file_load(nullptr);
             return got;
         },
         false},
        {"high scores", "glyphfall.scores", "ann\n777\n",
         [](const std::string &path) {
             topscores_default();
             free(topten_file);  // the run-control reader's, read before
             topten_file = strdup(path.c_str());
             topten_load();
             free(topten_file);
             topten_file = nullptr;
             return strcmp(topscore[0].name, "ann") == 0 && topscore[0].score == 777;
         },
         false},
        {"replay", "20261218-100001-01.gfr", "",
         [](const std::string &path) {
             Replay r;
             return replay_load_report(path.c_str(), &r) == 1;
         },
         true},
    };
}

TEST(FileKinds, EveryPlayerFileReaderRefusesAnythingButARegularFileInOneLine) {
    for (const Reader &r : readers()) {
        for (Kind kind : {Kind::fifo, Kind::fifo_with_writer, Kind::directory, Kind::device_link, Kind::fifo_link}) {
            SCOPED_TRACE(std::string(r.name) + " as a " + kind_name(kind));
            const std::string path = test_home_reset() + "/" + r.file;
            Planted planted;
            plant(kind, path, &planted);
            testing::internal::CaptureStderr();
            const bool got = r.read(path);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(got);
            const std::string want = r.says_why_itself ? "glyphfall: replay '" + path + "': not a regular file\n"
                                                       : "glyphfall: " + path + " is not a regular file\n";
            EXPECT_EQ(err, want);
        }
    }
}

TEST(FileKinds, LinksToRegularFilesKeepWorking) {
    for (const Reader &r : readers()) {
        if (r.good.empty()) continue;  // the replays' own tests read linked files
        SCOPED_TRACE(r.name);
        const std::string home = test_home_reset();
        write_text(home + "/real", r.good);
        const std::string path = home + "/" + r.file;
        ASSERT_EQ(symlink((home + "/real").c_str(), path.c_str()), 0);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(r.read(path));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

// The data set's files: a picture, a description, a sound, all through the same two readers.
class DataSetFiles : public testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = test_home() + "/data";
        mkdir(dir.c_str(), 0755);
        mkdir((dir + "/set").c_str(), 0755);
        datadir = dir.data();
        strcpy(dataset, "set");
    }
    void TearDown() override {
        datadir = nullptr;
        strcpy(dataset, "gf320");
    }
};

TEST_F(DataSetFiles, OpenAndLoadRefuseAnythingButARegularFileInOneLine) {
    for (Kind kind : {Kind::fifo, Kind::fifo_with_writer, Kind::directory, Kind::device_link, Kind::fifo_link}) {
        SCOPED_TRACE(kind_name(kind));
        SetUp();
        const std::string name = std::string("k") + std::to_string(static_cast<int>(kind));
        const std::string path = dir + "/set/" + name;
        Planted planted;
        plant(kind, path, &planted);
        const std::string want = "glyphfall: " + path + " is not a regular file\n";

        testing::internal::CaptureStderr();
        EXPECT_EQ(file_open(name.c_str(), "rb"), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), want);

        fload_len = -7;
        testing::internal::CaptureStderr();
        EXPECT_EQ(file_load(name.c_str()), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), want);
        EXPECT_EQ(fload_len, -7);
    }
}

TEST_F(DataSetFiles, LinkedFilesAreReadWhole) {
    write_text(dir + "/real.txt", "12 frames\n");
    ASSERT_EQ(symlink((dir + "/real.txt").c_str(), (dir + "/set/s00p1.txt").c_str()), 0);
    FILE *f = file_open("s00p1.txt", "rt");
    ASSERT_NE(f, nullptr);
    char line[32] = {};
    EXPECT_NE(fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "12 frames\n");
    fclose(f);
    unsigned char *buf = file_load("s00p1.txt");
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(fload_len, 10);
    EXPECT_EQ(memcmp(buf, "12 frames\n", 10), 0);
    free(buf);
}

}  // namespace
