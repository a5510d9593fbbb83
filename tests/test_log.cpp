// The development log: the console gets warnings and errors only, log.txt every line with its
// level, and log.txt rotates past its limit keeping one older file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ef-log-XXXXXX";
        dir_ = mkdtemp(pattern);
        file_ = dir_ / "log.txt";
    }
    void TearDown() override {
        ef::Log::CloseFile();
        fs::remove_all(dir_);
    }
    fs::path dir_, file_;
};

TEST_F(LogTest, TheConsoleShowsWarningsAndErrorsAndTheFileEveryLevel) {
    ef::Log::OpenFile(file_.string());
    ::testing::internal::CaptureStderr();
    ef::Log::Debug("chatter line");
    ef::Log::Info("info line");
    ef::Log::Warning("warning line");
    ef::Log::Error("error line");
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(console, "warning: warning line\nerror: error line\n");
    EXPECT_EQ(ReadFile(file_), "debug: chatter line\ninfo: info line\nwarning: warning line\nerror: error line\n");
}

TEST_F(LogTest, TheFileRotatesPastItsLimitKeepingOneOlderFile) {
    ef::Log::OpenFile(file_.string());
    const std::string line(1000, 'x');
    const std::size_t linesPerFile = ef::Log::MAX_FILE_BYTES / (line.size() + 8) + 2;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < linesPerFile; ++i) ef::Log::Debug(std::to_string(round) + line);
    }
    ef::Log::Debug("last");
    ef::Log::CloseFile();
    EXPECT_LE(fs::file_size(file_), ef::Log::MAX_FILE_BYTES + 2000);
    ASSERT_TRUE(fs::exists(dir_ / "log.txt.1"));
    EXPECT_LE(fs::file_size(dir_ / "log.txt.1"), ef::Log::MAX_FILE_BYTES + 2000);
    EXPECT_FALSE(fs::exists(dir_ / "log.txt.2"));
    EXPECT_NE(ReadFile(file_).find("last"), std::string::npos);
    // The older file is the latest full one, not the first.
    EXPECT_EQ(ReadFile(dir_ / "log.txt.1").find("debug: 0x"), std::string::npos);

    // A log already past the limit rotates when it is opened.
    { std::ofstream(file_, std::ios::app) << std::string(ef::Log::MAX_FILE_BYTES, 'y'); }
    ef::Log::OpenFile(file_.string());
    ef::Log::Debug("fresh");
    ef::Log::CloseFile();
    EXPECT_EQ(ReadFile(file_), "debug: fresh\n");
}

} // namespace
