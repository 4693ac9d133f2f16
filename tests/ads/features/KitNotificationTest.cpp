/*
 * Checks how a notification record is filled in, stored and read back. Each test gets a fresh
 * manager; the first test calls only a static method, while the second drives SetNotification,
 * SaveGamedata and LoadGameData. The second test is one running sequence: the file written in its
 * middle is reread and then damaged by the later steps, so the steps cannot change places.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/features/KitRecordFile.h"
#include "ads/features/LocalNotificationManager.h"
#include "engine/core/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "tests/support/EngineFixture.h"

using namespace StandaloneFeatures;

namespace {

class KitNotificationTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        manager = engine::GameObject::Create("SAFManager")->AddComponent<LocalNotificationManager>();
    }
    LocalNotificationManager* manager = nullptr;
};

TEST_F(KitNotificationTest, IntentIdsFollowTheEnumAndAnythingElseEngages) {
    struct Case {
        int intent;
        const char* id;
    };
    for (const Case& c : std::vector<Case>{{0, "Korvel_Mini"},
                                           {1, "Korvel_Engage"},
                                           {2, "Korvel_Unfinished_Match"},
                                           {3, "Korvel_Engage"},
                                           {-1, "Korvel_Engage"}}) {
        NotificationData data;
        // The cast lets the table hold 3 and -1, numbers beyond the three mapped ones, which must
        // both end up with the text of 1.
        data.IntentIdEnums = static_cast<IntentIDEnums>(c.intent);
        LocalNotificationManager::SetIntent(data);
        EXPECT_EQ(data.IntentId, c.id) << c.intent;
    }
}

TEST_F(KitNotificationTest, ARecordTakesDefaultIconsAndIsKeptOnlyWhereAPathIsSet) {
    NotificationInfo info;
    info.title = "Come back";
    info.message = "A table waits";
    info.fireTime = 3600.5;
    info.channelName = "engage";
    info.intentId = IntentIDEnums::UNFIN;
    // No path is ever set by the app: nothing is written and nothing read.
    manager->SetNotification(info);
    EXPECT_TRUE(manager->sendNotification);
    EXPECT_EQ(manager->notificationData.LargeIcon, "icon_0");
    EXPECT_EQ(manager->notificationData.SmallIcon, "mini");
    EXPECT_EQ(manager->notificationData.IntentId, "Korvel_Unfinished_Match");
    EXPECT_FALSE(manager->SaveGamedata());
    EXPECT_FALSE(manager->LoadGameData());

    // Setting the path turns storage on: the same save and load failed just before. From here a
    // SetNotification with a record also writes the file, so no explicit save is needed.
    manager->SessionDataLocation = engine::Storage::persistentDataPath() + "/verdonotification_data.json";
    info.largeIcon = "big";
    info.smallIcon = "small";
    manager->SetNotification(info);
    const auto stored = manager->LoadGameData();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Title, "Come back");
    EXPECT_EQ(stored->LargeIcon, "big");
    EXPECT_EQ(stored->SmallIcon, "small");
    EXPECT_EQ(stored->FireTime, 3600.5);
    EXPECT_EQ(stored->ChannelName, "engage");
    EXPECT_EQ(stored->IntentIdEnums, IntentIDEnums::UNFIN);
    EXPECT_EQ(stored->IntentId, "Korvel_Unfinished_Match");

    // An offer of no record only marks that one came.
    manager->sendNotification = false;
    manager->SetNotification(std::nullopt);
    EXPECT_TRUE(manager->sendNotification);
    EXPECT_EQ(manager->LoadGameData()->Title, "Come back");

    // Truncated and foreign files count as none.
    auto bytes = *engine::FileIO::ReadAllBytes(manager->SessionDataLocation);
    // One missing byte is the smallest truncation, so the reader has to notice that the record
    // stops short of its end.
    bytes.pop_back();
    ASSERT_TRUE(engine::FileIO::WriteAllBytes(manager->SessionDataLocation, bytes));
    EXPECT_FALSE(manager->LoadGameData());
    // This writer adds no fields, so the file holds a record of another tag and nothing else.
    KitRecordWriter other(KitRecordTag::AppUpdate);
    ASSERT_TRUE(other.WriteTo(manager->SessionDataLocation));
    EXPECT_FALSE(manager->LoadGameData());
}

}  // namespace
