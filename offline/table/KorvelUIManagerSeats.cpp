// The seat operations of the table's screen controller: names, turn glows, dealer and top-bidder badges.

#include "offline/table/KorvelUIManager.h"

namespace Korvel {

std::string KorvelUIManager::SeatName(int seat) const {
    return seat >= 0 && seat < static_cast<int>(nameLabels.size()) && nameLabels[seat] ? nameLabels[seat]->text() : "";
}

void KorvelUIManager::SetTopBidderIndicator(int seat, bool on, const std::string& bidText, int seats) {
    if (seat >= 0 && seat < static_cast<int>(bidBadges.size()) && bidBadges[seat]) {
        bidBadges[seat]->SetText(bidText);
        bidBadges[seat]->gameObject()->SetActive(on);
    }
    for (int s = 0; s < seats; ++s) SetGlowInAvatar(s, false);
}

void KorvelUIManager::SetDealerIndicator(int seat, bool on) {
    if (seat >= 0 && seat < static_cast<int>(dealerBadges.size())) Show(dealerBadges[seat], on);
}

void KorvelUIManager::SetGlowInAvatar(int seat, bool on) {
    if (seat >= 0 && seat < static_cast<int>(avatarGlows.size())) Show(avatarGlows[seat], on);
}

void KorvelUIManager::SetAvatar(int seat, int, const std::string& name) { SetText(seat, nameLabels, name); }

void KorvelUIManager::ShowAvatarLoad(int) {}

void KorvelUIManager::HideAvatarLoad(int) {}

}  // namespace Korvel
