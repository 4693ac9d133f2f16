/*
 * Follows an update offer from its arrival to the popup, the cache file and the store link. An
 * offer raised on the hub's event has its picture downloaded first; then the version, the address
 * and the showings left decide whether the popup appears. The cache file stands in when the feed
 * or the picture gives nothing. Further tests cover the version comparison, push messages and the
 * remote version check. Most tests share one fixture, whose default offer is fit to be shown, so
 * that each test needs to change only what it is about.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/features/AppUpdateManager.h"
#include "ads/features/KitRecordFile.h"
#include "ads/features/UpdateChecker.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "platform/vendors/PushServiceStandIn.h"
#include "platform/vendors/RemoteConfigStandIn.h"
#include "tests/ads/features/KitFixture.h"

using namespace StandaloneFeatures;
using platform::vendors::PushServiceStandIn;
using platform::vendors::RemoteConfigStandIn;
using platform::vendors::StoreStandIn;

namespace {

constexpr const char* kOwnPage = "https://play.google.com/store/apps/details?id=org.korvel.game";
// Names the same app as kOwnPage. When this form is opened, the recorded link is the web page, as
// the push test expects.
constexpr const char* kOwnAppLink = "market://details?id=org.korvel.game";

TEST(UpdateVersions, PartsAreComparedAsIntegersInOrder) {
    struct Case {
        const char *build, *remote;
        bool newer;
    };
    // Reading the parts as integers makes 1.10 newer than 1.9, since 10 > 9, although as a decimal
    // it would be smaller. A longer version wins if the shared parts are equal: 1.4.1 over 1.4. A
    // part that is empty, negative or not a number gives false on either side.
    for (const Case& c : std::vector<Case>{{"1.4", "1.5", true},
                                           {"1.4", "1.4", false},
                                           {"1.4.2", "1.4", false},
                                           {"1.4", "1.4.1", true},
                                           {"1.9", "1.10", true},
                                           {"1.10", "1.9", false},
                                           {"2", "1.99.99", false},
                                           {"1.x", "1.5", false},
                                           {"1.4", "1.x", false},
                                           {"1.4", "1..5", false},
                                           {"1.4", "", false},
                                           {"1.4", "-2", false}})
        EXPECT_EQ(UpdateChecker::IsNewVersionAvailable(c.build, c.remote), c.newer) << c.build << " " << c.remote;
    EXPECT_FALSE(UpdateChecker::CompareVersions("1.4", "1.x"));  // a parse error, not a plain no
}

class UpdatePromptTest : public korvel::test::KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        // Build 1.9 lies below the default offer of 2.0, so an unchanged offer counts as newer.
        platform::Device::SetAppIdentity("1.9", "org.korvel.game");
        PushServiceStandIn::Shared().Reset();
        RemoteConfigStandIn::Shared().Reset();
        manager = hub->gameObject()->AddComponent<AppUpdateManager>();
        popup = MakePopup();
        Step();
        // The icon passed here is the fallback for a record without a picture; the cache test
        // expects it by this name.
        manager->Init("icon/update", popup);
    }
    void TearDown() override {
        // The app identity is not part of the fixture object, so it has to be put back for the
        // tests that follow.
        platform::Device::SetAppIdentity("1.0.0", "org.korvel.game");
        PushServiceStandIn::Shared().Reset();
        RemoteConfigStandIn::Shared().Reset();
        KitFixture::TearDown();
    }
    // Builds an offer that meets every condition for showing: a newer version, the own store page,
    // shown at once, two showings. The version is a float, so an offer cannot tell 1.10 from 1.1;
    // only the build's version text can.
    AppUpdateInfo Offer(float version = 2.0f, const std::string& picture = "/picture.png") {
        AppUpdateInfo info;
        info.title = "New build";
        info.message = "Update now";
        info.version = version;
        info.imageURL = server.url(picture);
        info.appStoreURL = kOwnPage;
        info.showImmidiate = true;
        info.cancelable = false;
        info.appearCountPerUser = 2;
        return info;
    }
    /// Delivers an offer as the feed does and waits for its picture.
    void Deliver(const std::optional<AppUpdateInfo>& info) {
        // The count is set before the event is raised, because the handler decides by it. Without
        // an offer the hub keeps the count that the test gave it.
        if (info) hub->UpdatePopupShowCount = info->appearCountPerUser;
        SAFManager::AppUpdateData.Raise(info);
        EXPECT_TRUE(RunUntil([&] { return !manager->loadingPicture(); }, 1e5));  // the download runs on a worker
    }
    bool Shown() const { return popup->gameObject()->activeSelf(); }

    AppUpdateManager* manager = nullptr;
    SAFPopUp* popup = nullptr;
};

TEST_F(UpdatePromptTest, ANewerOfferIsShownWhileShowingsAreLeftAndItsPictureIsCached) {
    Deliver(Offer());
    ASSERT_TRUE(Shown());
    // The offer allowed two showings and this one used the first.
    EXPECT_EQ(hub->UpdatePopupShowCount, 1);
    EXPECT_EQ(popup->m_Title->text(), "New build");
    EXPECT_FALSE(popup->m_CancelableButton->gameObject()->activeSelf());
    // Only the prefix is compared; it tells a downloaded picture from the fallback icon.
    EXPECT_TRUE(manager->appLogoSprite.starts_with("remote/")) << manager->appLogoSprite;
    EXPECT_EQ(manager->SessionDataLocation, engine::Storage::persistentDataPath() + "/verdoapp_update_data.json");
    const auto cached = manager->LoadGameData();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->Title, "New build");
    EXPECT_EQ(cached->Version, 2.0f);
    EXPECT_EQ(cached->ImageBytes, PngBytes());
    // The popup's link opens the app's own store page.
    popup->LinkButtonPress();
    EXPECT_EQ(opened, (std::vector<std::string>{kOwnPage}));
}

TEST_F(UpdatePromptTest, OffersThatMayNotShowStayHidden) {
    struct Case {
        const char* what;
        std::function<void(AppUpdateInfo&)> change;
    };
    // Each entry spoils one field of an offer that would otherwise show, so a hidden popup can be
    // put down to that field.
    const std::vector<Case> cases{
        {"no showings", [](AppUpdateInfo& i) { i.appearCountPerUser = 0; }},
        {"not at once", [](AppUpdateInfo& i) { i.showImmidiate = false; }},
        {"same version", [](AppUpdateInfo& i) { i.version = 1.9f; }},
        {"older", [](AppUpdateInfo& i) { i.version = 1.1f; }},
        {"another page", [](AppUpdateInfo& i) { i.appStoreURL = "https://evil.example/update.apk"; }},
        {"another app", [](AppUpdateInfo& i) { i.appStoreURL = "market://details?id=com.other.app"; }},
    };
    for (const Case& c : cases) {
        AppUpdateInfo info = Offer();
        c.change(info);
        Deliver(info);
        EXPECT_FALSE(Shown()) << c.what;
        // An offer that stays hidden must not use up a showing: the count remains 2, or 0 in the
        // first case.
        EXPECT_EQ(hub->UpdatePopupShowCount, info.appearCountPerUser) << c.what;
    }
    AppUpdateInfo info = Offer();
    info.appStoreURL = kOwnAppLink;  // the store's app-link form of the own page shows
    // Showing now also proves that the cases above were hidden by their own fields and not by a
    // setup that never shows anything.
    Deliver(info);
    EXPECT_TRUE(Shown());
    // The unconditional showing and the update button open another app's page neither.
    manager->appUpdateData.AppUrl = "market://details?id=com.other.app";
    manager->ShowPopUp();
    popup->LinkButtonPress();
    manager->UpdateButtonPass();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(StoreStandIn::Shared().opened().empty());
}

// The build's version was read as a decimal number: 1.10 counted as older than an offer of 1.9, and a three-part
// version showed nothing.
TEST_F(UpdatePromptTest, TheBuildsVersionIsComparedPartByPart) {
    platform::Device::SetAppIdentity("1.10", "org.korvel.game");
    // The offer of 1.9 has the parts 1 and 9. The second part decides, 10 against 9, so the build
    // is ahead.
    Deliver(Offer(1.9f));
    EXPECT_FALSE(Shown()) << "1.10 is newer than 1.9";
    platform::Device::SetAppIdentity("1.4.2", "org.korvel.game");
    // Here 1.4.2 meets 1.5: the second part decides, 4 against 5, and the third is not needed.
    Deliver(Offer(1.5f));
    EXPECT_TRUE(Shown());
}

TEST_F(UpdatePromptTest, WithoutAFeedOfferOrAPictureTheCachedOfferAndItsPictureAreUsed) {
    // No cache yet: a failed picture leaves no offer and no popup.
    Deliver(Offer(2.0f, "/missing.png"));
    EXPECT_FALSE(Shown());
    // The failed offer is dropped from the manager as well, not just kept off the screen.
    EXPECT_TRUE(manager->appUpdateData.Title.empty());
    // A picture that downloads writes the cache.
    Deliver(Offer());
    ASSERT_TRUE(Shown());
    // The popup is hidden by hand between the steps, so that the next Shown() tells of the next
    // delivery only.
    popup->gameObject()->SetActive(false);
    // A feed without an offer takes the cached one and its count.
    hub->UpdatePopupShowCount = 0;
    Deliver(std::nullopt);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(hub->UpdatePopupShowCount, 1);  // the cached count 2, less this showing
    popup->gameObject()->SetActive(false);
    // A failed picture drops the fresh offer for the cached one, with its stored picture.
    AppUpdateInfo fresh = Offer(3.0f, "/broken.png");
    fresh.title = "Fresh";
    Deliver(fresh);
    EXPECT_TRUE(Shown());
    // The old title also shows that the fresh offer did not overwrite the cache, which is written
    // only once a picture has arrived.
    EXPECT_EQ(manager->appUpdateData.Title, "New build");
    EXPECT_TRUE(manager->appLogoSprite.starts_with("remote/"));
    // A cached record without a picture shows the default one.
    manager->appUpdateData.ImageBytes.clear();
    ASSERT_TRUE(manager->SaveGamedata());
    popup->gameObject()->SetActive(false);
    hub->UpdatePopupShowCount = 2;
    Deliver(Offer(2.0f, "/missing.png"));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(manager->appLogoSprite, "icon/update");
}

TEST_F(UpdatePromptTest, PushDataOpensOnlyTheOwnStorePageOrHidesThePopup) {
    auto push = [](std::map<std::string, std::string> data) {
        PushServiceStandIn::Shared().DeliverMessage({"sender", std::move(data), "", ""});
    };
    // Shown by hand, so that the effect of each message on the popup can be seen.
    popup->gameObject()->SetActive(true);
    push({{"updateurl", kOwnAppLink}});
    // This message also asks to hide the popup. The link is refused, yet the message still counts
    // as one with a link, so the popup stays.
    push({{"updateurl", "https://evil.example/app.apk"}, {"updatepopup", "false"}});
    push({{"updateurl", "market://details?id=com.other.app"}});
    EXPECT_EQ(StoreStandIn::Shared().opened(), (std::vector<std::string>{"org.korvel.game"}));
    EXPECT_EQ(opened, (std::vector<std::string>{kOwnPage}));
    EXPECT_TRUE(Shown()) << "a message with an update link does nothing else";
    push({{"updatepopup", "true"}});
    EXPECT_TRUE(Shown());
    // With neither of the two keys present the popup is hidden.
    push({{"other", "1"}});
    EXPECT_FALSE(Shown());
}

TEST_F(UpdatePromptTest, TheRemoteVersionCheckAnnouncesANewerBuild) {
    std::vector<std::string> announced;
    // The event is static and the handler refers to a local vector, so it must be removed before
    // the test returns. The checks are EXPECTs, which do not leave early and skip the removal.
    auto joined = UpdateChecker::OnNewUpdateAvaiable.Add([&](const std::string& m) { announced.push_back(m); });
    RemoteConfigStandIn::Shared().SetDefaults({{"game_version", "1.10"}, {"update_message", "Get 1.10"}});
    auto* checker = engine::GameObject::Create("UpdateChecker")->AddComponent<UpdateChecker>();
    // The first check runs by itself when the component starts; the later ones are called
    // directly.
    Step();
    EXPECT_EQ(announced, (std::vector<std::string>{"Get 1.10"}));
    // The remaining three checks must stay silent: an equal version, one that cannot be parsed,
    // and none at all.
    RemoteConfigStandIn::Shared().SetDefaults({{"game_version", "1.9"}});
    checker->OnRemoteVersionGet();
    RemoteConfigStandIn::Shared().SetDefaults({{"game_version", "1.x"}});
    checker->OnRemoteVersionGet();
    RemoteConfigStandIn::Shared().SetDefaults({});  // no remote value: the build's own version, no update
    checker->OnRemoteVersionGet();
    EXPECT_EQ(announced.size(), 1u);
    UpdateChecker::OnNewUpdateAvaiable.Remove(joined);
}

TEST_F(UpdatePromptTest, CorruptTruncatedAndForeignCacheFilesCountAsNoFile) {
    AppUpdateData record;
    record.Title = "Cached";
    record.AppUrl = kOwnPage;
    record.ImageBytes = PngBytes();
    const std::vector<std::uint8_t> good = record.Encode();
    // The unchanged bytes decode, so each damaged copy below fails because of its own change.
    ASSERT_TRUE(AppUpdateData::Decode(good));
    std::vector<std::vector<std::uint8_t>> bad;
    bad.emplace_back(good.begin(), good.end() - 1);                // truncated
    bad.push_back(good), bad.back().push_back(0);                  // trailing byte
    // Byte 4 holds the layout version, byte 5 the record's tag, and the length of the first text
    // begins at byte 6.
    bad.push_back(good), bad.back()[4] = 9;                        // another layout version
    bad.push_back(good), bad.back()[5] = 2;                        // another record (the cross promotion's tag)
    bad.push_back(good), bad.back()[6] = 0xff;                     // a text length beyond its bound
    bad.push_back({'{', '"', 'T', 'i', 't', 'l', 'e', '"', '}'});  // JSON, as the name suggests
    bad.push_back({});
    KitRecordWriter cancelableTwo(KitRecordTag::AppUpdate);
    // Writes the fields that come before the flag, so that the byte appended next lands in the
    // flag's place.
    cancelableTwo.Text("t"), cancelableTwo.Text("m"), cancelableTwo.Float(2), cancelableTwo.Text(""),
        cancelableTwo.Text(kOwnPage);
    bad.push_back(cancelableTwo.data()), bad.back().push_back(2);  // a flag that is neither 0 nor 1
    for (std::size_t i = 0; i < bad.size(); ++i) {
        ASSERT_TRUE(engine::FileIO::WriteAllBytes(manager->SessionDataLocation, bad[i]));
        EXPECT_FALSE(manager->LoadGameData()) << "case " << i;
    }
    ASSERT_TRUE(engine::FileIO::WriteAllBytes(manager->SessionDataLocation, good));
    ASSERT_TRUE(manager->LoadGameData());
    EXPECT_EQ(manager->LoadGameData()->Title, "Cached");
    // Without a cache file a feed without an offer shows nothing.
    ASSERT_TRUE(engine::FileIO::Delete(manager->SessionDataLocation));
    SAFManager::AppUpdateData.Raise(std::nullopt);
    RunFor(0.2);
    EXPECT_FALSE(Shown());
}

}  // namespace
