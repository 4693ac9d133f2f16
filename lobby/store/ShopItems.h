#pragma once
// The store's item rows: each shows one item's picture and exactly one of Equip, WatchAds (with the ads watched
// over the ads needed), Buy (with a price) or Using. Completed rewarded videos count towards the item's unlock;
// equipping puts the item on the edited seat (the seat being edited at the table in quick-update mode, else the
// player's own) and tells the store and the screens that show it.

#include <array>
#include <functional>
#include <string>

#include "app/table/AnimAvaterScript.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/shop/GameBackgroundEvents.h"

namespace ShopItem {

/// Shows a rewarded video through the ad facade: `complete` when it rewards, `cancel` when it closes without
/// reward, `unavailable` at once when none is ready.
void ShowRewardedAd(std::function<void()> complete, std::function<void()> cancel, std::function<void()> unavailable);
/// The toast and the telemetry row of a rewarded video that was not ready.
void NoVideo();

enum class ShopItemBtn { Equip = 0, WatchAds = 1, Buy = 2, Using = 3 };

/// The picture-avatar tile that hands its picture to the table's avatar and frame chooser.
class ProfilePopupItem final : public engine::Behaviour {
public:
    /// Shows picture avatar `id` (500 and above); an id without a picture shows picture 0 as its id, 500.
    void SetAvatar(int id);
    int GetIndex() const { return index; }
    void OnItemClick();

    engine::Handle<engine::Image> img;
    int index = 0;
};

class ShopItemRow : public engine::Behaviour {
public:
    static constexpr int kPrice = 300;

    void StartItem();
    void ShowBtn(ShopItemBtn item, int id, int coin, int shownAds, int totalAds);
    void UsingToEquip();
    virtual void OnEnquepClick() = 0;
    virtual void OnWatchAdsClick();
    void OnUsingBtnClick();
    void OnBuyClick() {}
    /// The state shown now.
    ShopItemBtn Shown() const { return usingBtn; }

    /// The seat equipping edits: the seat tapped at the table in quick-update mode, else the player's own.
    static int EditedSeat();

    std::array<engine::Handle<engine::GameObject>, 4> buttons;
    engine::Handle<engine::Text> adsText, coinText;
    ShopItemBtn currentBtn = ShopItemBtn::WatchAds;
    ShopItemBtn usingBtn = ShopItemBtn::Equip;

protected:
    void Start() override;
    void OnDestroy() override;

    virtual int ItemId() const = 0;
    virtual std::string TypeText() const = 0;
    virtual bool InUse(int id) const = 0;
    virtual bool Owned(int id) const = 0;
    virtual int TotalAds() const = 0;
    virtual void ShowPicture() {}
    /// Makes this row its class's row in use, handing back the one that was.
    virtual ShopItemRow* TakeUsing() = 0;
    virtual void NeitherUsedNorOwned() {}
    /// The telemetry words of the WatchAds button row, the unlock row and the phylum of both.
    virtual std::string WatchKingdom() const = 0;
    virtual std::string UnlockKingdom() const = 0;
    virtual std::string AdPhylum() const;
    /// A rewarded video watched to its end: adds the ad, unlocks at the total and counts the ads row.
    virtual void AdCompleted();
    static void CountAdComplete(int count);
    virtual int CancelCount() const { return 1; }
    /// The item's stored ads count.
    int CompleteCount() const;
    /// Counts the change row, applies the item and names the use row (kingdom, phylum).
    virtual std::pair<std::string, std::string> Apply(int id) = 0;
    void Equip();
    void SetShown(ShopItemBtn button, bool shown);

    engine::Subscription shopOpen_;
};

class GameBackgroundItem final : public ShopItemRow, public GameBackgroundEvents {
public:
    static inline engine::Handle<GameBackgroundItem> usingItem;
    void OnEnquepClick() override { Equip(); }
    void OnPreviewClick();

    engine::Handle<engine::Image> backgroundImg;
    int myIndex = 0;

private:
    int ItemId() const override { return myIndex; }
    std::string TypeText() const override { return "background"; }
    bool InUse(int id) const override;
    bool Owned(int id) const override;
    int TotalAds() const override;
    void ShowPicture() override;
    ShopItemRow* TakeUsing() override;
    std::string WatchKingdom() const override { return "background_watch_ads"; }
    std::string UnlockKingdom() const override { return "background_unlock_sucess"; }
    std::pair<std::string, std::string> Apply(int id) override;
};

enum class CardSpriteType { Font = 0, Back = 1 };

class ShopCardItem final : public ShopItemRow {
public:
    static inline engine::Handle<ShopCardItem> usingBackItem, usingFontItem;
    /// Raised in quick-update mode with the card id and true for a card back, false for a card face.
    static inline engine::Event<int, bool> OnCardChange;
    void OnEnquepClick() override { Equip(); }
    void OnPreviewClick();

    engine::Handle<engine::Image> cardImg;
    CardSpriteType cardType = CardSpriteType::Back;
    std::string mytype;
    int myIndex = 0;

private:
    bool Back() const { return cardType == CardSpriteType::Back; }
    int ItemId() const override { return myIndex; }
    std::string TypeText() const override { return Back() ? "card_back" : "card_font"; }
    bool InUse(int id) const override;
    bool Owned(int id) const override;
    int TotalAds() const override;
    void ShowPicture() override;
    ShopItemRow* TakeUsing() override;
    std::string WatchKingdom() const override { return Back() ? "cardback" : "cardfont_watch_ads"; }
    std::string UnlockKingdom() const override { return Back() ? "cardback_unlock_sucess" : "cardfont_unlock_sucess"; }
    std::pair<std::string, std::string> Apply(int id) override;
};

class ShopFrameItem final : public ShopItemRow {
public:
    static inline engine::Handle<ShopFrameItem> usingItem;
    /// Raised in quick-update mode with the frame the player equipped for the edited seat.
    static inline engine::Event<int> FrameSelectedCallback;
    void OnEnquepClick() override { Equip(); }
    void PreFrameChanges(ShopItemBtn btn, int index) {
        currentBtn = btn;
        frameIndex = index;
    }

    engine::Handle<engine::Image> frame;
    int frameIndex = 0;

private:
    int ItemId() const override { return frameIndex; }
    std::string TypeText() const override { return "frame"; }
    bool InUse(int id) const override;
    bool Owned(int id) const override;
    int TotalAds() const override;
    void ShowPicture() override;
    ShopItemRow* TakeUsing() override;
    std::string WatchKingdom() const override { return "frame_watch_ads"; }
    std::string UnlockKingdom() const override { return "frame_unlock_sucess"; }
    int CancelCount() const override;
    std::pair<std::string, std::string> Apply(int id) override;
};

enum class ShopAvaterType { AnimAvater = 0, SpriteAvater = 1 };

class ShopProfileItem final : public ShopItemRow {
public:
    static inline engine::Handle<ShopProfileItem> usingItem;
    /// Raised with the avatar id each time an avatar row is equipped; the lobby's top bar listens.
    static inline engine::Event<int> AvatarSelectedCallback;
    void OnEnquepClick() override;
    void OnWatchAdsClick() override;
    void PreAvatarChanges(ShopItemBtn btn, ShopAvaterType type, AnimAvater::AnimAvaters name) {
        currentBtn = btn;
        avaterType = type;
        animAvaterName = name;
    }
    void PreAvatarChanges(ShopItemBtn btn, ShopAvaterType type, int index) {
        currentBtn = btn;
        avaterType = type;
        spriteAvatarIndex = index;
    }
    AnimAvater::AnimAvaterScript* GetAnimAvatar() const { return animAvater.get(); }
    ProfilePopupItem* GetSpriteAvatar() const { return spriteAvater.get(); }

    engine::Handle<engine::Button> AvatarButton;
    ShopAvaterType avaterType = ShopAvaterType::SpriteAvater;
    engine::Handle<AnimAvater::AnimAvaterScript> animAvater;
    engine::Handle<ProfilePopupItem> spriteAvater;
    AnimAvater::AnimAvaters animAvaterName = AnimAvater::AnimAvaters::Amara;
    int spriteAvatarIndex = 500;

private:
    void OnDestroy() override;
    bool Animated() const { return avaterType == ShopAvaterType::AnimAvater; }
    int ItemId() const override;
    std::string TypeText() const override { return "avatar"; }
    bool InUse(int id) const override;
    bool Owned(int id) const override;
    int TotalAds() const override;
    ShopItemRow* TakeUsing() override;
    void NeitherUsedNorOwned() override;
    std::string WatchKingdom() const override { return "avatar_sprite_watch_ads"; }
    std::string UnlockKingdom() const override { return "avatar_sprite_unlock_sucess"; }
    std::string AdPhylum() const override;
    void AdCompleted() override;
    std::pair<std::string, std::string> Apply(int id) override;

    bool tapAttached_ = false;
};

}  // namespace ShopItem
