/*
 * Checks the static logger by the lines it leaves in the captured engine log, and its crash
 * forwarding by what the shared crash reporter has recorded. Both keep their state for the whole
 * process, so the fixture resets them around each test, which then starts with an unconfigured
 * logger and forwarding off. A log call has to pass the threshold to be written, while breadcrumbs
 * and exceptions depend on the separate forwarding switch.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/base/CrashlyticsUtils.h"
#include "sdk/base/QZLogger.h"
#include "tests/sdk/base/LogCapture.h"

namespace {

class QZLoggerTest : public ::testing::Test {
protected:
    // There is no Init here on purpose of the tests: one of them needs the logger in its
    // unconfigured state, and the others choose their own threshold.
    void SetUp() override {
        QZLogger::ResetForTests();
        platform::vendors::CrashReporterStandIn::Shared().Reset();
    }
    void TearDown() override {
        QZLogger::ResetForTests();
        platform::vendors::CrashReporterStandIn::Shared().Reset();
    }
};

TEST_F(QZLoggerTest, ThresholdDecidesWhichSeveritiesAreWritten) {
    struct Case {
        int threshold;
        std::vector<bool> written;  // debug, info, warn, error, fatal
    };
    // The threshold is the lowest severity still written, counted from debug at 0 to fatal at 4.
    // So 2 drops debug and info, and 5 lies above fatal and silences everything.
    for (const Case& c : {Case{0, {true, true, true, true, true}}, Case{2, {false, false, true, true, true}},
                          Case{4, {false, false, false, false, true}}, Case{5, {false, false, false, false, false}}}) {
        SCOPED_TRACE(c.threshold);
        // A new capture for each round keeps the lines of an earlier threshold from satisfying the
        // checks.
        korvel::test::LogCapture log;
        QZLogger::Init(c.threshold);
        QZLogger::debug("M", "d");
        QZLogger::info("M", "i");
        QZLogger::warn("M", "w");
        QZLogger::error("M", "e");
        QZLogger::fatal("M", "f");
        EXPECT_EQ(log.Contains("[DEBUG]: [QZSDK/M]: d"), c.written[0]);
        EXPECT_EQ(log.Contains("[INFO]: [QZSDK/M]: i"), c.written[1]);
        EXPECT_EQ(log.Contains("[WARN]: [QZSDK/M]: w"), c.written[2]);
        EXPECT_EQ(log.Contains("[ERROR]: [QZSDK/M]: e"), c.written[3]);
        EXPECT_EQ(log.Contains("[FATAL]: [QZSDK/M]: f"), c.written[4]);
    }
}

TEST_F(QZLoggerTest, StartLineNamesTheLevelOrItsNumber) {
    korvel::test::LogCapture log;
    // Init takes a level or a plain number. No level is named for 5, so its digits are printed,
    // and the start line appears even though that threshold silences all messages.
    QZLogger::Init(QZLogger::Level::Warn);
    QZLogger::Init(5);
    EXPECT_TRUE(log.Contains("[QZSDK]: All logs with criticality \"Warn\" and above will be recorded"));
    EXPECT_TRUE(log.Contains("[QZSDK]: All logs with criticality \"5\" and above will be recorded"));
}

TEST_F(QZLoggerTest, NullMessageWritesNothingAndUnconfiguredLoggerWritesTheBareMessage) {
    {
        // The inner block ends this capture before the next one is made, as its destructor clears
        // the engine log's sink.
        korvel::test::LogCapture log;
        QZLogger::error("Utility", "error in Deleting file");
        // Without Init the logger writes two lines: a notice at error level, then the message
        // without its module tag.
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_NE(log.lines[0].find("Logger is not configured"), std::string::npos);
        EXPECT_EQ(log.levels[0], engine::Debug::Level::Error);
        EXPECT_NE(log.lines[1].find("error in Deleting file"), std::string::npos);
        EXPECT_EQ(log.lines[1].find("QZSDK/"), std::string::npos);
    }
    // Init writes a start line of its own, so it has to run before the capture that is expected to
    // stay empty.
    QZLogger::Init(0);
    korvel::test::LogCapture log;
    // Threshold 0 would let a fatal message through, so the null text is the only reason that
    // nothing is written.
    QZLogger::fatal("M", static_cast<const char*>(nullptr));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(QZLoggerTest, EnabledQueries) {
    // Each Init replaces the threshold before it: info is on at 1 and 0, and off at 2.
    QZLogger::Init(1);
    EXPECT_FALSE(QZLogger::isDebugEnabled());
    EXPECT_TRUE(QZLogger::isInfoEnabled());
    QZLogger::Init(0);
    EXPECT_TRUE(QZLogger::isInfoEnabled());
    QZLogger::Init(2);
    EXPECT_FALSE(QZLogger::isInfoEnabled());
    EXPECT_TRUE(QZLogger::isFatalEnabled());
}

TEST_F(QZLoggerTest, CrashReporterGetsBreadcrumbsAndReportsOnlyWhenForwardingIsOn) {
    auto& reporter = platform::vendors::CrashReporterStandIn::Shared();
    // What is sent before forwarding is on is dropped, not queued: once it is switched on, only
    // "after" and "late" arrive.
    QZLogger::sendCrashLogs("before");
    QZLogger::sendCrashException(std::runtime_error("early"));
    EXPECT_TRUE(reporter.lines().empty());
    EXPECT_TRUE(reporter.nonFatals().empty());
    QZLogger::InitCrashlytics(true);
    QZLogger::sendCrashLogs("after");
    QZLogger::sendCrashException(std::runtime_error("late"));
    EXPECT_EQ(reporter.lines(), std::vector<std::string>{"after"});
    EXPECT_EQ(reporter.nonFatals(), std::vector<std::string>{"late"});
}

TEST_F(QZLoggerTest, BreadcrumbsCarryTheirCategorysNameOnceForwardingIsOn) {
    auto& reporter = platform::vendors::CrashReporterStandIn::Shared();
    QZ::CrashlyticsUtils::sendCrashLogs(QZ::Crashlytics_Action::Login, "early");
    EXPECT_TRUE(reporter.lines().empty());

    QZLogger::InitCrashlytics(true);
    QZ::CrashlyticsUtils::sendCrashLogs(QZ::Crashlytics_Action::Farlane, "m");
    QZ::CrashlyticsUtils::sendCrashLogs(QZ::Crashlytics_Action::Login, "refused");
    QZ::CrashlyticsUtils::sendCrashLogs(QZ::Crashlytics_Action::CrossPromo, "x");
    QZ::CrashlyticsUtils::sendCrashLogs(QZ::Crashlytics_Action::UserEngagement, "app quit : boom");
    // A breadcrumb is the category's name, an underscore and the message, whose own spaces and
    // colons stay as they are.
    EXPECT_EQ(reporter.lines(), (std::vector<std::string>{"Farlane_m", "Login_refused", "CrossPromo_x",
                                                          "UserEngagement_app quit : boom"}));
}

TEST_F(QZLoggerTest, CategoryValuesAndNames) {
    // The numbers are pinned, so inserting a category in the middle would fail here. A value
    // without a name, such as 40, becomes its digits instead of an error.
    EXPECT_EQ(static_cast<int>(QZ::Crashlytics_Action::Login), 1);
    EXPECT_EQ(static_cast<int>(QZ::Crashlytics_Action::Stats), 3);
    EXPECT_EQ(static_cast<int>(QZ::Crashlytics_Action::CrossPromo), 13);
    EXPECT_EQ(QZ::ToString(QZ::Crashlytics_Action::DLC), "DLC");
    EXPECT_EQ(QZ::ToString(static_cast<QZ::Crashlytics_Action>(40)), "40");
}

TEST_F(QZLoggerTest, CrashInfoExceptionIsANonFatalReportWithItsMessage) {
    auto& reporter = platform::vendors::CrashReporterStandIn::Shared();
    QZLogger::InitCrashlytics(true);
    QZLogger::sendCrashException(QZ::CrashInfoException("message for room R2 while in R1"));
    EXPECT_EQ(reporter.nonFatals(), std::vector<std::string>{"message for room R2 while in R1"});
}

}  // namespace
