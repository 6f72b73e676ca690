#include "engine/core/engine.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace hc {
namespace {

/// A fresh folder under the system temporary directory, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hc-log-XXXXXX").string();
        mPath = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The log is process-wide, so every test puts the level and the file back the way it found them.
class LogTest : public ::testing::Test {
protected:
    ~LogTest() override {
        Log::SetLogFile({});
        Log::SetLevel(mSavedLevel);
    }

    TempFolder mFolder;
    LogLevel mSavedLevel = Log::GetLevel();
};

struct ParseCase {
    const char* mText;
    bool mAccepted;
    LogLevel mLevel;
};

class ParseLogLevelTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLogLevelTest, AcceptsOnlyTheLevelNamesAndLeavesTheLevelAloneOtherwise) {
    const ParseCase& c = GetParam();
    // Two starting values, so that neither "left alone" nor "set" can pass by coincidence.
    for (LogLevel start : {LogLevel::Debug, LogLevel::Off}) {
        LogLevel level = start;
        EXPECT_EQ(ParseLogLevel(c.mText, level), c.mAccepted) << '"' << c.mText << '"';
        EXPECT_EQ(level, c.mAccepted ? c.mLevel : start) << '"' << c.mText << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(Log, ParseLogLevelTest,
                         ::testing::ValuesIn(std::vector<ParseCase>{
                             {"debug", true, LogLevel::Debug},
                             {"info", true, LogLevel::Info},
                             {"warning", true, LogLevel::Warning},
                             {"warn", true, LogLevel::Warning},
                             {"error", true, LogLevel::Error},
                             {"off", true, LogLevel::Off},
                             {"", false, LogLevel::Info},
                             {"warnings", false, LogLevel::Info},
                             {"err", false, LogLevel::Info},
                             {"info ", false, LogLevel::Info},
                         }));

TEST_F(LogTest, CaptureSeesLinesBelowTheLevelThatTheFileDoesNot) {
    const auto file = mFolder.Path() / "run.log";
    Log::SetLogFile(file);
    Log::SetLevel(LogLevel::Warning);
    LogCapture capture;

    Log::Write(LogLevel::Debug, "quiet debug");
    Log::Info("quiet info");
    Log::Warning("loud warning");
    Log::Error("loud error");
    Log::Flush();

    EXPECT_EQ(capture.Count(LogLevel::Debug), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Info), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    const std::string written = ReadFile(file);
    EXPECT_EQ(written.find("quiet"), std::string::npos) << written;
    EXPECT_NE(written.find("loud warning"), std::string::npos) << written;
    EXPECT_NE(written.find("loud error"), std::string::npos) << written;
}

TEST_F(LogTest, OffWritesNothingToTheFile) {
    const auto file = mFolder.Path() / "run.log";
    Log::SetLogFile(file);
    Log::SetLevel(LogLevel::Off);
    LogCapture capture;

    Log::Error("even errors");
    Log::Flush();

    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_EQ(ReadFile(file), "");
}

TEST_F(LogTest, LineNamesTheContextObject) {
    const auto file = mFolder.Path() / "run.log";
    Log::SetLogFile(file);
    EngineConfig config;
    config.mDataDirectory = mFolder.Path();
    Engine engine(config);
    SceneObject& crane = engine.CreateObject("Dock Crane");
    LogCapture capture;

    Log::Warning("cable snapped", &crane);
    Log::Info("no object");
    Log::Flush();

    const std::vector<LogRecord> records = capture.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].mMessage, "cable snapped");
    EXPECT_EQ(records[0].mContext, "Dock Crane");
    EXPECT_EQ(records[1].mContext, "");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "cable snapped (context: Dock Crane)"));
    const std::string written = ReadFile(file);
    EXPECT_NE(written.find("cable snapped (context: Dock Crane)"), std::string::npos) << written;
    EXPECT_EQ(written.find("no object (context"), std::string::npos) << written;
}

TEST_F(LogTest, LogFileGetsItsFolderAndKeepsEarlierLines) {
    const auto file = mFolder.Path() / "nested" / "deeper" / "run.log";
    Log::SetLogFile(file);
    Log::Error("first run");
    Log::SetLogFile({});
    Log::SetLogFile(file);
    Log::Error("second run");
    Log::Flush();

    const std::string written = ReadFile(file);
    EXPECT_NE(written.find("first run"), std::string::npos) << written;
    EXPECT_NE(written.find("second run"), std::string::npos) << written;
}

TEST_F(LogTest, ContainsMatchesOnlyTheGivenLevel) {
    LogCapture capture;
    Log::Error("bridge closed");

    EXPECT_TRUE(capture.Contains(LogLevel::Error, "bridge"));
    EXPECT_FALSE(capture.Contains(LogLevel::Warning, "bridge"));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "tunnel"));
}

TEST_F(LogTest, CaptureHoldsOnlyLinesWrittenWhileItExistsAndSinceClear) {
    Log::Info("before");
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("both");
        EXPECT_EQ(inner.Count(LogLevel::Info), 1u);
    }
    Log::Info("outer only");
    EXPECT_EQ(outer.Count(LogLevel::Info), 2u);
    EXPECT_FALSE(outer.Contains(LogLevel::Info, "before"));

    outer.Clear();
    EXPECT_TRUE(outer.Records().empty());
    Log::Info("after clear");
    EXPECT_EQ(outer.Count(LogLevel::Info), 1u);
}

TEST_F(LogTest, LinesFromManyThreadsAllArriveInOrderPerThread) {
    constexpr int kThreads = 8;
    constexpr int kLinesPerThread = 500;
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLinesPerThread; ++i)
                Log::Write(LogLevel::Debug, std::to_string(t) + ":" + std::to_string(i));
        });
    for (std::thread& thread : threads)
        thread.join();

    const std::vector<LogRecord> records = capture.Records();
    ASSERT_EQ(records.size(), static_cast<size_t>(kThreads * kLinesPerThread));
    std::vector<int> next(kThreads, 0);
    for (const LogRecord& record : records) {
        const size_t colon = record.mMessage.find(':');
        ASSERT_NE(colon, std::string::npos) << record.mMessage;
        const int thread = std::stoi(record.mMessage.substr(0, colon));
        EXPECT_EQ(std::stoi(record.mMessage.substr(colon + 1)), next[thread]++) << record.mMessage;
    }
}

TEST_F(LogTest, WritingAtOffIsNotALine) {
    LogCapture capture;
    Log::Write(LogLevel::Off, "nothing");
    EXPECT_TRUE(capture.Records().empty());
}

} // namespace
} // namespace hc
