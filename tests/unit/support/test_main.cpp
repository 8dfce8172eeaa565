// Test entry: every test runs with HOME in a fresh temporary directory and SDL's dummy drivers.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "support/test_home.h"

namespace {

class FreshHome : public testing::EmptyTestEventListener {
    std::string dir_;
    void OnTestStart(const testing::TestInfo &) override { dir_ = test_home_reset(); }
    void OnTestEnd(const testing::TestInfo &) override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
};

}  // namespace

int main(int argc, char **argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    return RUN_ALL_TESTS();
}
