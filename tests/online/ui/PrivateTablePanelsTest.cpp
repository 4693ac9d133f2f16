#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/features/SAFManager.h"
#include "app/ui/ToastNotification.h"
#include "engine/core/GameObject.h"
#include "engine/routine/WorkerPool.h"
#include "engine/ui/InputField.h"
#include "gameserver/room/RoomJoin.h"
#include "online/ui/PrivateTablePanel.h"
#include "online/ui/RoomCodeHandler.h"
#include "platform/device/Device.h"
#include "platform/vendors/AttributionStandIn.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/core/QZSDK.h"
#include "telemetry/attribution/AppsFlyerManager.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/CounterRows.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ShareRecorder.h"

using engine::GameObject;
using KorvelMP::RoomCodeHandler;

namespace {

// Eight characters, capitals and digits. The paste test shows that the same code in lower case, or
// one character short, does not count as valid.
constexpr const char* kCode = "KQ4R7ST2";
constexpr const char* kLink = "https://korvel.example/invite/KQ4R7ST2";

class PrivateTablePanels : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The settings text goes in before the SDK is initialised. The template id given here is
        // the one the share test expects in each link request.
        QZ::ConfigFile::SetOverrideText(
            korvel::test::ShareLinkSettings({{"Korvel", {{"InviteLinkTemplateId", "AbCd"}}}}));
        QZ::ConfigFile::ResetForTests();
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        QZ::QZSDK::Init();
        GameObject* rooms = GameObject::Create("RoomJoin");
        roomJoin = rooms->AddComponent<RoomJoin>();
        // The room must be joined before the code panel is activated below, because the panel
        // takes its code from there.
        roomJoin->JoinGameRoom(kCode, 0);
        GameObject* toastObject = GameObject::Create("Toast");
        toast = toastObject->AddComponent<Korvel::ToastNotification>();
        toast->m_Text = GameObject::Create("Text", toastObject)->AddComponent<engine::Text>();
        GameObject* panel = GameObject::Create("RoomCodePanel");
        // Kept inactive until the text, the background and the theme colour are set; the panel
        // reads them when it starts, and the Step after activation lets it do so.
        panel->SetActive(false);
        handler = panel->AddComponent<RoomCodeHandler>();
        handler->roomCodeTxt = GameObject::Create("Code", panel)->AddComponent<engine::Text>();
        handler->roomCodePanelBg = panel->AddComponent<engine::Image>();
        StandaloneFeatures::SAFManager::ThemeColor = engine::Color{0.2f, 0.4f, 0.6f, 1};
        panel->SetActive(true);
        Step();
    }
    void TearDown() override {
        QZ::AppsFlyerManager::ResetForTests();
        platform::vendors::AttributionStandIn::Shared().Reset();
        StandaloneFeatures::SAFManager::ThemeColor = engine::Color::white();
        // Puts the room choice back to quick play for later tests. It goes through a component, so
        // it has to run before the engine teardown.
        roomJoin->JoinGameRoom("default", 0);
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        QZ::ConfigFile::ResetForTests();
    }
    /// A recording attribution service that delivers `link`.
    void RecordLinks(std::string link = kLink) {
        // The answer is given at once, inside the request. It captures this fixture, so TearDown's
        // Reset must remove it. Requests come from worker tasks, so `asked` should be read only
        // after Settle.
        platform::vendors::AttributionStandIn::Shared().SetLinkAnswer(
            [this, link](const std::string& templateId, const QZ::AppsFlyerManager::Params& params,
                         std::function<void(std::string)> deliver) {
                asked.push_back({templateId, params});
                deliver(link);
            });
    }
    // Frames until the link tasks on the workers have finished and their continuations ran.
    void Settle() {
        // A continuation run by Step may queue another worker task, so waiting and stepping are
        // repeated; five rounds leave room for a short chain of them.
        for (int i = 0; i < 5; ++i) {
            engine::WorkerPool::Shared().WaitIdle();
            Step();
        }
    }
    std::vector<std::string> Rows(const std::string& prefix) const { return korvel::test::CounterRows(*stats, prefix); }
    std::size_t Count(const std::string& prefix) const { return Rows(prefix).size(); }

    using Share = korvel::test::ShareRecorder::Share;
    QZ::StatsController* stats = nullptr;
    Korvel::ToastNotification* toast = nullptr;
    RoomCodeHandler* handler = nullptr;
    RoomJoin* roomJoin = nullptr;
    korvel::test::ShareRecorder device;
    // One entry for each link request, in order. Nothing clears it within a test.
    std::vector<std::pair<std::string, QZ::AppsFlyerManager::Params>> asked;
};

TEST_F(PrivateTablePanels, TheCodePanelShowsTheCodeInTheThemeColourAndCopiesItWithItsToast) {
    EXPECT_EQ(handler->roomCodeTxt->text(), kCode);
    EXPECT_EQ(handler->roomCodePanelBg->color(), (engine::Color{0.2f, 0.4f, 0.6f, 1}));
    handler->CopyText();
    EXPECT_EQ(platform::Device::GetClipboardText(), kCode);
    EXPECT_EQ(toast->m_Text->text(), std::string("Copied \n") + kCode);
    // The prefix reaches through the empty fields after the code, so a row with a value in one of
    // them would not be counted.
    EXPECT_EQ(Count(std::string("button,1,share_code,copy,") + kCode + ",,,"), 1u);
}

TEST_F(PrivateTablePanels, EveryShareSendsTheInvitationWithItsAttributionLink) {
    RecordLinks();
    // The installed packages decide where an aimed share goes: the last field of a recorded share
    // is the target package, and empty means the plain sheet.
    platform::Device::SetInstalledPackages({"com.whatsapp", "com.facebook.mlite"});
    // One at a time: each link is made on a worker.
    handler->ShareRoomLink();
    Settle();
    handler->OnWatsappShare();
    Settle();
    handler->OnFBShare();
    Settle();
    const std::string text =
        std::string("Hey! Come join my game in Lumora. Tap on ") + kLink + " or enter my Code:" + kCode;
    EXPECT_EQ(device.shares,
              (std::vector<Share>{{"", text, ""}, {"", text, "com.whatsapp"}, {"", text, "com.facebook.mlite"}}));
    ASSERT_EQ(asked.size(), 3u);
    for (const auto& [templateId, params] : asked) {
        EXPECT_EQ(templateId, "AbCd");
        // The whole set is compared, so an added or missing parameter fails the test as well as a
        // changed one. The room code travels as the deep link value.
        EXPECT_EQ(params, (QZ::AppsFlyerManager::Params{{"deep_link_value", kCode},
                                                        {"af_ad_type", "join_common"},
                                                        {"media_source", "organic"},
                                                        {"campaign", "private_room"},
                                                        {"iscache", "false"},
                                                        {"is_retargeting", "true"}}));
    }
    // Only the share sheet counts; without the apps installed the aimed shares take the plain sheet.
    EXPECT_EQ(Count(std::string("button,1,share_code,native,") + kCode + ",,,"), 1u);
    platform::Device::SetInstalledPackages({});
    // Cleared so that the comparison below sees only the two new shares. Links are still answered,
    // which leaves the missing apps as the only difference.
    device.shares.clear();
    handler->OnWatsappShare();
    Settle();
    handler->OnFBShare();
    Settle();
    EXPECT_EQ(device.shares, (std::vector<Share>{{"", text, ""}, {"", text, ""}}));
}

TEST_F(PrivateTablePanels, ALinkThatNeverComesSharesAndCountsNothing) {
    // The delivery callback is dropped without being called, so only the timeout can end these
    // requests.
    platform::vendors::AttributionStandIn::Shared().SetLinkAnswer(
        [](const std::string&, const QZ::AppsFlyerManager::Params&, std::function<void(std::string)>) {});
    handler->ShareRoomLink();
    handler->OnWatsappShare();
    handler->OnFBShare();
    // Half a second past the limit, so all three requests, started together, have run out before
    // the checks.
    RunFor(QZ::AppsFlyerManager::kLinkTimeoutSeconds + 0.5);
    Settle();
    EXPECT_TRUE(device.shares.empty());
    EXPECT_EQ(Count("button,1,share_code,native,"), 0u);
    // The panel stays usable.
    RecordLinks();
    // Exactly one share is expected: the requests that timed out neither block this one nor add
    // late shares of their own.
    handler->ShareRoomLink();
    Settle();
    EXPECT_EQ(device.shares.size(), 1u);
}

// The paste row carried whatever the clipboard held.
TEST_F(PrivateTablePanels, PastingWritesTheClipboardAndCountsOnlyAValidCode) {
    // This object is active from the start, so its fields and the extra listener have to be in
    // place before the Step below, when the panel starts.
    GameObject* panelObject = GameObject::Create("PrivateTablePanel");
    auto* panel = panelObject->AddComponent<Korvel::PrivateTablePanel>();
    panel->roomCodeInput = GameObject::Create("Input", panelObject)->AddComponent<engine::InputField>();
    panel->crossButton = GameObject::Create("Cross", panelObject)->AddComponent<engine::Button>();
    panel->PasteButton = GameObject::Create("Paste", panelObject)->AddComponent<engine::Button>();
    int stale = 0;
    panel->PasteButton->onClick.AddListener([&] { ++stale; });  // cleared when the panel starts
    Step();
    struct Case {
        std::string clipboard, row;
    };
    // The text reaches the input field in every case, but the row names it only if it is a valid
    // code. "KQ4R7ST2" gives "button,1,paste,,KQ4R7ST2,,", while "KQ4R7ST" gives
    // "button,1,paste,,,,". Arbitrary clipboard text thus stays out of the stats.
    for (const Case& c : std::vector<Case>{
             {kCode, kCode}, {"my password is hunter2", ""}, {"kq4r7st2", ""}, {"KQ4R7ST", ""}, {"", ""}}) {
        platform::Device::SetClipboardText(c.clipboard);
        panel->PasteButton->onClick.Invoke();
        EXPECT_EQ(panel->roomCodeInput->text(), c.clipboard);
        // The last row belongs to the click just made. Each click adds one, valid or not, which is
        // why the total after the loop is five.
        EXPECT_EQ(Rows("button,1,paste,").back(), "button,1,paste,," + c.row + ",,") << c.clipboard;
    }
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(Count("button,1,paste,"), 5u);
    // Closing hides the panel's object, empties the edited text and writes one exit row without a
    // code.
    panel->crossButton->onClick.Invoke();
    EXPECT_FALSE(panelObject->activeSelf());
    EXPECT_TRUE(panel->editor.empty());
    EXPECT_EQ(Count("button,1,exit_private,,,,,"), 1u);
}

}  // namespace
