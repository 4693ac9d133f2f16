#include "online/match/KVGameMP.h"

#include <utility>

#include "app/chat/KVEmojiPanel.h"
#include "online/match/GameManagerMP.h"
#include "online/seats/AvatarUIMP.h"
#include "online/seats/KVPlayerMP.h"

namespace KorvelMP {

void KVGameMP::Awake() {
    instance.Claim(this);
}

void KVGameMP::OnDestroy() {
    instance.Release(this);
}

KVPlayerMP* KVGameMP::SeatAt(int index) const {
    if (index < 0 || index >= static_cast<int>(players.size())) return nullptr;
    return players[static_cast<std::size_t>(index)].get();
}

AvatarUIMP* KVGameMP::AvatarAt(int index) const {
    if (index < 0 || index >= static_cast<int>(avatars.size())) return nullptr;
    return avatars[static_cast<std::size_t>(index)].get();
}

void KVGameMP::SetDealerIndex(int localIndex) {
    if (auto* manager = GameManagerMP::Instance.get()) manager->dealerIndex = localIndex;
}

void KVGameMP::Init(CardList deck, int _gameStarterIndex, std::function<void()> callback) {
    gameStarterIndex = _gameStarterIndex;
    cards = std::move(deck);
    if (kvuiManagerMp) kvuiManagerMp->SetLastHandBtnState(false);
    DisableEmojiPanel();
    if (callback) callback();
}

void KVGameMP::SecondWaveCardDistributionFunc(const CardList&, std::function<void()> callback) {
    DisableEmojiPanel();
    if (callback) callback();
}

void KVGameMP::DisableEmojiPanel() {
    if (auto* panel = Korvel::KVEmojiPanel::instance.get()) panel->Hide();
}

engine::Routine KVGameMP::DelayedAction(float delay, std::function<void()> action) {
    return engine::WaitThenCall(delay, std::move(action));
}

}  // namespace KorvelMP
