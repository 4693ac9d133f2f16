#pragma once
// A native-ad view of a scene: icon, choices icon, headline, body, price, stars and call to action.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace StandaloneFeatures {

class NativeAds final : public engine::Behaviour {
public:
    /// Fills the view from the ad network's loaded native advert; false when none is loaded.
    bool AddNativeAd();
    void RemoveNativeAd() {}

    engine::Handle<engine::RawImage> m_Icon, m_AdvertisementIcon;
    engine::Handle<engine::Text> m_HeadLine, m_Body, m_Price, m_Star, m_CTA;
};

}  // namespace StandaloneFeatures
