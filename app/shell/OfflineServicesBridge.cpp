#include "app/shell/OfflineServicesBridge.h"

#include <map>

#include "app/shell/SceneLoader.h"
#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "app/ui/ToastNotification.h"
#include "app/ui/VibrationSystem.h"
#include "engine/audio/ClipBook.h"

namespace Korvel {

namespace {

constexpr const char* kCallPrefix = "CALL_";

template <class Holder>
using ClipField = CustomAudioClip Holder::*;

template <class Holder>
const CustomAudioClip* Find(const std::map<std::string, ClipField<Holder>>& fields, const std::string& name) {
    const Holder* holder = Holder::instance.get();
    const auto it = fields.find(name);
    return holder && it != fields.end() ? &(holder->*(it->second)) : nullptr;
}

}  // namespace

void OfflineServicesBridge::Awake() {
    IOfflineServices::Install(this);
}

void OfflineServicesBridge::OnDestroy() {
    if (IOfflineServices::Get() == this) IOfflineServices::Install(nullptr);
}

void OfflineServicesBridge::ToggleInput(bool on) {
    SceneLoader::ToggleInput(on);
}

void OfflineServicesBridge::ShowToast(const std::string& text, bool autoHide, float duration,
                                      std::function<void()> done) {
    if (ToastNotification::instance)
        ToastNotification::instance->Show(text, autoHide, duration, std::move(done));
    else if (done)
        done();
}

CustomAudioClip OfflineServicesBridge::ClipByName(const std::string& name) {
    if (name.rfind(kCallPrefix, 0) == 0) {
        const KorvelSounds* sounds = KorvelSounds::instance.get();
        const int bid = std::atoi(name.c_str() + std::char_traits<char>::length(kCallPrefix));
        const int index = bid - KorvelSounds::kLowestBid;
        if (sounds && index >= 0 && index < static_cast<int>(sounds->Calls.size())) return {sounds->Calls[index], 1};
        return {};
    }
    static const std::map<std::string, ClipField<KorvelSounds>> spoken = {
        {"DOUBLE", &KorvelSounds::DOUBLE}, {"REDOUBLE", &KorvelSounds::REDOUBLE},         {"SET", &KorvelSounds::SET},
        {"SINGLE", &KorvelSounds::SINGLE}, {"TRUMP_REVEAL", &KorvelSounds::TRUMP_REVEAL}, {"OHNO", &KorvelSounds::OHNO},
        {"PASS", &KorvelSounds::PASS}};
    static const std::map<std::string, ClipField<CommonCardGameAudioClipDB>> table = {
        {"TRUMP_BREAK", &CommonCardGameAudioClipDB::TRUMP_BREAK},
        {"LOSE_MATCH", &CommonCardGameAudioClipDB::LOSE_MATCH},
        {"MATCH_WIN", &CommonCardGameAudioClipDB::MATCH_WIN},
        {"CLIENT_TURN", &CommonCardGameAudioClipDB::CLIENT_TURN},
        {"CARD_DEAL", &CommonCardGameAudioClipDB::CARD_DEAL},
        {"CARD_SORT", &CommonCardGameAudioClipDB::CARD_SORT},
        {"GAME_WIN", &CommonCardGameAudioClipDB::GAME_WIN},
        {"NEHIII", &CommonCardGameAudioClipDB::NEHIII}};
    static const std::map<std::string, ClipField<CommonUIAudioClips>> ui = {
        {"BUTTON_CLICK", &CommonUIAudioClips::BUTTON_CLICK},
        {"CONFETTI_CONE", &CommonUIAudioClips::CONFETTI_CONE},
        {"SWIPE", &CommonUIAudioClips::SWIPE}};
    if (const auto* c = Find(spoken, name)) return *c;
    if (const auto* c = Find(table, name)) return *c;
    if (const auto* c = Find(ui, name)) return *c;
    return {engine::ClipBook::Get(name), 1};
}

void OfflineServicesBridge::PlayAudioClip(const std::string& clip) {
    if (AudioManager::instance) AudioManager::instance->PlayAudioClip(ClipByName(clip));
}

void OfflineServicesBridge::Vibrate(int milliseconds) {
    if (VibrationSystem::instance) VibrationSystem::instance->Vibrate(milliseconds);
}

}  // namespace Korvel
