/*
 * Checks how settings are loaded from a shipped JSON resource, overlaid by an override and written
 * back. A test places a resource and perhaps an override, calls ConfigFile::getInstance, which
 * loads them, and then looks values up by section and key. The loaded object stays in place until
 * it is reset, so sources must be chosen before the first call, and a reset followed by another
 * call stands for a new process. The remaining tests cover logging without values, starting the
 * logger from its level, and lookups from several threads.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/storage/Resources.h"
#include "engine/storage/Storage.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"
#include "tests/sdk/base/LogCapture.h"
#include "tests/support/EngineFixture.h"

namespace {

using QZ::ConfigFile;

// Gives each test its own folders and a ConfigFile that has not been loaded yet. No resource is
// installed by default, so a test that skips UseResource reads the shipped one.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Storage::Configure(data.str(), cache.str());
        Reset();
    }
    void TearDown() override {
        Reset();
        engine::Resources::SetRoot("");
        engine::Storage::Configure("", "");
    }
    // Forgets the loaded settings, both kinds of override and the logger's state, but leaves the
    // resource root and all files alone. That is what lets a test reset halfway and read back what
    // it wrote. An override chosen earlier is lost and has to be set again.
    static void Reset() {
        ConfigFile::ResetForTests();
        ConfigFile::SetOverrideText(std::nullopt);
        ConfigFile::SetOverrideFile("");
        QZLogger::ResetForTests();
    }
    // A resources folder holding only the settings resource with this text.
    void UseResource(const std::string& json) {
        // The folder must exist before the file is written. A failed ASSERT leaves only this
        // helper, not the calling test, and the root then stays unchanged.
        engine::FileIO::CreateDirectory(resources.str() + "/qzsdk/qzsdkconfig");
        ASSERT_TRUE(engine::FileIO::WriteAllText(resources.str() + "/qzsdk/qzsdkconfig/config.json", json));
        engine::Resources::SetRoot(resources.str());
    }

    korvel::test::TempDir data, cache, resources;
};

// Lookups without a default throw when the key is missing, so each pair proves that the key
// exists. The value itself may be empty. A key that code reads without a default belongs in this
// list.
TEST_F(ConfigFileTest, ShippedResourceHoldsEveryRequiredKey) {
    ConfigFile& config = ConfigFile::getInstance();
    const std::pair<const char*, const char*> required[] = {
        {"QZSDK", "game_id"},
        {"QZSDK", "AppVersion"},
        {"QZLogger", "level"},
        {"QZ_Orbek", "CurrentServerDetails"},
        {"QZ_Stats", "CurrentServerDetails"},
        {"QZ_Stats", "MaxOldSessionCount"},
        {"QZ_Stats", "MaxAgeForOldSessionFiles"},
        {"QZ_AppsFlyer", "devKey"},
        {"QZ_AppsFlyer", "appID"},
        {"QZ_UserEngagment", "CleverTapAccountID"},
        {"QZ_UserEngagment", "CleverTapAccountToken"},
        {"QZ_UserEngagment", "CTMaxAgeForOldSessionFiles"},
        {"Korvel", "GameServerUrl"},
    };
    for (const auto& [section, key] : required) EXPECT_NO_THROW(config.Value(section, key)) << section << "/" << key;
    EXPECT_EQ(config.Value("QZ_Orbek", "CurrentServerDetails"), "");
}

TEST_F(ConfigFileTest, LookupsAndTheirFailures) {
    UseResource(R"({"QZSDK": {"game_id": "g"}, "QZ_Stats": {"FlushStatsToServer": 60, "Text": "60", "Nil": null}})");
    ConfigFile& config = ConfigFile::getInstance();
    // Values come back as text whatever their JSON type: the number 60 and the string "60" cannot
    // be told apart, and null reads as an empty string.
    EXPECT_EQ(config.Value("QZ_Stats", "FlushStatsToServer"), "60");
    EXPECT_EQ(config.Value("QZ_Stats", "Text"), "60");
    EXPECT_EQ(config.Value("QZ_Stats", "Nil"), "");
    EXPECT_EQ(korvel::test::ThrownMessage([&] { config.Value("Missing", "x"); }), "Key Missing not found");
    // A default helps only when the section exists. For a missing section the lookup still throws,
    // with a slightly different message from the strict one.
    EXPECT_EQ(korvel::test::ThrownMessage([&] { config.Value("Missing", "x", "d"); }), "Key Missing is not found");
    // This has to run before the lookup with a default below, because that one stores "15" and the
    // key would then be found.
    EXPECT_EQ(korvel::test::ThrownMessage([&] { config.Value("QZ_Stats", "FlushToDisk"); }),
              "Key FlushToDisk not found");
    // The default is remembered for later strict lookups; a present value wins over a default.
    EXPECT_EQ(config.Value("QZ_Stats", "FlushToDisk", "15"), "15");
    EXPECT_EQ(config.Value("QZ_Stats", "FlushToDisk"), "15");
    EXPECT_EQ(config.Value("QZ_Stats", "FlushStatsToServer", "99"), "60");
}

// Three kinds of broken resource are tried in turn with no reset in between, so each call must
// start a fresh load instead of returning a half-built object.
TEST_F(ConfigFileTest, UnreadableResourcesFailTheLoadAndTheNextCallTriesAgain) {
    UseResource(R"({"QZSDK": "not an object"})");
    EXPECT_NE(korvel::test::ThrownMessage([] {
                  ConfigFile::getInstance();
              }).find("Unable to configure QXSDK. Error while reading config"),
              std::string::npos);
    UseResource("{ not json");
    EXPECT_THROW(ConfigFile::getInstance(), std::exception);
    engine::Resources::SetRoot(data.str());  // no resource there
    korvel::test::LogCapture log;
    QZLogger::Init(0);
    EXPECT_THROW(ConfigFile::getInstance(), QZ::QZException);
    EXPECT_TRUE(log.Contains("[FATAL]: [QZSDK/ConfigReader]: Unable to find/load config file as text asset"));
    // Works without a reset although three loads have failed, so a failed load leaves nothing
    // behind that would block the next one.
    UseResource(R"({"QZSDK": {"game_id": "g"}})");
    EXPECT_EQ(ConfigFile::getInstance().Value("QZSDK", "game_id"), "g");
}

// Runs the same checks for the three ways of giving an override. The override is merged key by
// key: CountryCode stays "91" although its section is overridden, and the Korvel section exists
// only because the override adds it.
TEST_F(ConfigFileTest, OverrideFileReplacesKeysAndLogsOnlyTheirNames) {
    UseResource(R"({"QZSDK": {"game_id": "g"}, "QZ_Orbek": {"CurrentServerDetails": "", "CountryCode": "91"}})");
    // The port number doubles as a marker: the log may name the overridden key, but "4567" must
    // not turn up in it.
    const std::string secretUrl = "http://127.0.0.1:4567/api";
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const std::string fileInData = data.str() + "/config.json";
    const std::string fileElsewhere = cache.str() + "/mine.json";
    const std::string body = R"({"QZ_Orbek": {"CurrentServerDetails": ")" + secretUrl +
                             R"("}, "Korvel": {"GameServerUrl": "ws://127.0.0.1:1"}})";
    for (const Case& c :
         {Case{"config.json in the data folder", [&] { ASSERT_TRUE(engine::FileIO::WriteAllText(fileInData, body)); }},
          Case{"--config file",
               [&] {
                   ASSERT_TRUE(engine::FileIO::WriteAllText(fileElsewhere, body));
                   // A second file in the data folder tries to set game_id to "no". The test
                   // expects "g", so a chosen file is used instead of the one in the data folder,
                   // not on top of it.
                   ASSERT_TRUE(engine::FileIO::WriteAllText(fileInData, R"({"QZSDK": {"game_id": "no"}})"));
                   ConfigFile::SetOverrideFile(fileElsewhere);
               }},
          Case{"in-process text", [&] { ConfigFile::SetOverrideText(body); }}}) {
        SCOPED_TRACE(c.name);
        // The previous case's override and its file in the data folder must both be gone before
        // the new source is put in place, or that source could hide a failure of the new one.
        Reset();
        engine::FileIO::Delete(fileInData);
        c.setUp();
        QZLogger::Init(0);
        korvel::test::LogCapture log;
        ConfigFile& config = ConfigFile::getInstance();
        EXPECT_EQ(config.Value("QZ_Orbek", "CurrentServerDetails"), secretUrl);
        EXPECT_EQ(config.Value("QZ_Orbek", "CountryCode"), "91");
        EXPECT_EQ(config.Value("QZSDK", "game_id"), "g");
        EXPECT_EQ(config.Value("Korvel", "GameServerUrl"), "ws://127.0.0.1:1");
        EXPECT_TRUE(log.Contains("QZ_Orbek/CurrentServerDetails"));
        EXPECT_FALSE(log.Contains("4567"));
    }
}

// Text that does not parse costs only the override: the error is logged and the resource's values
// are used, in contrast to a broken resource, which fails the load.
TEST_F(ConfigFileTest, BadOverrideIsIgnoredWithAnError) {
    UseResource(R"({"QZSDK": {"game_id": "g"}})");
    ConfigFile::SetOverrideText("[1, 2");
    QZLogger::Init(0);
    korvel::test::LogCapture log;
    EXPECT_EQ(ConfigFile::getInstance().Value("QZSDK", "game_id"), "g");
    EXPECT_TRUE(log.Contains("[ERROR]: [QZSDK/ConfigReader]: Settings override"));
}

TEST_F(ConfigFileTest, FileValuesNameKeysNotValues) {
    UseResource(R"({"QZ_AppsFlyer": {"devKey": "sekrit"}})");
    platform::vendors::CrashReporterStandIn::Shared().Reset();
    ConfigFile::getInstance().LogFileValues();
    const auto& lines = platform::vendors::CrashReporterStandIn::Shared().lines();
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the line begins with this text.
    EXPECT_EQ(lines[0].rfind("File contains ", 0), 0u);
    EXPECT_NE(lines[0].find("devKey"), std::string::npos);
    EXPECT_EQ(lines[0].find("sekrit"), std::string::npos);
}

// The level has to be a whole number through to its end: 3 is accepted, while "x3" and "3.5" are
// refused. The last case has a valid level but no game_id, and that too stops the start.
TEST_F(ConfigFileTest, DelegateStartsTheLoggerFromTheLevel) {
    struct Case {
        const char* resource;
        bool starts;
    };
    for (const Case& c : {Case{R"({"QZSDK": {"game_id": "g"}, "QZLogger": {"level": 3}})", true},
                          Case{R"({"QZSDK": {"game_id": "g"}, "QZLogger": {"level": "x3"}})", false},
                          Case{R"({"QZSDK": {"game_id": "g"}, "QZLogger": {"level": "3.5"}})", false},
                          Case{R"({"QZSDK": {}, "QZLogger": {"level": 3}})", false}}) {
        SCOPED_TRACE(c.resource);
        // The first case leaves the logger configured, so without this reset the later checks that
        // it is not configured would fail.
        Reset();
        UseResource(c.resource);
        if (c.starts) {
            QZ::QZSDKDelegate::Init();
            EXPECT_EQ(QZLogger::LogLevel, 3);
            EXPECT_TRUE(QZLogger::IsConfigured());
        } else {
            EXPECT_EQ(korvel::test::ThrownMessage([] {
                          QZ::QZSDKDelegate::Init();
                      }).rfind("Exception at QZSDKDelegate Init", 0),
                      0u);
            EXPECT_FALSE(QZLogger::IsConfigured());
        }
    }
}

}  // namespace

namespace {

// Updates and deletions are stored in the override file, and the resource is compared as whole
// text after them, so even a change of formatting would be caught.
TEST_F(ConfigFileTest, WritesGoToTheOverrideFileAndLeaveTheShippedResourceAlone) {
    const std::string shipped = R"({"QZSDK": {"game_id": "g"}, "QZ_Stats": {"FlushToDisk": 15}, "Korvel": {"a": "1"}})";
    UseResource(shipped);
    const std::string resource = resources.str() + "/qzsdk/qzsdkconfig/config.json";
    const std::string override = data.str() + "/" + ConfigFile::kOverrideFileName;
    ConfigFile::getInstance().UpdateData("QZ_Stats", "FlushToDisk", "20");
    // The resource has no such section, so the write must create it as well as the key.
    ConfigFile::getInstance().UpdateData("QZ_Orbek", "CurrentServerDetails", "http://127.0.0.1:1");
    EXPECT_EQ(engine::FileIO::ReadAllText(resource), shipped);
    ASSERT_TRUE(engine::FileIO::Exists(override));

    Reset();  // a new process reads the written values back
    EXPECT_EQ(ConfigFile::getInstance().Value("QZ_Stats", "FlushToDisk"), "20");
    EXPECT_EQ(ConfigFile::getInstance().Value("QZ_Orbek", "CurrentServerDetails"), "http://127.0.0.1:1");

    ConfigFile::getInstance().deleteSection("QZ_Orbek");
    EXPECT_EQ(engine::FileIO::ReadAllText(resource), shipped);
    // Loads again from disk, so the lookup below shows that the deletion was saved and not just
    // applied in memory.
    Reset();
    EXPECT_THROW(ConfigFile::getInstance().Value("QZ_Orbek", "CurrentServerDetails"), std::exception);

    // With a --config file, that file is the override written.
    const std::string chosen = data.str() + "/chosen.json";
    ASSERT_TRUE(engine::FileIO::WriteAllText(chosen, R"({"Korvel": {"a": "2"}})"));
    Reset();
    // Must follow the reset, which clears the chosen path; otherwise the write would go to the
    // default override file. The same pair is repeated before reading back.
    ConfigFile::SetOverrideFile(chosen);
    ConfigFile::getInstance().UpdateData("Korvel", "b", "3");
    Reset();
    ConfigFile::SetOverrideFile(chosen);
    // The file already held "a" as "2" while the resource says "1". Adding "b" must keep that
    // entry, so a write has to merge with the file instead of replacing it.
    EXPECT_EQ(ConfigFile::getInstance().Value("Korvel", "a"), "2");
    EXPECT_EQ(ConfigFile::getInstance().Value("Korvel", "b"), "3");
    EXPECT_EQ(engine::FileIO::ReadAllText(resource), shipped);
}

}  // namespace

namespace {

// A lookup with a default also writes, because the default is remembered, so plain lookups on
// other threads can run into a change of the same section. The settings are loaded before the
// threads start, which keeps the first load out of this test.
TEST_F(ConfigFileTest, LookupsFromWorkerThreadsMeetDefaultsAddedAtTheSameTime) {
    UseResource(R"({"QZ_Stats": {"CurrentServerDetails": "http://127.0.0.1:1"}, "QZSDK": {"game_id": "g"}})");
    ConfigFile& config = ConfigFile::getInstance();
    std::vector<std::thread> workers;
    // The settings are shared by reference, but t is copied because the loop goes on changing it
    // while the threads run.
    for (int t = 0; t < 3; ++t)
        workers.emplace_back([&config, t] {
            for (int i = 0; i < 200; ++i) {
                // The thread number makes the names unique, from k0_0 to k2_199, so 600 keys are
                // added and no thread can see another's default under its own key.
                const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                EXPECT_EQ(config.Value("QZ_Stats", key, std::to_string(i)), std::to_string(i));
                EXPECT_EQ(config.Value("QZ_Stats", "CurrentServerDetails"), "http://127.0.0.1:1");
                EXPECT_EQ(config.Value("QZ_Stats", key), std::to_string(i));
            }
        });
    // All threads must finish before the test returns, since TearDown resets the settings object
    // they are using, and destroying a thread that is still joinable ends the process.
    for (auto& worker : workers) worker.join();
}

}  // namespace
