#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "tests/engine/storage/StorageFixture.h"

namespace korvel::test {
namespace {

using engine::Debug;
using engine::FileIO;
namespace fs = std::filesystem;

class LogTest : public StorageFixture {
protected:
    std::string logFile() const { return (fs::path(state()) / "korvel.log").string(); }
};

TEST_F(LogTest, EachLevelIsOneLabelledLine) {
    Debug::Log("hello");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    Debug::LogException(std::runtime_error("thrown"));
    const auto lines = logged();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::make_pair(Debug::Level::Info, std::string("[Info] hello")));
    EXPECT_EQ(lines[1], std::make_pair(Debug::Level::Warning, std::string("[Warning] careful")));
    EXPECT_EQ(lines[2], std::make_pair(Debug::Level::Error, std::string("[Error] broken")));
    EXPECT_EQ(lines[3], std::make_pair(Debug::Level::Exception, std::string("[Exception] std::runtime_error: thrown")));
}

TEST_F(LogTest, AMessageWithNewlinesStaysOneLine) {
    Debug::LogError("first\nsecond\r\nthird");
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_EQ(logged()[0].second, "[Error] first\\nsecond\\r\\nthird");
    const auto file = FileIO::ReadAllText(logFile());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(std::count(file->begin(), file->end(), '\n'), 1);
}

TEST_F(LogTest, TheLevelFilterDropsLowerLevels) {
    Debug::SetLevel(Debug::Level::Error);
    Debug::Log("dropped");
    Debug::LogWarning("dropped");
    Debug::LogError("kept");
    Debug::LogException(std::logic_error("kept too"));
    ASSERT_EQ(logged().size(), 2u);
    EXPECT_EQ(logged()[0].first, Debug::Level::Error);
    EXPECT_EQ(logged()[1].first, Debug::Level::Exception);
    EXPECT_EQ(FileIO::ReadAllText(logFile())->find("dropped"), std::string::npos);
}

TEST_F(LogTest, LinesAreAppendedToTheLogFileOfTheStateFolder) {
    Debug::Log("one");
    Debug::LogWarning("two");
    const auto text = FileIO::ReadAllText(logFile());
    ASSERT_TRUE(text.has_value());
    const auto one = text->find("[Info] one\n");
    const auto two = text->find("[Warning] two\n");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(two, std::string::npos);
    EXPECT_LT(one, two);

    // A new state folder gets its own file; the old one keeps what it had.
    TempDir other;
    engine::Storage::ConfigureState(other.str() + "/nested");
    Debug::Log("three");
    EXPECT_NE(FileIO::ReadAllText(other.str() + "/nested/korvel.log")->find("[Info] three"), std::string::npos);
    EXPECT_EQ(FileIO::ReadAllText(logFile())->find("three"), std::string::npos);
    engine::Storage::ConfigureState(state());
}

TEST_F(LogTest, AnUnopenableLogFileWarnsOnceThenStaysQuiet) {
    ASSERT_TRUE(FileIO::WriteAllText(state() + "/blocked", "a file where the folder should be"));
    engine::Storage::ConfigureState(state() + "/blocked/logs");
    Debug::Log("a");
    Debug::Log("b");
    Debug::Log("c");
    EXPECT_EQ(loggedCount(Debug::Level::Warning, "could not be opened"), 1);
    EXPECT_EQ(loggedCount(Debug::Level::Info, "[Info] "), 3);
    engine::Storage::ConfigureState(state());
}

TEST_F(LogTest, ASinkThatLogsDoesNotRecurse) {
    int calls = 0;
    Debug::SetSink([&](Debug::Level, const std::string&) {
        ++calls;
        Debug::Log("from the sink");
    });
    Debug::Log("outer");
    EXPECT_EQ(calls, 1);
}

TEST_F(LogTest, ConcurrentLinesAreWrittenWhole) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) Debug::Log("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(logged().size(), 400u);
    const auto text = *FileIO::ReadAllText(logFile());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 400);
    EXPECT_EQ(std::count(text.begin(), text.end(), '['), 400);
}

TEST_F(LogTest, StackTraceListsTheCallingFrames) {
    const std::string trace = Debug::StackTrace();
    EXPECT_EQ(trace.rfind("#0 ", 0), 0u);
    EXPECT_GE(std::count(trace.begin(), trace.end(), '\n'), 3);
}

}  // namespace
}  // namespace korvel::test
