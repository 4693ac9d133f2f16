/*
 * Adapts the card table's service interface to the app's audio, toast and shop objects. Sounds and
 * toasts are dropped when their scene objects are not there.
 */
#include "app/ui/CardTableServices.h"

#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "app/ui/GlobalSettings.h"
#include "app/ui/ToastNotification.h"
#include "lobby/shop/ShopOfflineData.h"

namespace Korvel {

CardTableServices& CardTableServices::Shared() {
    static CardTableServices services;
    return services;
}

void CardTableServices::PlaySound(Sound sound) {
    AudioManager* player = AudioManager::instance.get();
    CommonCardGameAudioClipDB* clips = CommonCardGameAudioClipDB::instance.get();
    if (!player || !clips) return;
    const auto& settings = GlobalSettings::instance().globalSettingsData;
    // Checked ahead of the audio manager, which tests the same switch again together with the
    // runtime mute.
    if (!settings || !settings->MusicOn) return;
    // CardSort has its own clip; any other value of Sound plays the deal clip.
    player->PlayAudioClip(sound == Sound::CardSort ? clips->CARD_SORT : clips->CARD_DEAL);
}

void CardTableServices::ShowToast(const std::string& text, float seconds) {
    if (ToastNotification* toast = ToastNotification::instance.get()) toast->Show(text, true, seconds);
}

std::string CardTableServices::CardBackInUse() const {
    return PopupSystem::ShopOfflineData::Get().CurrentCardBackMP();
}

// This is the shop's own event, not a copy, so listeners added through the interface hear the shop
// directly.
engine::Event<const std::string&>& CardTableServices::CardBackChanged() {
    return PopupSystem::ShopOfflineData::CardBackImageChanged;
}

}  // namespace Korvel
