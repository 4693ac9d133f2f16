/*
 * Checks logging along both of its outputs, the lines captured by the fixture and the log file in
 * the state folder. The tests cover formatting and filtering, switching folders, a file that
 * cannot be opened, and sinks that log or are replaced while other threads are logging. The state
 * folder, level and sink are process-wide settings, so a test that redirects the log file points
 * it back before it ends.
 */
#include <atomic>
#include <filesystem>
#include <memory>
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

// An exception's line carries its type name as well as its message.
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

// Line breaks are written as visible backslash escapes, so the file holds exactly one real
// newline, the one that ends the entry.
TEST_F(LogTest, AMessageWithNewlinesStaysOneLine) {
    Debug::LogError("first\nsecond\r\nthird");
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_EQ(logged()[0].second, "[Error] first\\nsecond\\r\\nthird");
    const auto file = FileIO::ReadAllText(logFile());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(std::count(file->begin(), file->end(), '\n'), 1);
}

// Exception ranks above Error, so it passes a filter set to Error. Dropped lines reach neither the
// capture nor the file.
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
    // Searching from the label onwards tolerates anything written before it, while the newline
    // pins down the end of the line.
    const auto one = text->find("[Info] one\n");
    const auto two = text->find("[Warning] two\n");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(two, std::string::npos);
    EXPECT_LT(one, two);

    // A new state folder gets its own file; the old one keeps what it had.
    TempDir other;
    // The nested folder does not exist yet and has to be created for the log file.
    engine::Storage::ConfigureState(other.str() + "/nested");
    Debug::Log("three");
    EXPECT_NE(FileIO::ReadAllText(other.str() + "/nested/korvel.log")->find("[Info] three"), std::string::npos);
    EXPECT_EQ(FileIO::ReadAllText(logFile())->find("three"), std::string::npos);
    engine::Storage::ConfigureState(state());
}

TEST_F(LogTest, AnUnopenableLogFileWarnsOnceThenStaysQuiet) {
    // A regular file in the middle of the path makes it impossible to create the folder below it.
    ASSERT_TRUE(FileIO::WriteAllText(state() + "/blocked", "a file where the folder should be"));
    engine::Storage::ConfigureState(state() + "/blocked/logs");
    Debug::Log("a");
    Debug::Log("b");
    Debug::Log("c");
    EXPECT_EQ(loggedCount(Debug::Level::Warning, "could not be opened"), 1);
    // All three messages still reach the capture although none can be written to the file.
    EXPECT_EQ(loggedCount(Debug::Level::Info, "[Info] "), 3);
    engine::Storage::ConfigureState(state());
}

// The line logged from inside the sink must not be passed to the sink again; otherwise the calls
// would nest without end.
TEST_F(LogTest, ASinkThatLogsDoesNotRecurse) {
    int calls = 0;
    Debug::SetSink([&](Debug::Level, const std::string&) {
        ++calls;
        Debug::Log("from the sink");
    });
    Debug::Log("outer");
    EXPECT_EQ(calls, 1);
}

// Four threads write 100 lines each. The messages contain no bracket, so 400 newlines and 400
// opening brackets show that no line or label was lost or doubled.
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

// Threads that log call the sink; once SetSink has replaced it and returned, none is inside it or about to enter
// it, so its owner may go (a test's log capture ends while a worker still logs).
TEST_F(LogTest, AReplacedSinkIsNotCalledOnceSetSinkHasReturned) {
    // Counts the loggers now in the sink, and the calls that begin after the owner has been
    // declared gone.
    struct Owner {
        std::atomic<int> inside{0};
        std::atomic<bool> gone{false};
        std::atomic<int> late{0};
    };
    std::atomic<bool> stop{false};
    std::vector<std::thread> loggers;
    for (int t = 0; t < 3; ++t)
        loggers.emplace_back([&stop] {
            while (!stop) Debug::Log("worker line");
        });
    std::vector<std::shared_ptr<Owner>> owners;
    int stillInside = 0;
    for (int round = 0; round < 500; ++round) {
        auto owner = owners.emplace_back(std::make_shared<Owner>());
        // The sink holds its own reference to the owner, so even a late call touches live memory
        // and is counted instead of crashing.
        Debug::SetSink([owner](Debug::Level, const std::string& line) {
            ++owner->inside;
            if (owner->gone) ++owner->late;
            // A sink that takes a while, as one that copies the line into its owner does.
            volatile std::size_t sum = 0;
            // The volatile sum keeps the loop from being optimised away, which makes it likely
            // that a logger is still inside when the sink is replaced.
            for (int i = 0; i < 2000; ++i) sum = sum + line.size();
            --owner->inside;
        });
        while (owner->inside == 0 && owner->late == 0) std::this_thread::yield();  // a logger is in it
        Debug::SetSink(nullptr);
        // Read straight after SetSink returns and before the owner is marked gone; any logger
        // still inside at this point breaks the guarantee.
        stillInside += owner->inside > 0;
        owner->gone = true;
    }
    stop = true;
    // The loggers must have finished before the late calls are added up, or one could still be
    // counted afterwards.
    for (auto& thread : loggers) thread.join();
    int late = 0;
    for (const auto& owner : owners) late += owner->late;
    EXPECT_EQ(stillInside, 0) << "SetSink returned while a logger was still inside the replaced sink";
    EXPECT_EQ(late, 0) << "a replaced sink was entered after SetSink returned";
}

TEST_F(LogTest, StackTraceListsTheCallingFrames) {
    const std::string trace = Debug::StackTrace();
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(trace.rfind("#0 ", 0), 0u);
    EXPECT_GE(std::count(trace.begin(), trace.end(), '\n'), 3);
}

}  // namespace
}  // namespace korvel::test
