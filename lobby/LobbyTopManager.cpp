/*
 * Paints the lobby's top bar from data at hand, then again as shop data, a saved name or the
 * wallet's coins come in. Awake claims the single instance slot and offers SetCoins as the ads
 * controller's refresh sink. Start paints once, subscribes, and either runs Init at once or leaves
 * it to the DataLodded event. Name edits run from the panel's buttons through PlayerName::Save
 * back to SetUsername, while looks changes end in SetProfile, which rereads the looks record.
 * Scene handles are tested before use, so a layout may leave parts out.
 */
#include "lobby/LobbyTopManager.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "ads/networks/WatchAdsController.h"
#include "app/ui/ToastNotification.h"
#include "app/util/Utils.h"
#include "engine/core/Bind.h"
#include "engine/storage/PlayerPrefs.h"
#include "lobby/economy/EconomyController.h"
#include "lobby/profile/IProfilePopups.h"
#include "lobby/profile/PlayerName.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/ShopSpriteRef.h"
#include "platform/device/Device.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/UserManager.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/CounterRow.h"

namespace LobbyTop {

namespace {

std::int64_t CachedCoins() {
    const std::string text = VerdoCache::Coins();
    std::int64_t coins = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), coins);
    // The whole text must be a number: "120" gives 120, while "120x" stops early and an empty text
    // reports an error, so both give 0.
    return error == std::errc() && end == text.data() + text.size() ? coins : 0;
}

bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The first `characters` characters of UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only lead bytes count as characters, so the cut below lands on a character's first byte
        // and never splits one. For the bytes 61 C3 B1 62 and a limit of 2, the cut falls at index
        // 3 and keeps both bytes of the second character.
        if (Continuation(static_cast<unsigned char>(text[i]))) continue;
        if (seen++ == characters) return text.substr(0, i);
    }
    return text;
}

void Toast(const std::string& text) {
    if (auto* toast = Korvel::ToastNotification::instance.get()) toast->Show(text, true, 2);
}

void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void LobbyTopManager::Awake() {
    // A second top bar loses the claim and destroys its own object; Start and OnDestroy test the
    // slot again so that a loser neither subscribes nor undoes the winner's wiring.
    if (!instanse.TryClaim(this)) {
        engine::Object::Destroy(gameObject());
        return;
    }
    StandaloneFeatures::WatchAdsController::refreshCoinsSink = engine::Bind(this, &LobbyTopManager::SetCoins, false);
}

void LobbyTopManager::Start() {
    if (instanse.get() != this) return;
    SetUsername();
    SetProfile();
    _shopOrbekServer = PopupSystem::ShopOrbekServer::Get();
    // Subscribed before LoadDataWhenOffline is called below, so an event raised during that call
    // would still reach Init.
    if (_shopOrbekServer) dataLoaded_ = _shopOrbekServer->DataLodded.Add(engine::Bind(this, &LobbyTopManager::Init));
    nameUpdated_ = Profile::PlayerName::UpdateName.Add(engine::Bind(this, &LobbyTopManager::SetUsername));
    // Uses the cached coin text, because the wallet may not be there yet and would then show as 0.
    SetCoins(true);
    const bool online = QZ::UserManager::SharedController().IsOnlineLoggedIn();
    // The flag was stored by an earlier Init, so an online player who has loaded the lobby before
    // gets the looks and name without waiting for the event.
    if (online && engine::PlayerPrefs::GetInt(kLobbyDataLoaded, 0) == 1) Init();
    if (!online && _shopOrbekServer) _shopOrbekServer->LoadDataWhenOffline();
    EditButtonListener();
}

void LobbyTopManager::OnDestroy() {
    // The early return matters: a duplicate going on from here would clear the static coin sink
    // that belongs to the live instance.
    if (instanse.get() != this) return;
    if (_shopOrbekServer) _shopOrbekServer->DataLodded.Remove(dataLoaded_);
    Profile::PlayerName::UpdateName.Remove(nameUpdated_);
    StandaloneFeatures::WatchAdsController::refreshCoinsSink = nullptr;
    instanse.Release(this);
}

void LobbyTopManager::SetUsername() {
    const std::string name = VerdoCache::Username();
    const std::string shown =
        Profile::PlayerName::Characters(name) > kShownName ? FirstCharacters(name, kShownName) + "..." : name;
    if (m_PlayerName) m_PlayerName->SetText(shown);
}

void LobbyTopManager::SetProfile() {
    const auto& looks = AnimAvater::AvaterOfflineData::Instance();
    // With fewer than four entries in the avatar record the bar stays as the scene or the last
    // call left it.
    if (looks.AvatarUsing.size() < 4) return;
    const int avatar = looks.AvatarUsing[0];
    if (avatar < 0) return;
    // -1 stands for no frame and leads to the default look further down.
    const int frame = looks.FrameUsing.empty() ? -1 : looks.FrameUsing[0];
    const ShopItem::ShopSpriteRef* catalogue = ShopItem::ShopSpriteRef::Get();
    const ShopItem::Picture* framePicture = catalogue && frame >= 0 ? catalogue->GetFrameByIndex(frame) : nullptr;
    // Ids below OldAvatarRange are animated characters with their own object and frame layers; ids
    // from it upwards are still pictures. One of the two objects is hidden as the other is shown.
    if (avatar < AnimAvater::AvaterOfflineData::OldAvatarRange) {
        // An id that names no character, or a frame the catalogue lacks, leaves that part as it was.
        if (!AnimAvater::IsAnimAvater(avatar)) return;
        Show(oldAvatar.get(), false);
        if (newAvatar) {
            newAvatar->gameObject()->SetActive(true);
            newAvatar->SetAvater(static_cast<AnimAvater::AnimAvaters>(avatar));
        }
        if (frame >= 0 && !framePicture) return;
        for (auto& layer : newAvatarFrame) {
            if (!layer) continue;
            // Without a frame the layers are switched off; with one, both layers get the same
            // picture.
            layer->gameObject()->SetActive(frame >= 0);
            if (framePicture) layer->sprite = *framePicture;
        }
        return;
    }
    if (newAvatar) newAvatar->gameObject()->SetActive(false);
    Show(oldAvatar.get(), true);
    // Still pictures are numbered from 0 in the catalogue, so the id OldAvatarRange itself maps to
    // index 0 and the next one to index 1.
    const ShopItem::Picture* picture =
        catalogue ? catalogue->GetSpriteAvatarByIndex(avatar - AnimAvater::AvaterOfflineData::OldAvatarRange) : nullptr;
    if (picture && oldAvatarImg) oldAvatarImg->sprite = *picture;
    if (frame < 0) {
        Show(defaultFrame.get(), true);
        if (newFrame) newFrame->gameObject()->SetActive(false);
    } else if (framePicture) {
        Show(defaultFrame.get(), false);
        if (newFrame) {
            newFrame->gameObject()->SetActive(true);
            newFrame->sprite = *framePicture;
        }
    }
}

void LobbyTopManager::SetCoins(bool fromCache) {
    std::int64_t coins = CachedCoins();
    if (!fromCache) {
        const LOBBY::EconomyController* wallet = LOBBY::EconomyController::Instance();
        // A live refresh without a wallet shows 0; it does not fall back to the cached count.
        coins = wallet ? wallet->GetCoins() : 0;
    }
    if (m_CoinPanel) m_CoinPanel->SetCoins(coins);
    // The flag turns true from 1000000 upwards; 999999 is still passed with false.
    if (m_CoinsCount) m_CoinsCount->SetText(Korvel::Utils::GetLocaleNumber(coins, coins > 999999));
}

// Can run from Start and again from DataLodded. Repeats only repaint, since the name panel is
// guarded by its own stored flag.
void LobbyTopManager::Init() {
    SetProfile();
    SetUsername();
    engine::PlayerPrefs::SetInt(kLobbyDataLoaded, 1);
    ShowEditNamePopup();
}

void LobbyTopManager::ShowEditNamePopup() {
    if (engine::PlayerPrefs::GetInt(kShowEditNamePopup, 0) != 0) return;
    // Tested before the flag is stored, so an unreachable network does not use up the one showing
    // and a later Init tries again.
    if (platform::Device::Reachability() == platform::NetworkReachability::NotReachable) return;
    engine::PlayerPrefs::SetInt(kShowEditNamePopup, 1);
    SetNewNameEditPanel();
}

void LobbyTopManager::SetNewNameEditPanel() {
    // This is a toggle: the edit, close and update buttons share it, so a caller that needs the
    // panel open must know it is closed.
    if (newNameEditPanelObj) newNameEditPanelObj->SetActive(!newNameEditPanelObj->activeSelf());
}

void LobbyTopManager::EditButtonListener() {
    for (engine::Button* button : {nameEditBtn.get(), crossBtn.get()}) {
        if (!button) continue;
        // Clearing first keeps a repeated call from adding a second listener; two toggles on one
        // click would cancel out.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(engine::Bind(this, &LobbyTopManager::SetNewNameEditPanel));
    }
    if (updateBtn) {
        updateBtn->onClick.RemoveAllListeners();
        updateBtn->onClick.AddListener(engine::Bind(this, [](LobbyTopManager* self) {
            // The name is handled before the toggle, and the toggle follows a refused name as
            // well.
            self->OnUpdateBtnClick();
            self->SetNewNameEditPanel();
        }));
    }
}

void LobbyTopManager::OnUpdateBtnClick() {
    const std::string typed = inputTxt ? inputTxt->text() : std::string();
    // Cleared only after the text was copied, and before the outcome is known, so a refused name
    // has to be typed again.
    if (inputTxt) inputTxt->SetText("");
    if (!Profile::PlayerName::Save(typed)) {
        Toast(Profile::PlayerName::kRefused);
        return;
    }
    SetUsername();
}

void LobbyTopManager::OnPlayerNameEditButtonClick() {
    if (!QZ::UserManager::SharedController().IsOnlineLoggedIn()) {
        Toast(AnimAvater::AvaterOfflineData::noInternet);
        return;
    }
    auto* popups = Profile::IProfilePopups::Get();
    // Only a rename popup that really opened is counted.
    if (!popups || !popups->OpenRename()) return;
    QZ::Count({.counter = "button", .kingdom = "edit_profile_name", .phylum = "lobby", .dispatchImmediate = true});
}

void LobbyTopManager::OnOpenProfileClick() {
    if (auto* popups = Profile::IProfilePopups::Get())
        popups->OpenProfile(engine::Bind(this, &LobbyTopManager::SetProfile),
                            engine::Bind(this, &LobbyTopManager::SetProfile));
}

void LobbyTopManager::AvatarAndFrameChangeCallback(int /*index*/) {
    // The index is not used: the looks record must already hold the new choice when this is
    // called.
    SetProfile();
}

}  // namespace LobbyTop
