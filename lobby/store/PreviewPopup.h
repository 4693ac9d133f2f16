#pragma once
// The animated-avatar preview a store row opens: six copies of the avatar, five playing a reaction every 2.5 s,
// the ads it needs and the ads watched; its button shows a rewarded video per tap and, once the avatar is
// unlocked, equips it.

#include <array>
#include <functional>

#include "app/table/AnimAvaterScript.h"
#include "app/table/AvaterAnimController.h"
#include "app/ui/CommonPanel.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace ShopItem {

class PreviewPopup final : public Korvel::CommonPanel {
public:
    static constexpr float kReactionSeconds = 2.5f;
    /// Raised with the avatar equipped from the lobby; the lobby's top bar listens.
    static inline engine::Event<int> AvatarEquipCallback;

    void ShowPanel(AnimAvater::AnimAvaters name, AnimAvater::AnimAvaterScript* avatar);
    void PlayAnimations();
    void OnWatchBtnClick();
    void ShowAds();
    void AdsComplete();
    void EquipFromPreview();
    void OnCloseBtnClick();

    int AdsNeeded() const;
    int AdsWatched() const;

    std::array<engine::Handle<AnimAvater::AnimAvaterScript>, 6> items;
    engine::Handle<engine::Text> maxAdsText, showedAdsText;
    engine::Handle<engine::GameObject> watchAdsText, equipText;
    std::array<engine::Handle<AnimAvater::AvaterAnimController>, 6> controllers;
    AnimAvater::AnimAvaters selectedName = AnimAvater::AnimAvaters::Amara;
    engine::Handle<AnimAvater::AnimAvaterScript> _avatar;
    bool isEquipEnable = false;
    bool openStorePopupAfterCloseIt = false;

private:
    void ShowStore(bool shown) const;
};

}  // namespace ShopItem
