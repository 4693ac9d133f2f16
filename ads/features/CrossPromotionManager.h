#pragma once
// Advertises another app of the studio on the lobby's settings screen: keeps the current offer and its picture
// and fills the screen's promotion button, title and message once the picture is there.

#include <string>

#include "ads/features/SAFPopUp.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace StandaloneFeatures {

/// The features feed's cross-promotion record.
struct CrossPromoInfo {
    std::string title, message, imageURL, appStoreURL;
    int appearCountPerUser = 0;
};

/// The current offer.
struct CrossPromotionData {
    std::string Title, Text, ImageUrl, AppUrl;
    int appearCountPerUser = 0;
};

class CrossPromotionManager final : public engine::Behaviour {
public:
    /// Takes a new offer from the feed.
    void SetCrossPromotion(const CrossPromoInfo& info);
    /// Binds the settings screen's promotion views and fills them at once when the picture is loaded.
    void ShowPromo(SAFCrossPromoAd* promoAd, SAFPopUp* pop);
    void ShowPromoUpdate();
    void PromotionButtonPass();
    const CrossPromotionData& GetPromoData() const { return crossPromotionData; }

    CrossPromotionData crossPromotionData;
    /// The offer's picture once loaded; empty until then.
    std::string mySprite;
    std::string defaultPromoSprite;

    engine::Handle<engine::Button> promotionButton;
    engine::Handle<engine::Image> promotionButtonImage;
    engine::Handle<engine::Text> Title, Description;
    engine::Handle<SAFPopUp> popup;
};

}  // namespace StandaloneFeatures
