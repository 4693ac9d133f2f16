/*
 * Connects the trump buttons to the match and the server. While enabled it listens for the room's
 * trump event, which opens the panel and starts the HUD's ring; a press writes the type to the
 * match state, sends its name and closes the panel, which also stops the ring.
 */
#include "online/ui/KVTrumpCardHandler.h"

#include <string>

#include "app/table/TrumpPanelAnimController.h"
#include "app/ui/VibrationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Bind.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "online/match/KVGameMP.h"
#include "online/match/KorvelGameControllerMP.h"
#include "online/ui/KVUIManagerMP.h"

using KorvelMP::KVCardType;

void KVTrumpCardHandler::Start() {
    struct Choice {
        engine::Handle<engine::Button>* button;
        KVCardType type;
    };
    // The joker button stands for NONE, a choice without a trump suit.
    const Choice choices[] = {{&ClubBtn, KVCardType::CLUB},       {&DiamondBtn, KVCardType::DIAMOND},
                              {&HeartBtn, KVCardType::HEART},     {&SpadeBtn, KVCardType::SPADE},
                              {&SeventhBtn, KVCardType::SEVENTH}, {&JokerBtn, KVCardType::NONE}};
    for (const Choice& choice : choices) {
        // A button the scene does not have is passed over, leaving the others working.
        if (!*choice.button) continue;
        (*choice.button)->onClick.AddListener(engine::Bind(this, [type = choice.type](KVTrumpCardHandler* self) {
            auto* game = KorvelMP::KVGameMP::instance.get();
            if (game) game->trumpCardType = type;
            // The seventh choice needs more than the type: SeventhCardType is marked as well, and
            // the player gets a vibration and an announcement whose callback has nothing to do.
            if (type == KVCardType::SEVENTH) {
                if (game) game->SeventhCardType = KVCardType::SEVENTH;
                if (auto* vibration = Korvel::VibrationSystem::instance.get())
                    vibration->Vibrate(Korvel::VibrationSystem::DurationType::MEDIUM);
                if (auto* hud = KorvelMP::KVUIManagerMP::instance.get()) hud->AnnounceSeventhCard([] {});
            }
            // The server receives the type's name, not its number, so renaming a type changes the
            // message.
            KorvelGameControllerMP::Get().SendTrumpSelection(Korvel::KVCardTypeName(type));
            self->DeactivateTrumpPanel();
        }));
    }
}

void KVTrumpCardHandler::OnEnable() {
    // The flag pairs each Add with one Remove; a second Add would overwrite trumpEvent_ and leave
    // the first subscription with no way to remove it.
    if (subscribed_) return;
    subscribed_ = true;
    trumpEvent_ = KorvelGameRoom::OnTrumpEvent.Add(engine::Bind(this, &KVTrumpCardHandler::ActivateTrumpPanel));
}

void KVTrumpCardHandler::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    KorvelGameRoom::OnTrumpEvent.Remove(trumpEvent_);
}

void KVTrumpCardHandler::ActivateTrumpPanel() {
    if (auto* game = KorvelMP::KVGameMP::instance.get()) game->DisableEmojiPanel();
    auto* hud = KorvelMP::KVUIManagerMP::instance.get();
    // The HUD's trump panel holds the animator on its window: opening it shows the panel with its window.
    if (hud && hud->TrumpPanel) {
        // ShowTrumpPanel closes the emote panel and fires "Forward" itself, so the animator is
        // driven directly only when the HUD has no trump panel.
        hud->ShowTrumpPanel();
    } else if (animator) {
        animator->gameObject()->SetActive(true);
        animator->SetTrigger("Forward");
    }
    // The ring only shows the time: when it fills up it resets, and no choice is made or sent.
    if (hud) hud->StartLoad(kChoiceSeconds);
}

// Runs after a press and may also be called from outside; stopping the ring is harmless when none
// is running.
void KVTrumpCardHandler::DeactivateTrumpPanel() {
    if (animator) animator->SetTrigger(Backward);
    if (auto* hud = KorvelMP::KVUIManagerMP::instance.get()) hud->StopLoad();
}
