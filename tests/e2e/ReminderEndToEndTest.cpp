// The resume reminder through the real executable: a run paused with a saved classic match schedules it under its
// fixed id (in the device helper's file and the LN cache of "QZSDKCache.txt"), and a start with that reminder's
// extras, as a tap gives them, takes the resume road to the table's resume offer.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cardgame/rules/KorvelGameData.h"
#include "tests/e2e/KorvelRun.h"
#include "tests/support/EngineFixture.h"

namespace {

using nlohmann::json;

using korvel::test::Korvel;
using korvel::test::Outcome;
using korvel::test::ReadAll;

TEST(ReminderEndToEnd, APauseWithASavedMatchSchedulesTheResumeReminderAndItsTapResumes) {
    korvel::test::TempDir dir;
    ::Korvel::KorvelGameData saved;
    saved.gameID = "KV2601011200000";
    std::ofstream((dir.path() / "KorvelGData_sessionData.sav").string(), std::ios::binary) << saved.Serialize();

    const Outcome paused = Korvel(dir, "wait 5\napp pause\nwait 0.5\nquit\n", {});
    ASSERT_EQ(paused.status, 0) << paused.log;
    const json helper = json::parse(ReadAll((dir.path() / "desktop_notifications.json").string()), nullptr, false);
    ASSERT_TRUE(helper.is_object()) << paused.log;
    std::vector<int> ids;
    json resume;
    for (const auto& n : helper["pending"]) {
        ids.push_back(n["id"]);
        if (n["id"] == 0) resume = n;
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 3, 4, 5, 1, 6})) << helper.dump();
    ASSERT_TRUE(resume.is_object());
    EXPECT_EQ(json::parse(resume["notifMsg"].get<std::string>())["notifType"], 0);
    const json cache = json::parse(ReadAll((dir.path() / "QZSDKCache.txt").string()), nullptr, false);
    ASSERT_TRUE(cache.is_object());
    const json ln = json::parse(cache["Notification"]["LocalNotifInformation"].get<std::string>());
    EXPECT_EQ(ln["0"]["triggerCount"], 1);
    EXPECT_GT(ln["0"]["scheduledTime"], 0);

    // The player taps it: the app starts with its extras and goes through the lobby to the table's offer.
    const Outcome tapped =
        Korvel(dir, "wait 12\ndump ui.json\nquit\n",
               {"--intent-extra", "notificationData=" + resume["notifMsg"].get<std::string>(), "--intent-extra",
                "statsMsg=" + resume["statsData"].get<std::string>(), "--intent-extra", "notifId=0"});
    ASSERT_EQ(tapped.status, 0) << tapped.log;
    EXPECT_NE(tapped.dump.find("Resume Last Game ?"), std::string::npos) << tapped.log;
    const json after = json::parse(ReadAll((dir.path() / "QZSDKCache.txt").string()), nullptr, false);
    const json lnAfter = json::parse(after["Notification"]["LocalNotifInformation"].get<std::string>());
    EXPECT_EQ(lnAfter["0"]["interactCount"], 1);
    EXPECT_EQ(lnAfter["0"]["scheduledTime"], -1);  // the start cleared the reminders
}

}  // namespace
