// The seat operations of the table's screen controller, through each seat's avatar widget and its ring.

#include "app/table/AvatarLoader.h"
#include "app/table/AvatarUI.h"
#include "app/table/ProfileLoader.h"
#include "offline/table/KorvelUIManager.h"

namespace Korvel {

// Every seat operation here goes through this lookup or SeatLoader, so callers need no range
// check: with four roots, seat -1 or 4 gives null, as does an empty root, and the operation then
// does nothing.
AvatarUI* KorvelUIManager::SeatAvatar(int seat) const {
    if (seat < 0 || seat >= static_cast<int>(AvatarPos.size()) || !AvatarPos[seat]) return nullptr;
    return AvatarPos[seat]->GetComponentInChildren<AvatarUI>(true);
}

AvatarLoader* KorvelUIManager::SeatLoader(int seat) const {
    if (seat < 0 || seat >= static_cast<int>(AvatarPos.size()) || !AvatarPos[seat]) return nullptr;
    return AvatarPos[seat]->GetComponentInChildren<AvatarLoader>(true);
}

// An empty string stands for a seat without an avatar widget or name label.
std::string KorvelUIManager::SeatName(int seat) const {
    const AvatarUI* avatar = SeatAvatar(seat);
    return avatar && avatar->AvatarName ? avatar->AvatarName->text() : std::string{};
}

// Whatever `on` is, the glow goes off on seats 0 to `seats` - 1, so with 4 seats none keeps its
// glow beside the bidder's mark.
void KorvelUIManager::SetTopBidderIndicator(int seat, bool on, const std::string& bidText, int seats) {
    if (AvatarLoader* ring = SeatLoader(seat)) ring->SetIndicator(on, bidText);
    for (int s = 0; s < seats; ++s) SetGlowInAvatar(s, false);
}

void KorvelUIManager::SetDealerIndicator(int seat, bool on) {
    if (AvatarLoader* ring = SeatLoader(seat)) ring->ShowDealer(on);
}

void KorvelUIManager::SetGlowInAvatar(int seat, bool on) {
    if (AvatarLoader* ring = SeatLoader(seat)) ring->ShowGlow(on);
}

// Only the name is written; the avatar index is ignored here.
void KorvelUIManager::SetAvatar(int seat, int, const std::string& name) {
    AvatarUI* avatar = SeatAvatar(seat);
    if (engine::Text* label = avatar ? avatar->GetAvatarText() : nullptr) label->SetText(name);
}

// On false, both outputs are left as the caller set them, so check the result before using them.
bool KorvelUIManager::SeatProfile(int seat, int& avatarIndex, std::string& name) const {
    const ProfileLoader* profiles = ProfileLoader::instance.get();
    if (!profiles) return false;
    avatarIndex = profiles->GetPictureIndexInAllAvatars(seat);
    name = profiles->GetNameByIndex(seat);
    return true;
}

void KorvelUIManager::ShowAvatarLoad(int seat) {
    if (AvatarLoader* ring = SeatLoader(seat)) ring->StartLoad();
}

void KorvelUIManager::HideAvatarLoad(int seat) {
    if (AvatarLoader* ring = SeatLoader(seat)) ring->StopLoad();
}

}  // namespace Korvel
