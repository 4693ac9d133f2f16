// The local-notification facade: ids, the LN cache in "QZSDKCache.txt", repeats, channels, actions, listeners.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "engine/time/DateTime.h"
#include "platform/device/AndroidBackgroundThread.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZObservable.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/notifications/QZLocalNotification.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"

using QZ::LocalNotif;

namespace {

// Start of the fake clock in Unix milliseconds. Time moves only when a test moves it, so due times
// can be compared exactly, as in kStart + 60000.
constexpr std::int64_t kStart = 1767225600000;

// Runs LocalNotif against a helper that reads the fake clock and keeps its file in the test's data
// directory. The fixture owns the helper, while `notif` is borrowed from LocalNotif and is not to
// be deleted here.
class LocalNotifTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::DateTime::SetFakeNow(kStart);
        // The helper gets a function, not a fixed time, so a later Advance changes what it sees as
        // now.
        helper = std::make_unique<platform::AndroidBackgroundThread>(
            dataDir() + "/notifications.json", [] { return engine::DateTime::UtcNow().ToUnixMilliseconds(); });
        // The helper is in place before InitializeQZNotification and before anything is sent. The
        // raw pointer leaves ownership with the fixture.
        QZ::QZLocalNotification::SetHelper(helper.get());
        LocalNotif::ResetForTests();
        QZ::QZObservable::Instance().ResetForTests();
        ASSERT_TRUE(LocalNotif::InitializeQZNotification(nullptr));
        notif = LocalNotif::GetInstance();
    }
    void TearDown() override {
        LocalNotif::ResetForTests();
        QZ::QZObservable::Instance().ResetForTests();
        // The pointer is withdrawn before the helper is destroyed; the other way round it would
        // dangle for a moment.
        QZ::QZLocalNotification::SetHelper(nullptr);
        helper.reset();
        EngineFixture::TearDown();
    }
    // Schedules with a fixed message and payload and returns the id in use, which differs from
    // `id` when that is -1.
    int Send(int id, std::int64_t delayMs, const std::string& title = "t") {
        LocalNotif::Options options;
        options.id = id;
        return notif->SendNotification(delayMs, title, "m", "{}", options);
    }
    static std::string CacheFile() { return engine::Storage::persistentDataPath() + "/QZSDKCache.txt"; }
    static void Advance(std::int64_t ms) {
        engine::DateTime::SetFakeNow(engine::DateTime::UtcNow().ToUnixMilliseconds() + ms);
    }

    std::unique_ptr<platform::AndroidBackgroundThread> helper;
    LocalNotif* notif = nullptr;
};

TEST_F(LocalNotifTest, AnIdOfMinusOneIsDrawnAndTheCacheLivesInTheDiskCacheFile) {
    const int id = Send(-1, 60000);
    EXPECT_GE(id, 0);
    ASSERT_EQ(helper->Pending().size(), 1u);
    EXPECT_EQ(helper->Pending()[0].id, id);
    EXPECT_EQ(notif->GetScheduledLocalNotifID(), std::vector<int>{id});

    // The cache is the disk cache's entry: it survives a restart of the process.
    const auto text = engine::FileIO::ReadAllText(CacheFile());
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("LocalNotifInformation"), std::string::npos);
    // Resetting the disk cache handler plays the part of the restart, so the entry read next has
    // to come from the file.
    QZ::DiskCacheHandler::ResetForTests();
    auto entry = notif->GetLNInfoById(id);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->scheduledTime, kStart + 60000);
    EXPECT_EQ(entry->delayTime, 60000);
    EXPECT_EQ(entry->triggerCount, 1);
}

TEST_F(LocalNotifTest, SchedulingAnIdAgainCountsItAndKeepsItsTaps) {
    Send(7, 60000, "first");
    LocalNotif::updateTriggerCountForLnId("7");
    LocalNotif::updateTriggerCountForLnId("99");  // not in the cache: nothing changes
    LocalNotif::updateTriggerCountForLnId("7x");  // not a number: logged, nothing counted
    Send(7, 120000, "second");
    auto entry = notif->GetLNInfoById(7);
    ASSERT_TRUE(entry.has_value());
    // Two sends give a trigger count of 2, and the one tap on "7" survives the second send. Title
    // and delay are those of the latest send.
    EXPECT_EQ(entry->triggerCount, 2);
    EXPECT_EQ(entry->interactCount, 1);
    EXPECT_EQ(entry->title, "second");
    EXPECT_EQ(entry->delayTime, 120000);
    EXPECT_FALSE(notif->GetLNInfoById(99).has_value());
}

TEST_F(LocalNotifTest, ClearingMarksEveryEntryGoneAndKeepsTheirCounts) {
    Send(1, 60000);
    Send(2, 60000);
    // Id 2 is sent twice and id 1 once, so the loop below can use the id itself as the expected
    // trigger count.
    Send(2, 90000);
    notif->ClearNotifications();
    EXPECT_TRUE(notif->GetScheduledLocalNotifID().empty());
    EXPECT_TRUE(helper->Pending().empty());
    for (int id : {1, 2}) {
        auto entry = notif->GetLNInfoById(id);
        ASSERT_TRUE(entry.has_value()) << id;
        // A gone entry stays in the cache with -1 in both time fields, so its counts are still
        // there to read.
        EXPECT_EQ(entry->delayTime, -1);
        EXPECT_EQ(entry->scheduledTime, -1);
        EXPECT_EQ(entry->triggerCount, id);
    }
}

TEST_F(LocalNotifTest, ACancelTheHelperFailsIsLoggedAndTheEntriesAreStillMarkedGone) {
    Send(1, 60000);
    Send(2, 60000);
    // The helper now refuses cancels. The cache is marked all the same, so after such a failure it
    // may disagree with what the helper still holds.
    helper->FailCancels("helper gone");
    korvel::test::LogCapture log;
    EXPECT_NO_THROW(notif->ClearNotifications());
    EXPECT_TRUE(notif->GetScheduledLocalNotifID().empty());
    EXPECT_EQ(notif->GetLNInfoById(2)->scheduledTime, -1);
    EXPECT_NE(log.Text().find("Falied to cancel Notification helper gone"), std::string::npos);

    Send(3, 60000);
    // Cancelling a single id follows the same rule as clearing: no exception gets out and the
    // entry is marked gone.
    EXPECT_NO_THROW(notif->CancelNotification(3));
    EXPECT_EQ(notif->GetLNInfoById(3)->delayTime, -1);
}

TEST_F(LocalNotifTest, AnEntryIsGoneOnceItsTimeHasPassed) {
    Send(3, 1000);
    Send(4, 5000);
    Advance(1000);  // due now: no longer pending
    EXPECT_EQ(notif->GetScheduledLocalNotifID(), std::vector<int>{4});
    // The delay is brought up to date as time passes: 5000 at sending less the 1000 gone by leaves
    // 4000.
    EXPECT_EQ(notif->GetLNInfoById(4)->delayTime, 4000);
    EXPECT_EQ(notif->GetLNInfoById(3)->scheduledTime, -1);
    notif->CancelNotification(4);
    EXPECT_TRUE(notif->GetScheduledLocalNotifID().empty());
    // Entry 3 is already due, and the test accepts either answer on whether the helper still lists
    // it. What matters is that 4 is no longer first in line.
    EXPECT_TRUE(helper->Pending().empty() || helper->Pending()[0].id == 3);
}

TEST_F(LocalNotifTest, ACorruptCacheAnswersNothingAndIsLeftAsItIs) {
    // The stored text breaks off in the middle of an array, so it cannot be parsed.
    QZ::DiskCacheHandler::getInstance().UpdateData("Notification", "LocalNotifInformation", "{\"3\": [oops");
    EXPECT_EQ(Send(5, 60000), 5);  // the helper still gets it
    ASSERT_EQ(helper->Pending().size(), 1u);
    EXPECT_TRUE(notif->GetScheduledLocalNotifID().empty());
    EXPECT_FALSE(notif->GetLNInfoById(5).has_value());
    notif->ClearNotifications();
    LocalNotif::updateTriggerCountForLnId("5");
    // The send, the clear and the tap count each had a reason to write. The text is still
    // unchanged, so an unreadable cache is not replaced by a fresh one.
    EXPECT_EQ(QZ::DiskCacheHandler::getInstance().Value("Notification", "LocalNotifInformation"), "{\"3\": [oops");
}

TEST_F(LocalNotifTest, ColourRepeatAndActionsReachTheHelperConverted) {
    // One byte for each colour: 212 is D4, 175 is AF and 55 is 37, with red highest. Alpha has no
    // place in the result.
    EXPECT_EQ(LocalNotif::ToInt({212, 175, 55, 255}), 0xD4AF37);
    EXPECT_EQ(LocalNotif::ToInt({1, 2, 3, 0}), 0x010203);  // alpha dropped
    // The part below a whole second is cut, not rounded: 90.9 becomes 90 seconds, thus 90000
    // milliseconds.
    EXPECT_EQ(LocalNotif::RepeatMs(std::chrono::duration<double>(90.9)), 90000);
    EXPECT_EQ(LocalNotif::RepeatMs(std::chrono::duration<double>(3000000)), 3000000000LL);  // beyond 32 bits

    const engine::Component* handler = engine::GameObject::Create("Receiver")->transform();
    LocalNotif::Options options;
    options.id = 11;
    options.color = {1, 2, 3, 255};
    using Action = QZ::QZLocalNotification::QZAction;
    // The first action names a handler component, and the helper is given its object's name,
    // "Receiver". The second has none and yields an empty name.
    options.actions = std::vector<Action>{Action("open", "Open", handler), Action("later", "Later")};
    notif->SendRepeatingNotification(
        engine::DateTime::FromUnixMilliseconds(engine::DateTime::Now().ToUnixMilliseconds() + 30000, false),
        std::chrono::duration<double>(90.9), "t", "m", "{}", options);
    ASSERT_EQ(helper->Pending().size(), 1u);
    const platform::LocalNotification sent = helper->Pending()[0];
    EXPECT_EQ(sent.repeatMs, 90000);
    EXPECT_EQ(sent.dueTimeMs, kStart + 30000);
    EXPECT_EQ(sent.colour, 0x010203);
    // An action's handler stays with that action; the notification itself was given none.
    EXPECT_EQ(sent.handlerObject, "");
    ASSERT_EQ(sent.actions.size(), 2u);
    EXPECT_EQ(sent.actions[0].handlerObject, "Receiver");
    EXPECT_EQ(sent.actions[0].handlerMethod, "OnMessageReceive");
    EXPECT_TRUE(sent.actions[0].foreground);
    EXPECT_EQ(sent.actions[1].handlerObject, "");
    EXPECT_EQ(notif->GetLNInfoById(11)->triggerCount, 1);

    notif->CreateChannel("reminders", "Reminders", "Game reminders", {212, 175, 55, 255}, true, "chime",
                         QZ::QZLocalNotification::Importance::High, true, {100, 200});
    ASSERT_EQ(helper->Channels().size(), 1u);
    // High arrives as 4, the number Android uses for that channel importance.
    EXPECT_EQ(helper->Channels()[0].importance, 4);
    EXPECT_EQ(helper->Channels()[0].lightColour, 0xD4AF37);
    EXPECT_EQ(helper->Channels()[0].vibrationPattern, (std::vector<std::int64_t>{100, 200}));
}

TEST_F(LocalNotifTest, AListenerGetsTheKeptLaunchDataOnceAndEveryListenerRuns) {
    std::vector<std::string> seen;
    // Builds equal listeners for equal names: target and name repeat, although the lambda is a new
    // one each time. RemoveListener can therefore be given a freshly built listener. The name is
    // captured by value because the parameter ends with this call.
    auto listener = [&](const char* name) {
        return QZ::QZListener{
            &seen, name, [&seen, name](const std::any& a) {
                seen.push_back(std::string(name) + ":" + std::any_cast<QZ::LNBackgroundMsgCls>(a).data);
            }};
    };
    notif->AddListener(listener("first"));
    LocalNotif::setLaunchData(QZ::LNBackgroundMsgCls{"tap"});
    notif->AddListener(listener("second"));
    // Both listeners have had the tap once, in the order they were added, and nothing is kept
    // afterwards.
    EXPECT_EQ(seen, (std::vector<std::string>{"first:tap", "second:tap"}));
    EXPECT_FALSE(LocalNotif::getLaunchData().has_value());
    notif->RemoveListener(listener("first"));
    notif->AddListener(listener("third"));  // nothing kept: nothing raised
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
