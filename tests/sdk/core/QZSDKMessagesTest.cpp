/*
 * Checks what the `QZSDK` object does with messages from native code, and what the SDK sends out
 * to the device. Incoming messages are addressed by object and method name and handled in the next
 * frame; their effects show up as telemetry rows, disk cache entries or observable events, which
 * the fixture records. Outgoing calls for sharing, game requests and contact links end in
 * replaceable backends that note what they were given. Most of this state is process-wide, so the
 * fixture or the test itself has to reset it.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/NativeMessages.h"
#include "engine/storage/FileIO.h"
#include "platform/device/AndroidBackgroundThread.h"
#include "platform/device/Device.h"
#include "platform/device/LaunchIntent.h"
#include "platform/vendors/SocialLoginStandIn.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/QZObservable.h"
#include "sdk/core/QZSDK.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/notifications/PushNotif.h"
#include "telemetry/stats/StatsController.h"
#include "tests/sdk/base/LogCapture.h"
#include "tests/support/EngineFixture.h"

namespace {

// Adds a telemetry recorder, an initialised SDK and listeners for both notification events to the
// engine fixture. Tests send a message, step a frame and compare what was recorded.
class QZSDKMessagesTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
        QZ::QZSDK::Init();
        // One listener for each type, with the type captured, because the callback receives only
        // the data. Both write to this fixture through `this`, so the observable has to be reset
        // in `TearDown()` before the fixture goes away.
        for (auto type : {QZ::QZObservableType::PushNotif, QZ::QZObservableType::LocalNotif})
            QZ::QZObservable::Instance().RegisterListener(
                {this, "record", [this, type](const std::any& data) { events.emplace_back(type, data); }}, type);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        QZ::QZObservable::Instance().ResetForTests();
        QZ::LocalNotif::setLaunchData(std::nullopt);
        QZ::DiskCacheHandler::ResetForTests();
        QZ::StatsController::clearInstance();
        QZ::ConfigFile::ResetForTests();
        QZLogger::ResetForTests();
    }

    /// Sends the message to "QZSDK" by name, as native code does, and lets a frame deliver it.
    void Send(const std::string& method, const std::string& payload) {
        engine::NativeMessages::Send("QZSDK", method, payload);
        Step();
    }
    /// The recorded rows' first six fields (counter to family) from `from` on.
    std::vector<std::string> Rows(std::size_t from) const {
        std::vector<std::string> heads;
        const auto rows = stats->GetRecordedRows();
        for (std::size_t i = from; i < rows.size(); ++i) {
            std::size_t at = 0;
            // Each pass moves `at` to the next comma, so after six passes it stands on the sixth
            // and the cut drops that comma and the rest. "popup,1,in_app_update,,soft,show,..."
            // becomes "popup,1,in_app_update,,soft,show". The npos check matters: `at + 1` would
            // wrap to 0 and start over. A row with fewer commas is kept whole.
            for (int field = 0; field < 6 && at != std::string::npos; ++field) at = rows[i].find(',', at + 1);
            heads.push_back(rows[i].substr(0, at));
        }
        return heads;
    }
    std::string UpdateEntry(const std::string& entry) {
        return QZ::DiskCacheHandler::getInstance().Value("QZIAU", entry, "<none>");
    }
    // Picks the events by observable type and by exact payload class. Both are needed, since
    // foreground and background messages arrive under the same `LocalNotif` type. The `typeid`
    // check also keeps `any_cast` from throwing.
    template <class T>
    std::vector<std::string> Payloads(QZ::QZObservableType type) const {
        std::vector<std::string> texts;
        for (const auto& [t, data] : events)
            if (t == type && data.type() == typeid(T)) texts.push_back(std::any_cast<T>(data).data);
        return texts;
    }

    // Borrowed from the controller's shared instance; the fixture does not delete it but ends it
    // through `clearInstance()`.
    QZ::StatsController* stats = nullptr;
    std::vector<std::pair<QZ::QZObservableType, std::any>> events;
};

TEST_F(QZSDKMessagesTest, UpdateMessagesCountTheirRowsAndKeepTheUpdateEntries) {
    // `rows` lists only what this message adds, while `flexible` and `immediate` are the full
    // state of the two cache entries afterwards.
    struct Case {
        const char* method;
        const char* argument;
        std::vector<std::string> rows;
        const char* flexible;
        const char* immediate;
    };
    // The order matters, since the cache entries carry over from row to row. FLEXIBLE sets its
    // entry to "ustarted", a cancelled reload removes it, a finished download sets "rstarted", and
    // a started reload removes it again. The IMMEDIATE entry stays "started" from the second row
    // on. Failures are matched as a word: "UpdateFailed" and "UpdateFailed -6" count as soft,
    // "UpdateFailedLater" as generic. An unknown mode still counts a "wrong_mode" row.
    const std::vector<Case> cases = {
        {"UpdateStart", "FLEXIBLE", {"popup,1,in_app_update,,soft,show"}, "ustarted", "<none>"},
        {"UpdateStart", "IMMEDIATE", {"popup,1,in_app_update,,hard,show"}, "ustarted", "started"},
        {"UpdateStart", "RELOAD", {"popup,1,in_app_reload,,soft,show"}, "ustarted", "started"},
        {"UpdateStart",
         "RELOADCANCELLED",
         {"popup,1,in_app_reload,,soft,hide", "button,1,no,,soft,in_app_reload"},
         "<none>",
         "started"},
        {"UpdateStart", "SIDEWAYS", {"debug,1,in_app_update,,wrong_mode,"}, "<none>", "started"},
        {"UpdateStatus",
         "UpdateDownloaded",
         {"debug,1,completed,,soft,in_app_update", "debug,1,install_start,,soft,in_app_update"},
         "rstarted",
         "started"},
        {"UpdateStart",
         "RELOADSTARTED",
         {"popup,1,in_app_reload,,soft,hide", "button,1,yes,,soft,in_app_reload"},
         "<none>",
         "started"},
        {"UpdateStatus", "UpdateFailed -6", {"debug,1,UpdateFailed -6,,soft,in_app_update"}, "<none>", "started"},
        {"UpdateStatus", "UpdateFailed", {"debug,1,UpdateFailed,,soft,in_app_update"}, "<none>", "started"},
        {"UpdateStatus",
         "UpdateFailedLater",
         {"debug,1,UpdateFailedLater,,generic,in_app_update"},
         "<none>",
         "started"},
        {"UpdateStatus", "UpdatePending", {"debug,1,Pending,,soft,in_app_update_reload"}, "<none>", "started"},
        {"UpdateStatus", "UpdateCancelled", {"button,1,not_now,,soft,in_app_update"}, "<none>", "started"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.argument);
        // The recorder keeps the rows of earlier messages, so the row count before sending marks
        // where this message's rows begin.
        const std::size_t before = stats->GetRecordedRows().size();
        Send(c.method, c.argument);
        EXPECT_EQ(Rows(before), c.rows);
        EXPECT_EQ(UpdateEntry("FLEXIBLE"), c.flexible);
        EXPECT_EQ(UpdateEntry("IMMEDIATE"), c.immediate);
    }
    // The entries are the disk cache's: a restart reads them back.
    QZ::DiskCacheHandler::ResetForTests();
    EXPECT_EQ(UpdateEntry("IMMEDIATE"), "started");
}

TEST_F(QZSDKMessagesTest, NotificationMessagesRaiseTheirEvents) {
    korvel::test::LogCapture log;
    // The payload is split at "&" and each part at "=", and a part must give exactly two pieces.
    // "broken" gives one and "a=b=c" gives three, so both are logged and skipped, while the good
    // pair still reaches the event.
    Send("OnPushNotification", "campaign=spring&broken&a=b=c");
    EXPECT_EQ(Payloads<QZ::PNBackgroundMsgCls>(QZ::QZObservableType::PushNotif),
              std::vector<std::string>{R"({"campaign":"spring"})"});
    EXPECT_TRUE(log.Contains("Error parsing string, incorrect key value count 1, with parameter \"broken\""));
    EXPECT_TRUE(log.Contains("Error parsing string, incorrect key value count 3, with parameter \"a=b=c\""));
    EXPECT_TRUE(log.Contains("ParseURIString: campaign = spring"));

    // Values stay plain text: the id becomes the string "3", and the inner JSON is kept as an
    // escaped string, not as a nested object. "notifId" comes first in the result although it was
    // sent last.
    Send("OnLocalNotification", "notificationData={\"notifType\":2}&notifId=3");
    const std::string local = R"({"notifId":"3","notificationData":"{\"notifType\":2}"})";
    EXPECT_EQ(Payloads<QZ::LNBackgroundMsgCls>(QZ::QZObservableType::LocalNotif), std::vector<std::string>{local});
    // The same text is also kept as launch data, so code that was not listening when the event was
    // raised can still fetch it.
    ASSERT_TRUE(QZ::LocalNotif::getLaunchData());
    EXPECT_EQ(QZ::LocalNotif::getLaunchData()->data, local);

    // A foreground message must be a JSON string. The object and the broken text each log a
    // deserialization error and raise nothing, and the empty push payload logs a parse error of
    // its own.
    Send("OnFGMsgReceive", R"("come back")");
    Send("OnFGMsgReceive", R"({"not":"a text"})");
    Send("OnFGMsgReceive", "not json");
    Send("OnPushNotification", "");
    EXPECT_EQ(Payloads<QZ::LNForegroundMsgCls>(QZ::QZObservableType::LocalNotif),
              std::vector<std::string>{"come back"});
    EXPECT_EQ(log.Count("error while deserialization: "), 2);
    EXPECT_TRUE(log.Contains("Error parsing user info dictionary string: \"\""));
    // One push, one background and one foreground message make three, which shows that none of the
    // bad payloads raised an event.
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(QZSDKMessagesTest, TheNotificationHelperReachesTheSdkByMessages) {
    platform::AndroidBackgroundThread helper(harness().dataDir().str() + "/helper.json");
    platform::LocalNotification note;
    note.id = 5;
    note.title = "Your table waits";
    // Names the object that the helper's messages are addressed to; it has to match the name the
    // SDK object listens under.
    note.handlerObject = "QZSDK";
    note.notifMsg = R"({"notifType":1})";
    note.statsData = "resume";
    // With a delay of 0 the notification is already due when `DeliverDue()` runs on the next line.
    helper.SetNotification(note, 0);
    ASSERT_EQ(helper.DeliverDue().size(), 1u);
    Step();
    EXPECT_EQ(Payloads<QZ::LNForegroundMsgCls>(QZ::QZObservableType::LocalNotif),
              std::vector<std::string>{R"({"notifType":1})"});
    // Opening the delivered notification raises the background event. It carries the id as text,
    // `notifMsg` under "notificationData" and `statsData` under "statsMsg".
    ASSERT_TRUE(helper.Open(5));
    Step();
    EXPECT_EQ(
        Payloads<QZ::LNBackgroundMsgCls>(QZ::QZObservableType::LocalNotif),
        std::vector<std::string>{R"({"notifId":"5","notificationData":"{\"notifType\":1}","statsMsg":"resume"})"});

    // With the app state off, the notification is still delivered, but the app gets no foreground
    // message: the count stays at the 1 from before.
    helper.SetAppState(false);
    helper.SetNotification(note, 0);
    ASSERT_EQ(helper.DeliverDue().size(), 1u);
    Step();
    EXPECT_EQ(Payloads<QZ::LNForegroundMsgCls>(QZ::QZObservableType::LocalNotif).size(), 1u);
    platform::LaunchIntent::Current().Clear();
}

TEST_F(QZSDKMessagesTest, ShareOperationsReachTheDeviceBridge) {
    std::string clipboard;
    // Both lambdas refer to the local `clipboard`, so the backend must be taken out again before
    // this test returns.
    platform::Device::SetClipboardBackend([&](const std::string& text) { clipboard = text; },
                                          [&] { return clipboard; });
    korvel::test::LogCapture log;
    auto& sdk = QZ::QZSDK::Instance();
    // With no target app present, each share call falls back to putting its text on the clipboard.
    // The texts differ, so each check proves that its own call wrote it.
    sdk.NativeShareText("Join me", "Room AB12");
    EXPECT_EQ(clipboard, "Room AB12");
    sdk.whatsappShareText("Join", "Room CD34");
    EXPECT_EQ(clipboard, "Room CD34");
    sdk.fbShareText("Join", "Room EF56");
    EXPECT_EQ(clipboard, "Room EF56");
    EXPECT_EQ(log.Count("Share [Join"), 3);  // no target app is installed on a desktop
    EXPECT_FALSE(sdk.TargetExists("com.whatsapp"));

    // Reserved characters are percent-encoded byte by byte: a space becomes %20 and not "+", a
    // real "+" becomes %2B, and "é" gives its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(QZ::QZSDK::cleanUrlString("a b+c&d=é"), "a%20b%2Bc%26d%3D%C3%A9");
    platform::Device::SetClipboardBackend({}, {});
}

TEST_F(QZSDKMessagesTest, AGameRequestGoesThroughTheSocialLoginOnlyWhileSignedIn) {
    auto& social = platform::vendors::SocialLoginStandIn::Shared();
    // The login object is shared by the whole process, so it is reset both here and at the end.
    social.Reset();
    // While signed out the request is dropped quietly: no exception, and nothing recorded even
    // after a frame has passed.
    QZ::QZSDK::sendFBAppRequest("Korvel", "Play a hand with me");
    Step();
    EXPECT_TRUE(social.requests().empty());

    social.SetLoggedIn(true);
    QZ::QZSDK::sendFBAppRequest("Korvel", "Play a hand with me");
    Step();
    ASSERT_EQ(social.requests().size(), 1u);
    // A reference into the recorded list, so it may be read only until the `Reset()` below.
    const auto& request = social.requests()[0];
    EXPECT_EQ(request.title, "Korvel");
    EXPECT_EQ(request.message, "Play a hand with me");
    // The call gives just a title and a message; the optional fields must arrive empty or unset
    // and not filled with made-up defaults.
    EXPECT_EQ(request.data, "");
    EXPECT_TRUE(request.to.empty() && request.filters.empty() && request.excludeIds.empty());
    EXPECT_EQ(request.maxRecipients, std::nullopt);
    social.Reset();
}

TEST_F(QZSDKMessagesTest, ContactOperationsOpenAnEscapedChatLinkOrMailAddress) {
    std::vector<std::string> opened;
    // Notes each address and reports success, so no real application is started. It writes to the
    // local `opened`, so it has to be removed before the test ends.
    platform::Device::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    korvel::test::LogCapture log;
    QZ::ConfigFile::ResetForTests();
    // The country code and number are present but empty, and the chat address is missing. The call
    // must then open nothing and log the missing setting's name.
    QZ::ConfigFile::SetOverrideText(R"({"QZ_Orbek": {"CountryCode": "", "MobileNo": ""}})");
    QZ::QZSDK::OpenWhatsappChatWithContact("hi");
    EXPECT_TRUE(opened.empty()) << "no chat address in the settings: nothing opens";
    EXPECT_TRUE(log.Contains("ClickToChatUrl"));

    // Resets the settings before the second override, so nothing from the first one remains.
    QZ::ConfigFile::ResetForTests();
    QZ::ConfigFile::SetOverrideText(
        R"({"QZ_Orbek": {"ClickToChatUrl": "https://chat.example/", "CountryCode": "91", "MobileNo": "98765"}})");
    // The chat link is the configured address followed by the country code and number, here "91"
    // and "98765" giving 9198765, and then the escaped text.
    QZ::QZSDK::OpenWhatsappChatWithContact("Join room AB12 & win?");
    // Tries to slip extra mail headers in through the address and the body. In the address "@"
    // stays, but "?" becomes %3F and "=" becomes %3D, so no second query can begin. In the body
    // the line break becomes %0A and "&" becomes %26, so "cc" stays ordinary text.
    QZ::QZSDK::OpenGmailWithContact("help+korvel@example.org?bcc=x@y.org", "Room AB12", "Hi there\n&cc=z@y.org");
    EXPECT_EQ(
        opened,
        (std::vector<std::string>{
            "https://chat.example/9198765?text=Join%20room%20AB12%20%26%20win%3F",
            "mailto:help%2Bkorvel@example.org%3Fbcc%3Dx@y.org?subject=Room%20AB12&body=Hi%20there%0A%26cc%3Dz%40y.org",
        }));
    QZ::ConfigFile::ResetForTests();
    platform::Device::SetUrlOpener({});
}

}  // namespace
