/*
 * Brings together an offer's picture and the screen's views, which may arrive in either order.
 * SetCrossPromotion takes the offer and requests the picture, and PictureLoaded stores it and sets
 * mySprite; ShowPromo binds the views. Both of the latter lead to ShowPromoUpdate, which fills the
 * screen once button image and sprite are present. Awake builds allowedApps, against which
 * Promotable checks the link both when filling and when the button is pressed.
 */
#include "ads/features/CrossPromotionManager.h"

#include "ads/features/KitRecordFile.h"
#include "ads/features/SAFManager.h"
#include "ads/features/StoreLinks.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"
#include "sdk/base/ConfigFile.h"

namespace StandaloneFeatures {

// The sequence must stay the same as in Read, which takes the fields one by one in this order.
std::vector<std::uint8_t> CrossPromotionData::Encode() const {
    KitRecordWriter writer(KitRecordTag::CrossPromotion);
    writer.Text(Title);
    writer.Text(Text);
    writer.Text(ImageUrl);
    writer.Text(AppUrl);
    writer.Int(appearCountPerUser);
    writer.Bytes(ImageBytes);
    return writer.data();
}

std::optional<CrossPromotionData> CrossPromotionData::Read(KitRecordReader& reader) {
    CrossPromotionData d;
    const bool read = reader.Text(d.Title) && reader.Text(d.Text) && reader.Text(d.ImageUrl) && reader.Text(d.AppUrl) &&
                      reader.Int(d.appearCountPerUser) && reader.Bytes(d.ImageBytes);
    // A short record and one with bytes left over are both refused.
    if (!read || !reader.Finished()) return std::nullopt;
    return d;
}

void CrossPromotionManager::Awake() {
    // A list already filled in takes precedence over the setting.
    if (!allowedApps.empty()) return;
    std::string list;
    try {
        list = QZ::ConfigFile::getInstance().Value("Korvel", "PromotedApps");
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("Cross promotion: no promoted apps: ") + e.what());
    }
    // For "a.b, c.d" the first comma is at 3, giving "a.b" and a new start of 4; the rest gives
    // "c.d" and a start of 9, past the size of 8, which ends the loop. An empty list makes one
    // pass that adds nothing.
    for (std::size_t start = 0; start <= list.size();) {
        // find gives npos after the last comma; std::min turns that into the list's end, so the
        // last name is taken too.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        std::string name = list.substr(start, comma - start);
        // For a name of spaces only, npos erases everything here, and npos + 1 wraps to 0 in the
        // next step, so the name ends up empty and is skipped.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) allowedApps.push_back(name);
        start = comma + 1;
    }
}

void CrossPromotionManager::Init() {
    const std::string prefix = SAFManager::instance ? SAFManager::instance->SavedFileName : "verdo";
    SessionDataLocation = engine::Storage::persistentDataPath() + "/" + prefix + kFileSuffix;
    // Only the first Init subscribes. The event hands over a record itself, so the cached branch
    // of SetCrossPromotion runs only for callers that pass an empty optional.
    if (!std::exchange(joinedFeed_, true))
        feed_ = SAFManager::CrossPromotionData.Add(engine::Bind(
            this, [](CrossPromotionManager* self, const CrossPromoInfo& info) { self->SetCrossPromotion(info); }));
}

void CrossPromotionManager::OnDestroy() {
    if (joinedFeed_) SAFManager::CrossPromotionData.Remove(feed_);
    StoreLinks::ReleaseSprite(mySprite);
}

void CrossPromotionManager::SetCrossPromotion(const std::optional<CrossPromoInfo>& info) {
    if (info) {
        crossPromotionData.Title = info->title;
        crossPromotionData.Text = info->message;
        crossPromotionData.ImageUrl = info->imageURL;
        crossPromotionData.AppUrl = info->appStoreURL;
        crossPromotionData.appearCountPerUser = info->appearCountPerUser;
    } else if (auto cached = LoadGameData()) {
        crossPromotionData = std::move(*cached);
        // The cached offer brings its own number of showings, which the hub's counter takes over.
        if (SAFManager* hub = SAFManager::instance.get())
            hub->CrossPromoShowCount = crossPromotionData.appearCountPerUser;
    } else {
        engine::Debug::Log("Cross Promo Data null !");
        // Leaves before any download, so the current offer and sprite stay as they are.
        return;
    }
    loadingPicture_ = true;
    StoreLinks::FetchPicture(crossPromotionData.ImageUrl, engine::Bind(this, &CrossPromotionManager::PictureLoaded));
}

void CrossPromotionManager::PictureLoaded(const std::optional<std::vector<std::uint8_t>>& png) {
    loadingPicture_ = false;
    if (png) {
        // Stored before saving, so the cache file gets the picture along with the texts.
        crossPromotionData.ImageBytes = *png;
        (void)SaveGamedata();
    } else {
        engine::Debug::Log("Cross promotion picture: download failed; using the cached offer");
        auto cached = LoadGameData();
        // The whole offer is exchanged, not just the picture, so texts and link match the cached
        // image. Without a cache it becomes empty and defaultPromoSprite is used below.
        crossPromotionData = cached ? std::move(*cached) : CrossPromotionData{};
    }
    std::optional<std::string> sprite;
    if (!crossPromotionData.ImageBytes.empty()) sprite = StoreLinks::SpriteOfPng(crossPromotionData.ImageBytes);
    const std::string next = sprite.value_or(defaultPromoSprite);
    // An unchanged sprite must not be released, since it is shown again right away.
    if (next != mySprite) StoreLinks::ReleaseSprite(mySprite);
    mySprite = next;
    ShowPromoUpdate();
}

std::optional<CrossPromotionData> CrossPromotionManager::LoadGameData() const {
    if (SessionDataLocation.empty()) return std::nullopt;
    auto reader = KitRecordReader::Open(SessionDataLocation, KitRecordTag::CrossPromotion);
    return reader ? CrossPromotionData::Read(*reader) : std::nullopt;
}

engine::Status CrossPromotionManager::SaveGamedata() const {
    engine::Status status = SessionDataLocation.empty()
                                ? engine::Status::Fail("no cache file path")
                                : engine::FileIO::WriteAllBytes(SessionDataLocation, crossPromotionData.Encode());
    if (!status) engine::Debug::LogError("Cross promotion cache: " + status.Message());
    return status;
}

bool CrossPromotionManager::Promotable() const {
    return StoreLinks::IsAllowedStorePage(crossPromotionData.AppUrl, allowedApps);
}

// A null promoAd keeps the views bound earlier, while popup is replaced in either case.
void CrossPromotionManager::ShowPromo(SAFCrossPromoAd* promoAd, SAFPopUp* pop) {
    if (promoAd) {
        promotionButton = promoAd->CPButton;
        promotionButtonImage = promoAd->CPImage;
        // When the screen names no image, the one on the button's own object is used.
        if (!promotionButtonImage && promotionButton)
            promotionButtonImage = promotionButton->gameObject()->GetComponent<engine::Image>();
        Title = promoAd->CPTitle;
        Description = promoAd->CPMsg;
    }
    popup = pop;
    // An empty sprite means the picture is still to come; PictureLoaded then fills the views.
    if (!mySprite.empty()) ShowPromoUpdate();
}

void CrossPromotionManager::ShowPromoUpdate() {
    if (promotionButton) {
        // This runs at every fill, so without clearing first, a press after two fills would run
        // the handler twice.
        promotionButton->onClick.RemoveAllListeners();
        promotionButton->onClick.AddListener(engine::Bind(this, &CrossPromotionManager::PromotionButtonPass));
        if (!promotionButtonImage) promotionButtonImage = promotionButton->gameObject()->GetComponent<engine::Image>();
    } else {
        engine::Debug::Log("Promotion Button Null !");
    }
    if (!promotionButtonImage || mySprite.empty()) {
        if (mySprite.empty()) engine::Debug::Log("No Promo Sprite !");
        engine::Debug::Log("Cross promo data not found !");
        return;
    }
    if (!Promotable()) {
        engine::Debug::LogWarning("Cross promotion: the link is not an allowed store page; not shown");
        return;
    }
    if (promotionButton) {
        // Switched on only after the checks above, so a refused offer does not reveal the button's
        // parent.
        if (engine::Transform* parent = promotionButton->transform()->parent()) parent->gameObject()->SetActive(true);
    }
    promotionButtonImage->sprite = mySprite;
    // Each fill that gets this far uses one showing, including a repeated one from ShowPromo.
    if (SAFManager* hub = SAFManager::instance.get()) --hub->CrossPromoShowCount;
    if (Title) Title->SetText(crossPromotionData.Title);
    if (Description) Description->SetText(crossPromotionData.Text);
}

// The link is checked again because the offer may have changed since the button was filled. With a
// popup bound, the offer is shown there first; without one, the store page opens directly.
void CrossPromotionManager::PromotionButtonPass() {
    if (!Promotable()) {
        engine::Debug::LogWarning("Cross promotion: the link is not an allowed store page; nothing opened");
        return;
    }
    if (popup) {
        popup->Show(mySprite, crossPromotionData.Title, crossPromotionData.Text, crossPromotionData.AppUrl, true,
                    nullptr, nullptr);
    } else {
        StoreLinks::Open(crossPromotionData.AppUrl);
    }
}

}  // namespace StandaloneFeatures
