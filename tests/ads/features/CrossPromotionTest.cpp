#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/features/CrossPromotionManager.h"
#include "ads/features/KitRecordFile.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "tests/ads/features/KitFixture.h"

using namespace StandaloneFeatures;
using engine::GameObject;

namespace {

constexpr const char* kPromoted = "https://play.google.com/store/apps/details?id=org.korvel.tessil";

class CrossPromotionTest : public korvel::test::KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        manager = hub->gameObject()->AddComponent<CrossPromotionManager>();
        manager->allowedApps = {"org.korvel.tessil"};
        manager->defaultPromoSprite = "icon/promo";
        Step();
        manager->Init();
        // The settings screen's holder: the button (with its image) under a hidden parent, the two texts.
        GameObject* group = GameObject::Create("PromoGroup");
        GameObject* button = GameObject::Create("PromoButton", group);
        holder = group->AddComponent<SAFCrossPromoAd>();
        holder->CPButton = button->AddComponent<engine::Button>();
        button->AddComponent<engine::Image>();
        holder->CPTitle = GameObject::Create("Title", group)->AddComponent<engine::Text>();
        holder->CPMsg = GameObject::Create("Message", group)->AddComponent<engine::Text>();
        GameObject* parent = GameObject::Create("Settings");
        group->transform()->SetParent(parent->transform());
        group->SetActive(false);
        popup = MakePopup();
    }
    CrossPromoInfo Offer(const std::string& picture = "/picture.png", const std::string& link = kPromoted) {
        return {"Tessil", "Play Tessil", server.url(picture), link, 4};
    }
    void Deliver(const std::optional<CrossPromoInfo>& info) {
        manager->SetCrossPromotion(info);
        EXPECT_TRUE(RunUntil([&] { return !manager->loadingPicture(); }, 1e5));  // the download runs on a worker
    }
    bool PromoShown() const { return holder->gameObject()->activeSelf(); }
    engine::Image* ButtonImage() const { return holder->CPButton->gameObject()->GetComponent<engine::Image>(); }

    CrossPromotionManager* manager = nullptr;
    SAFCrossPromoAd* holder = nullptr;
    SAFPopUp* popup = nullptr;
};

TEST_F(CrossPromotionTest, TheOfferAppearsWhenItsPictureArrivesAndItsButtonOpensThePopupAndTheStorePage) {
    manager->ShowPromo(holder, popup);
    EXPECT_FALSE(PromoShown()) << "no picture yet: the screen's elements are only kept";
    SAFManager::CrossPromotionData.Raise(Offer());
    EXPECT_TRUE(RunUntil([&] { return !manager->loadingPicture(); }, 1e5));
    ASSERT_TRUE(PromoShown());
    EXPECT_TRUE(ButtonImage()->sprite.starts_with("remote/"));
    EXPECT_EQ(holder->CPTitle->text(), "Tessil");
    EXPECT_EQ(hub->CrossPromoShowCount, 9);
    EXPECT_EQ(manager->SessionDataLocation, engine::Storage::persistentDataPath() + "/verdocross_promotion_data.json");
    ASSERT_TRUE(manager->LoadGameData());
    EXPECT_EQ(manager->LoadGameData()->ImageBytes, PngBytes());

    holder->CPButton->onClick.Invoke();
    ASSERT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_TRUE(popup->m_CancelableButton->gameObject()->activeSelf());
    EXPECT_EQ(popup->m_Message->text(), "Play Tessil");
    popup->m_LinkButton->onClick.Invoke();
    EXPECT_EQ(opened, (std::vector<std::string>{kPromoted}));
    EXPECT_TRUE(popup->gameObject()->activeSelf()) << "the popup stays open";
    // Without a popup the button opens the store page directly.
    manager->ShowPromo(holder, nullptr);
    holder->CPButton->onClick.Invoke();
    EXPECT_EQ(opened.size(), 2u);
}

// The button and the popup opened the offer's link unchecked.
TEST_F(CrossPromotionTest, OnlyHttpsStorePagesOfAllowedAppsArePromoted) {
    for (const char* link :
         {"http://play.google.com/store/apps/details?id=org.korvel.tessil", "market://details?id=org.korvel.tessil",
          "https://play.google.com/store/apps/details?id=com.stranger.app", "https://evil.example/app.apk",
          "javascript:alert(1)"}) {
        manager->ShowPromo(holder, nullptr);
        Deliver(Offer("/picture.png", link));
        EXPECT_FALSE(PromoShown()) << link;
        manager->ShowPromo(holder, popup);
        manager->PromotionButtonPass();
        EXPECT_FALSE(popup->gameObject()->activeSelf()) << link;
        EXPECT_TRUE(opened.empty()) << link;
    }
    // The kit's popup opens store pages only.
    for (const char* link : {"https://evil.example/app.apk", "javascript:alert(1)", "file:///etc/passwd"}) {
        popup->appUrl = link;
        popup->LinkButtonPress();
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(CrossPromotionTest, CachedOffersAndFailedPictures) {
    // Neither a feed offer nor a cache: nothing.
    manager->ShowPromo(holder, popup);
    manager->SetCrossPromotion(std::nullopt);
    EXPECT_FALSE(manager->loadingPicture());
    EXPECT_FALSE(PromoShown());
    // A failed picture without a cache: the offer is dropped, the default picture is kept and nothing shows.
    Deliver(Offer("/missing.png"));
    EXPECT_FALSE(PromoShown());
    EXPECT_TRUE(manager->GetPromoData().Title.empty());
    // A downloaded picture writes the cache; a feed without an offer then takes it and its count.
    Deliver(Offer());
    ASSERT_TRUE(PromoShown());
    holder->gameObject()->SetActive(false);
    hub->CrossPromoShowCount = 0;
    Deliver(std::nullopt);
    EXPECT_TRUE(PromoShown());
    EXPECT_EQ(hub->CrossPromoShowCount, 3);  // the cached count 4, less this showing
    // A failed picture of a fresh offer falls back to the cached offer and its stored picture.
    holder->gameObject()->SetActive(false);
    CrossPromoInfo fresh = Offer("/broken.png");
    fresh.title = "Fresh";
    Deliver(fresh);
    EXPECT_TRUE(PromoShown());
    EXPECT_EQ(manager->GetPromoData().Title, "Tessil");
    EXPECT_TRUE(ButtonImage()->sprite.starts_with("remote/"));
    // A cached offer without a stored picture shows the default picture.
    manager->crossPromotionData.ImageBytes.clear();
    ASSERT_TRUE(manager->SaveGamedata());
    Deliver(Offer("/missing.png"));
    EXPECT_EQ(ButtonImage()->sprite, "icon/promo");
    // Pictures come over https only.
    const std::size_t requests = server.Requests().size();
    CrossPromoInfo plain = Offer();
    plain.imageURL = "http://127.0.0.1:1/picture.png";
    Deliver(plain);
    EXPECT_EQ(server.Requests().size(), requests);
}

TEST_F(CrossPromotionTest, CorruptTruncatedAndForeignCacheFilesCountAsNoFile) {
    CrossPromotionData record{"Tessil", "Play", "https://x/p.png", kPromoted, 4, PngBytes()};
    const auto good = record.Encode();
    std::vector<std::vector<std::uint8_t>> bad{{good.begin(), good.end() - 3}, {}, {'K', 'V', 'K', 'R'}};
    bad.push_back(good), bad.back()[5] = 1;                                       // the update prompt's record
    bad.push_back(good), bad.back()[good.size() - PngBytes().size() - 1] = 0x7f;  // picture length past the end
    KitRecordWriter huge(KitRecordTag::CrossPromotion);
    huge.Text(std::string(KitRecordReader::kMaxText + 1, 'x'));
    bad.push_back(huge.data());
    for (std::size_t i = 0; i < bad.size(); ++i) {
        ASSERT_TRUE(engine::FileIO::WriteAllBytes(manager->SessionDataLocation, bad[i]));
        EXPECT_FALSE(manager->LoadGameData()) << "case " << i;
    }
    ASSERT_TRUE(engine::FileIO::WriteAllBytes(manager->SessionDataLocation, good));
    const auto read = manager->LoadGameData();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->AppUrl, kPromoted);
    EXPECT_EQ(read->appearCountPerUser, 4);
}

}  // namespace
