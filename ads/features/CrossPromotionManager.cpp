#include "ads/features/CrossPromotionManager.h"

#include "ads/features/SAFManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/storage/Log.h"
#include "platform/device/Device.h"

namespace StandaloneFeatures {

void CrossPromotionManager::SetCrossPromotion(const CrossPromoInfo& info) {
    crossPromotionData.Title = info.title;
    crossPromotionData.Text = info.message;
    crossPromotionData.ImageUrl = info.imageURL;
    crossPromotionData.AppUrl = info.appStoreURL;
    crossPromotionData.appearCountPerUser = info.appearCountPerUser;
}

void CrossPromotionManager::ShowPromo(SAFCrossPromoAd* promoAd, SAFPopUp* pop) {
    if (promoAd) {
        promotionButton = promoAd->CPButton;
        promotionButtonImage = promoAd->CPImage;
        if (!promotionButtonImage && promotionButton)
            promotionButtonImage = promotionButton->gameObject()->GetComponent<engine::Image>();
        Title = promoAd->CPTitle;
        Description = promoAd->CPMsg;
    }
    popup = pop;
    if (!mySprite.empty()) ShowPromoUpdate();
}

void CrossPromotionManager::ShowPromoUpdate() {
    if (promotionButton) {
        promotionButton->onClick.RemoveAllListeners();
        promotionButton->onClick.AddListener([this] { PromotionButtonPass(); });
        if (!promotionButtonImage) promotionButtonImage = promotionButton->gameObject()->GetComponent<engine::Image>();
    } else {
        engine::Debug::Log("Promotion Button Null !");
    }
    if (!promotionButtonImage || mySprite.empty()) {
        if (mySprite.empty()) engine::Debug::Log("No Promo Sprite !");
        engine::Debug::Log("Cross promo data not found !");
        return;
    }
    if (promotionButton) {
        if (engine::Transform* parent = promotionButton->transform()->parent()) parent->gameObject()->SetActive(true);
    }
    promotionButtonImage->sprite = mySprite;
    if (SAFManager* hub = SAFManager::instance.get()) --hub->CrossPromoShowCount;
    if (Title) Title->SetText(crossPromotionData.Title);
    if (Description) Description->SetText(crossPromotionData.Text);
}

void CrossPromotionManager::PromotionButtonPass() {
    if (popup) {
        popup->Show(mySprite, crossPromotionData.Title, crossPromotionData.Text, crossPromotionData.AppUrl, true,
                    nullptr, nullptr);
    } else {
        platform::Device::OpenUrl(crossPromotionData.AppUrl);
    }
}

}  // namespace StandaloneFeatures
