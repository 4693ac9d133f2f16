#pragma once
// Advertises another app of the studio on the lobby's settings screen: takes the feed's offer (or the cached one),
// downloads its picture, keeps the offer with its picture in a cache file and fills the screen's promotion button,
// title and message once the picture is there. Only https store pages of the allowed apps are promoted.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ads/features/SAFPopUp.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/storage/Result.h"

namespace StandaloneFeatures {

class KitRecordReader;

/// The features feed's cross-promotion record.
struct CrossPromoInfo {
    std::string title, message, imageURL, appStoreURL;
    int appearCountPerUser = 0;
};

/// The current offer.
struct CrossPromotionData {
    std::string Title, Text, ImageUrl, AppUrl;
    int appearCountPerUser = 0;
    std::vector<std::uint8_t> ImageBytes;

    std::vector<std::uint8_t> Encode() const;
    static std::optional<CrossPromotionData> Read(KitRecordReader& reader);
};

class CrossPromotionManager final : public engine::Behaviour {
public:
    static constexpr const char* kFileSuffix = "cross_promotion_data.json";

    /// Sets the cache file's path and joins the hub's cross-promotion event.
    void Init();
    /// Takes a new offer from the feed, or the cached one without it, then loads its picture.
    void SetCrossPromotion(const std::optional<CrossPromoInfo>& info);
    void SetCrossPromotion(const CrossPromoInfo& info) { SetCrossPromotion(std::optional<CrossPromoInfo>(info)); }
    /// Binds the settings screen's promotion views and fills them at once when the picture is loaded.
    void ShowPromo(SAFCrossPromoAd* promoAd, SAFPopUp* pop);
    void ShowPromoUpdate();
    void PromotionButtonPass();
    const CrossPromotionData& GetPromoData() const { return crossPromotionData; }
    std::optional<CrossPromotionData> LoadGameData() const;
    /// Writes the current offer to the cache file, replacing it; a failure is logged and returned.
    engine::Status SaveGamedata() const;
    /// Whether the offer links to an https store page of an allowed app.
    bool Promotable() const;
    bool loadingPicture() const { return loadingPicture_; }

    std::string SessionDataLocation;
    CrossPromotionData crossPromotionData;
    /// The offer's picture once loaded; empty until then.
    std::string mySprite;
    std::string defaultPromoSprite;
    /// The packages whose store pages may be promoted (a setting: "PromotedApps", separated by commas).
    std::vector<std::string> allowedApps;

    engine::Handle<engine::Button> promotionButton;
    engine::Handle<engine::Image> promotionButtonImage;
    engine::Handle<engine::Text> Title, Description;
    engine::Handle<SAFPopUp> popup;

private:
    void Awake() override;
    void OnDestroy() override;
    void PictureLoaded(const std::optional<std::vector<std::uint8_t>>& png);

    engine::Subscription feed_;
    bool joinedFeed_ = false, loadingPicture_ = false;
};

}  // namespace StandaloneFeatures
