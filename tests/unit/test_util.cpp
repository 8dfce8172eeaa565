// Verified allocation, data-set paths, whole-file loads and little-endian byte I/O.
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "support/test_home.h"
#include "util/global.h"
#include "util/glibc_rand.h"

#if defined(__SANITIZE_ADDRESS__)
// Let impossible requests come back null, as they do outside the sanitizer, instead of
// ASan reporting them itself. It still prints a warning line of its own before ours.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }
const char *const oom_message = "(^|\n)glyphfall: malloc failed!\n$";
#else
const char *const oom_message = "^glyphfall: malloc failed!\n$";
#endif

namespace {

const char *const long_path_message = "^file_open\\(\\): path length is not sane\n$";

// A data directory under the test's HOME holding data set "set" with a few files.
class DataDir : public testing::Test {
protected:
    std::string root;
    std::string dir_value;
    void SetUp() override {
        root = test_home() + "/data";
        mkdir(root.c_str(), 0755);
        mkdir((root + "/set").c_str(), 0755);
        use_dir(root);
        strcpy(dataset, "set");
        fload_len = -7;
        file_error = 0;
    }
    void TearDown() override {
        datadir = nullptr;
        strcpy(dataset, "gf320");
    }
    void use_dir(const std::string &d) {
        dir_value = d;
        datadir = dir_value.data();
    }
    void write(const std::string &rel, const std::vector<unsigned char> &bytes) {
        FILE *f = fopen((root + "/" + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
};

TEST(Allocation, SucceedsAndZeroFills) {
    auto *p = static_cast<unsigned char *>(calloc_verify(16, 4));
    for (int i = 0; i < 64; i++) ASSERT_EQ(p[i], 0);
    p = static_cast<unsigned char *>(realloc_verify(p, 4096));
    p[4095] = 1;
    free(p);
    void *zero = malloc_verify(0);  // never null, even for nothing
    EXPECT_NE(zero, nullptr);
    free(zero);
}

TEST(AllocationDeathTest, ExhaustionEndsTheProgram) {
    // More than any address space can hold: an object may not exceed PTRDIFF_MAX bytes, so even a
    // 32-bit machine, which could grant half its range, refuses this.
    const size_t huge = (size_t)PTRDIFF_MAX + 1;
    EXPECT_EXIT(malloc_verify(huge), testing::ExitedWithCode(1), oom_message);
    EXPECT_EXIT(calloc_verify(huge, 4), testing::ExitedWithCode(1), oom_message);
    EXPECT_EXIT(realloc_verify(nullptr, huge), testing::ExitedWithCode(1), oom_message);
}

TEST(CatWithSlash, JoinsWithExactlyOneSlash) {
    struct Case {
        const char *dst, *src, *want;
    } cases[] = {
        {"/data", "gf320", "/data/gf320"},
        {"/data/", "gf320", "/data/gf320"},
        {"/", "x", "/x"},
        {"", "gf320", "gf320"},  // an empty directory stays relative
        {"a", "/b", "a//b"},     // only the destination's end is looked at
    };
    for (const Case &c : cases) {
        char buf[64];
        strcpy(buf, c.dst);
        cat_with_slash(buf, c.src);
        EXPECT_STREQ(buf, c.want) << "dst '" << c.dst << "' src '" << c.src << "'";
    }
}

// Unlike cat_with_slash, an empty directory still gets its slash: a HOME set to "" names the root.
TEST(PathJoin, JoinsWithExactlyOneSlashAndAllocatesTheResult) {
    struct Case {
        const char *dir, *name, *want;
    } cases[] = {
        {"/home/ann", ".glyphfall/glyphfall.rc", "/home/ann/.glyphfall/glyphfall.rc"},
        {"/home/ann/", "glyphfall-scr.pcx", "/home/ann/glyphfall-scr.pcx"},
        {"/", "x", "/x"},
        {"", "x", "/x"},
        {".", "glyphfall-scr.pcx", "./glyphfall-scr.pcx"},
    };
    for (const Case &c : cases) {
        char *p = path_join(c.dir, c.name);
        EXPECT_STREQ(p, c.want) << "dir '" << c.dir << "' name '" << c.name << "'";
        free(p);
    }
}

TEST_F(DataDir, OpensTheFileOfTheDataSetWhateverTheSlashes) {
    write("set/menu.pcx", {'o', 'k'});
    for (const char *set : {"set", "set/"}) {
        for (const std::string &dir : {root, root + "/"}) {
            use_dir(dir);
            strcpy(dataset, set);
            FILE *f = file_open("menu.pcx", "rb");
            ASSERT_NE(f, nullptr) << dir << " + " << set;
            EXPECT_EQ(fgetc(f), 'o');
            fclose(f);
        }
    }
}

TEST_F(DataDir, OpenOfAMissingFileIsSilent) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(file_open("absent.pcx", "rb"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(DataDir, EmptyOrUnsetDirectoryMeansRelativeToTheWorkingDirectory) {
    write("set/rel.txt", {'r'});
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    use_dir("");
    FILE *f = file_open("rel.txt", "rb");
    datadir = nullptr;
    FILE *g = file_open("rel.txt", "rb");
    EXPECT_EQ(chdir(cwd), 0);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(fgetc(f), 'r');
    fclose(f);
    fclose(g);
}

TEST_F(DataDir, LoadReadsTheWholeFile) {
    std::vector<unsigned char> bytes(3000);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<unsigned char>(i * 7);
    write("set/blob.bin", bytes);
    unsigned char *buf = file_load("blob.bin");
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(fload_len, 3000);
    EXPECT_EQ(memcmp(buf, bytes.data(), bytes.size()), 0);
    free(buf);
}

TEST_F(DataDir, LoadOfAnEmptyFileGivesAOneByteBuffer) {
    write("set/empty", {});
    unsigned char *buf = file_load("empty");
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(fload_len, 0);
    buf[0] = 1;  // the one byte is there (the sanitized build checks it)
    free(buf);
}

TEST_F(DataDir, LoadOfAMissingFileNamesTheWholePathAndKeepsTheLength) {
    use_dir(root + "/");
    testing::internal::CaptureStderr();
    EXPECT_EQ(file_load("gone.col"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glyphfall/file_load: file " + root + "/set/gone.col not found\n");
    EXPECT_EQ(fload_len, -7);
}

// A pipe cannot be measured nor be waited on: refused in one line naming it, before any read.
TEST_F(DataDir, LoadOfAPipeIsRefusedInOneLine) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string target = "/proc/self/fd/" + std::to_string(fds[1]);
    ASSERT_EQ(symlink(target.c_str(), (root + "/set/pipe").c_str()), 0);
    testing::internal::CaptureStderr();
    unsigned char *buf = file_load("pipe");
    std::string err = testing::internal::GetCapturedStderr();
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(err, "glyphfall: " + root + "/set/pipe is not a regular file\n");
    EXPECT_EQ(fload_len, -7);
}

// The three lengths plus 3 may reach 8192, not more.
TEST_F(DataDir, PathLengthLimit) {
    const size_t fixed = strlen(datadir) + strlen(dataset) + 3;
    std::string fits(8192 - fixed, 'n');
    EXPECT_EQ(file_open(fits.c_str(), "rb"), nullptr);  // accepted; merely absent
    testing::internal::CaptureStderr();
    EXPECT_EQ(file_load(fits.c_str()), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not found"), std::string::npos);
}

TEST_F(DataDir, OverlongPathEndsTheProgramDeathTest) {
    const size_t fixed = strlen(datadir) + strlen(dataset) + 3;
    std::string too_long(8193 - fixed, 'n');
    EXPECT_EXIT(file_open(too_long.c_str(), "rb"), testing::ExitedWithCode(1), long_path_message);
    EXPECT_EXIT(file_load(too_long.c_str()), testing::ExitedWithCode(1), long_path_message);
}

TEST_F(DataDir, LittleEndianReads) {
    write("set/bytes", {0x34, 0x12, 0xff, 0x80, 0x01});
    FILE *f = file_open("bytes", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fget_u16l(f), 0x1234);
    EXPECT_EQ(fget_u8(f), 0xff);
    EXPECT_EQ(file_error, 0);
    EXPECT_EQ(fget_u16l(f), 0x0180);
    EXPECT_EQ(file_error, 0);
    EXPECT_EQ(fget_u8(f), 0);  // past the end: a failed read counts as 0
    EXPECT_EQ(file_error, 1);
    fclose(f);
}

TEST_F(DataDir, ShortSixteenBitReadKeepsTheLowByte) {
    write("set/one", {0x7a});
    FILE *f = file_open("one", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fget_u16l(f), 0x7a);
    EXPECT_EQ(file_error, 1);
    fclose(f);
}

TEST_F(DataDir, LittleEndianWritesAndTheStickyError) {
    FILE *f = file_open("out", "wb");
    ASSERT_NE(f, nullptr);
    fput_u16l(f, 0x12345);
    fput_u8(f, 0x1ff);
    fclose(f);
    EXPECT_EQ(file_error, 0);
    unsigned char *buf = file_load("out");
    ASSERT_NE(buf, nullptr);
    ASSERT_EQ(fload_len, 3);
    EXPECT_EQ(buf[0], 0x45);
    EXPECT_EQ(buf[1], 0x23);
    EXPECT_EQ(buf[2], 0xff);
    free(buf);

    FILE *ro = file_open("out", "rb");
    ASSERT_NE(ro, nullptr);
    fput_u8(ro, 1);  // writing a read-only stream fails
    EXPECT_EQ(file_error, 1);
    EXPECT_EQ(fget_u8(ro), 0x45);  // a later good read leaves the flag set
    EXPECT_EQ(file_error, 1);
    fclose(ro);
}

}  // namespace

// The web build draws its random numbers from glibc_rand: a replay plays the same game there only
// if it gives what this machine's C library gives, from every kind of seed.
TEST(GlibcRand, GivesTheCLibrarysSequence) {
    for (unsigned seed : {0u, 1u, 42u, 1766059140u, 2147483647u, 2147483648u, 4294967295u}) {
        srand(seed);
        glibc_srand(seed);
        for (int i = 0; i < 1000; i++) ASSERT_EQ(glibc_rand(), rand()) << "seed " << seed << ", draw " << i;
    }
}
