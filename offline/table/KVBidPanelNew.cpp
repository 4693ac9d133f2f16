/*
 * Offers the bids from 16 to 28 and hands one answer back to the caller. ShowPanel picks the title
 * bar, disables the bids below the minimum and wires the rest; a press goes through Answered,
 * which closes the panel before reporting. The open_ flag guards both against double presses and
 * against a late fade callback.
 */
#include "offline/table/KVBidPanelNew.h"

#include "app/table/AvatarUI.h"
#include "engine/core/Bind.h"
#include "engine/input/Input.h"

namespace Korvel {

std::string KVBidPanelNew::TopBidderText(const std::string& holderName, int seat, int seatCall) {
    return "<color=#D4FF00>Top Bidder :</color> " + holderName + "  (" + (seat % 2 != 0 ? "Opponent" : "Your Partner") +
           "),  <color=#D4FF00>BID :</color> " + std::to_string(seatCall);
}

// One finger at a time, so two bids cannot be pressed together.
void KVBidPanelNew::Start() {
    engine::Input::multiTouchEnabled = false;
}

void KVBidPanelNew::ShowPanel(int minCall, AvatarUI* avatar, int seat, int seatCall, Answer answer) {
    // 17 is the lowest minimum that implies an earlier bid.
    const bool standing = minCall >= 17;
    if (TitleBarFirst) TitleBarFirst->SetActive(!standing);
    if (TitleBarSecond) TitleBarSecond->SetActive(standing);
    if (standing && HighestBidderAvatar) {
        const engine::Text* name = avatar ? avatar->GetAvatarText() : nullptr;
        const std::string holder = name ? name->text() : avatar ? avatar->GetAvatarName() : "";
        HighestBidderAvatar->SetAvatarName(TopBidderText(holder, seat, seatCall));
        if (avatar) {
            HighestBidderAvatar->ShowFrame(avatar->GetAvatarIndex());
            avatar->SetAvatarToTopBidder(HighestBidderAvatar.get());
        }
    }
    // With minCall 20, first is 4, so the buttons for 16 to 19 are disabled and 20 is the lowest
    // bid on offer.
    const int first = standing ? minCall - 16 : 0;
    for (int i = 0; i < static_cast<int>(AllBidButtons.size()); ++i) {
        engine::Button* button = AllBidButtons[i].get();
        if (!button) continue;
        if (i < first) {
            button->SetInteractable(false);
            continue;
        }
        button->SetInteractable(true);
        button->onClick.ReplaceListener([this, answer, bid = 16 + i] { Answered(answer, bid); });
    }
    if (PassBidButton) PassBidButton->onClick.ReplaceListener([this, answer] { Answered(answer, 0); });
    open_ = true;
    gameObject()->SetActive(true);
    Show();
}

void KVBidPanelNew::Answered(const Answer& answer, int bid) {
    if (!open_) return;  // a second press while the panel fades out
    // Closed first, so that an answer which reopens the panel is not undone.
    HidePanel();
    if (answer) answer(bid);
}

void KVBidPanelNew::HidePanel() {
    open_ = false;
    Hide(engine::Bind(this, [](KVBidPanelNew* panel) {
        // If the panel was opened again during the fade, open_ is true and it stays active.
        if (!panel->open_) panel->gameObject()->SetActive(false);
    }));
}

}  // namespace Korvel
