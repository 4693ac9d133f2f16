/*
 * Exercises a crash reporter that keeps breadcrumbs, keys and non-fatal messages in memory and
 * appends each report to a text file in the state folder. The tests share one reporter through
 * Shared(), so the fixture empties it before and after each test and points storage at a folder
 * named after the test. Each test feeds the reporter, then checks its in-memory lists or reads the
 * record file back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "platform/vendors/CrashReporterStandIn.h"

namespace {

using platform::vendors::CrashReporterStandIn;

class CrashReporterStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_ = std::filesystem::temp_directory_path() /
                 ("korvel-crash-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name can repeat between runs, because GoogleTest's seed is 0 unless tests are
        // shuffled, so leftovers of an interrupted run go first.
        std::filesystem::remove_all(state_);
        // RecordPath() lies in this folder, so it must be set before a test reports anything.
        engine::Storage::ConfigureState(state_.string());
        // Lines left by an earlier test would upset the exact counts checked below.
        CrashReporterStandIn::Shared().Reset();
    }
    void TearDown() override {
        CrashReporterStandIn::Shared().Reset();
        engine::Storage::ConfigureState("");
        // Deleted last, once storage no longer points here.
        std::filesystem::remove_all(state_);
    }
    std::filesystem::path state_;
};

TEST_F(CrashReporterStandInTest, NonFatalReportIsRecordedInTheStateFolderWithKeysAndBreadcrumbs) {
    auto& reporter = CrashReporterStandIn::Shared();
    reporter.SetCustomKey("sessionId", "S1");
    reporter.SetCustomKey("pid", "P1");
    reporter.Log("Login_refused");
    reporter.RecordNonFatal("room message without a room");

    EXPECT_EQ(reporter.nonFatals(), std::vector<std::string>{"room message without a room"});
    EXPECT_EQ(CrashReporterStandIn::RecordPath(), state_.string() + "/crash_reports.log");
    auto record = engine::FileIO::ReadAllText(CrashReporterStandIn::RecordPath());
    ASSERT_TRUE(record);
    // The match starts at "UTC: ", so whatever stands before it on the line may vary.
    EXPECT_NE(record->find("UTC: room message without a room\n"), std::string::npos) << *record;
    // The two leading spaces and the newline pin down a whole indented line; the order of the keys
    // is left open.
    EXPECT_NE(record->find("  key pid = P1\n"), std::string::npos);
    EXPECT_NE(record->find("  key sessionId = S1\n"), std::string::npos);
    EXPECT_NE(record->find("  log Login_refused\n"), std::string::npos);

    reporter.RecordNonFatal("second");
    record = engine::FileIO::ReadAllText(CrashReporterStandIn::RecordPath());
    EXPECT_NE(record->find("room message without a room"), std::string::npos) << "records are appended";
    EXPECT_NE(record->find("UTC: second\n"), std::string::npos);
}

TEST_F(CrashReporterStandInTest, TheRecordKeepsOneTextALineAndStaysBounded) {
    auto& reporter = CrashReporterStandIn::Shared();
    // The text after the newline has the exact shape of a key line. Written raw, it would read as
    // a real key of the record.
    reporter.Log("Login_refused\n  key pid = forged");
    reporter.RecordNonFatal("room message\r\nwithout a room");
    auto record = engine::FileIO::ReadAllText(CrashReporterStandIn::RecordPath());
    ASSERT_TRUE(record);
    EXPECT_NE(record->find("UTC: room message\\r\\nwithout a room\n"), std::string::npos) << *record;
    EXPECT_NE(record->find("  log Login_refused\\n  key pid = forged\n"), std::string::npos) << *record;
    EXPECT_EQ(record->find("\n  key pid = forged"), std::string::npos) << "no forged key line";

    // Three such messages alone pass the limit: three thirds lose at most 2 bytes to rounding, and
    // the three digits add 3. A file within the limit thus holds at most two whole ones, so eight
    // cannot fit in the current file and the older one.
    const std::string big(CrashReporterStandIn::kMaxRecordBytes / 3, 'x');
    for (int i = 0; i < 8; ++i) reporter.RecordNonFatal(std::to_string(i) + big);
    const std::string older = CrashReporterStandIn::RecordPath() + ".1";
    ASSERT_TRUE(engine::FileIO::Exists(older));
    for (const std::string& path : {CrashReporterStandIn::RecordPath(), older})
        EXPECT_LE(std::filesystem::file_size(path), CrashReporterStandIn::kMaxRecordBytes) << path;
    record = engine::FileIO::ReadAllText(CrashReporterStandIn::RecordPath());
    EXPECT_NE(record->find("UTC: 7x"), std::string::npos) << "the newest record is in the file";
}

TEST_F(CrashReporterStandInTest, KeepsOnlyTheNewestBreadcrumbs) {
    auto& reporter = CrashReporterStandIn::Shared();
    // Logs 0 up to kMaxLines + 9, ten more than fit, so 0 to 9 drop out and "10" becomes the
    // oldest.
    for (std::size_t i = 0; i < CrashReporterStandIn::kMaxLines + 10; ++i) reporter.Log(std::to_string(i));
    const auto lines = reporter.lines();
    // Must stop the test on a mismatch, since front() and back() need a list that is not empty.
    ASSERT_EQ(lines.size(), CrashReporterStandIn::kMaxLines);
    EXPECT_EQ(lines.front(), "10");
    EXPECT_EQ(lines.back(), std::to_string(CrashReporterStandIn::kMaxLines + 9));
}

// Run under the sanitizers: worker threads forward lines, keys and reports while another reads.
TEST_F(CrashReporterStandInTest, CallsFromSeveralThreadsLoseNothing) {
    auto& reporter = CrashReporterStandIn::Shared();
    // Gives 4 * 50 = 200 lines, which must fit in kMaxLines for the count below to hold, and 4 * 5
    // = 20 reports, made at i = 0, 10, 20, 30 and 40.
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it while the threads run.
        threads.emplace_back([&reporter, t] {
            for (int i = 0; i < kEach; ++i) {
                reporter.Log("t" + std::to_string(t));
                reporter.SetCustomKey("k" + std::to_string(t), std::to_string(i));
                if (i % 10 == 0) reporter.RecordNonFatal("t" + std::to_string(t));
            }
        });
    }
    for (int i = 0; i < 100; ++i) (void)reporter.keys();
    // The totals are final only after every writer has ended.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(reporter.lines().size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(reporter.nonFatals().size(), static_cast<std::size_t>(kThreads * kEach / 10));
    // Each thread writes only its own key, so its last value, 49, must remain.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(reporter.keys().at("k" + std::to_string(t)), "49");
}

}  // namespace
