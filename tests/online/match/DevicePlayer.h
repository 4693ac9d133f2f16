#pragma once
// Plays the device's seat of the real online table scene the way a player does, through the bid panel, the trump
// panel, the challenge panel and taps on its cards: one move each time the table asks for one.

#include "app/table/KorvelNewCommonPanel.h"
#include "app/table/TrumpPanelAnimController.h"
#include "engine/core/Event.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/match/KVGameMP.h"
#include "online/seats/KVPlayerMP.h"
#include "online/ui/KVBidPanelMP.h"
#include "online/ui/KVTrumpCardHandler.h"
#include "online/ui/KVUIManagerMP.h"
#include "tests/support/UiTestHelpers.h"

namespace korvel::test {

class DevicePlayer {
public:
    explicit DevicePlayer(TestEngine& harness) : harness_(harness) {
        turns_ = KorvelGameRoom::OnTrumpClick.Add([this](const mg::common::STurnInformation& turn) {
            if (turn.nextPlayerPid == "p1") mayReveal_ = turn.canRevealTrump;
        });
    }
    ~DevicePlayer() { KorvelGameRoom::OnTrumpClick.Remove(turns_); }
    DevicePlayer(const DevicePlayer&) = delete;
    DevicePlayer& operator=(const DevicePlayer&) = delete;

    static KorvelMP::KVPlayerMP& Device() { return *KorvelMP::KVGameMP::instance->SeatAt(0); }
    static KorvelMP::KVUIManagerMP& Hud() { return *KorvelMP::KVUIManagerMP::instance; }
    static bool Shown(const engine::Handle<engine::Transform>& window) {
        return window && window->gameObject()->activeInHierarchy() && window->localScale().x > 0.9f;
    }

    /// One move of the device when the table asks for one: a bid (28, in the first deal only), the
    /// trump (hearts), a pass on a challenge, the trump's reveal when offered, or its first playable card.
    void Act() {
        auto* panel = KorvelMP::KVBidPanelMP::instance.get();
        if (panel && Shown(panel->window)) {
            if (bids == 0 && !panel->AllBidButtons.empty() && Press(panel->AllBidButtons.back())) {
                ++bids;
                return;
            }
            Press(panel->PassBidButton);
            return;
        }
        // The device wins one bid, so it chooses the trump once.
        if (!trumpChosen_ && Hud().TrumpPanel && Hud().TrumpPanel->gameObject()->activeSelf()) {
            auto* trump = Hud().gameObject()->GetComponent<KVTrumpCardHandler>();
            // The panel's buttons sit under its ring; the choice is the button's own action.
            if (trump && trump->HeartBtn && trump->HeartBtn->interactable()) {
                trump->HeartBtn->onClick.Invoke();
                trumpChosen_ = true;
                return;
            }
        }
        if (Hud().ChallengePanel && Hud().ChallengePanel->activeInHierarchy() && Hud().NewCommonPanel &&
            Press(Hud().NewCommonPanel->PassButton))
            return;
        KorvelMP::KVPlayerMP& device = Device();
        if (!device.HandTimerRunning()) {
            askedReveal_ = false;
            return;
        }
        if (!askedReveal_ && mayReveal_ && !KorvelMP::KVGameMP::instance->hasTrumpShown) {
            askedReveal_ = Press(KorvelMP::KVGameMP::instance->TrumpBtn);
            if (askedReveal_) return;
        }
        // After a requested reveal the trump-only limit comes with the server's answer.
        if (askedReveal_ && !KorvelMP::KVGameMP::instance->hasTrumpShown) return;
        for (auto& view : device.cardPool->RevealedCards)
            if (view && !view->Disabled()) {
                test::Click(harness_, view->gameObject());
                return;
            }
    }

    /// After a restore: a reveal asked before the drop may never have reached the server.
    void Forget() { askedReveal_ = false; }

    /// The device's calls of 16 or more.
    int bids = 0;

private:
    bool Press(const engine::Handle<engine::Button>& button) {
        return button && button->interactable() && test::Click(harness_, button->gameObject());
    }

    TestEngine& harness_;
    engine::Subscription turns_;
    bool askedReveal_ = false;
    bool trumpChosen_ = false;
    /// Whether the device's current turn lets it ask for the trump, as the turn message said.
    bool mayReveal_ = false;
};

}  // namespace korvel::test
