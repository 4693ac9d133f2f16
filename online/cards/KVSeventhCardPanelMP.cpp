/*
 * Shows one card with its suit text and runs a forward and then a backward animation. SetCard
 * fills the panel and sets the first trigger; from there the two animation events, reachable by
 * the names registered in Awake, carry it on until the stored callback runs.
 */
#include "online/cards/KVSeventhCardPanelMP.h"

#include <utility>

#include "engine/anim/Animator.h"
#include "online/cards/KVCardBuilderMP.h"
#include "online/cards/KVCardVisualMP.h"

namespace KorvelMP {

void KVSeventhCardPanelMP::Awake() {
    instance.Claim(this);
    RegisterMethod("ForwardEvent", [this](const std::string&) { ForwardEvent(); });
    RegisterMethod("BackwardEvent", [this](const std::string&) { BackwardEvent(); });
}

void KVSeventhCardPanelMP::OnDestroy() {
    instance.Release(this);
}

void KVSeventhCardPanelMP::SetCard(int value, KVCardType cardType, std::function<void()> callback) {
    const KVCardMP card(value, cardType);
    KVCardMP shown = card;
    // Only the copy given to the builder loses its points; value and suit stay as passed in.
    shown.CardPoint = 0;
    if (Trumpcard) engine::Object::Destroy(Trumpcard.get());
    Trumpcard = {};
    if (auto* builder = KVCardBuilderMP::instance.get())
        if (KVCardVisualMP* view = builder->BuildCard(shown, builder->transform())) {
            view->SetCardStyle(CardStyle::SIMPLE);
            if (CardHolder) view->transform()->SetParent(CardHolder->transform(), true);
            // The card was built under the builder's transform, so position and scale are reset
            // after the change of parent to sit exactly on the holder.
            view->transform()->SetLocalPosition({0, 0, 0});
            view->transform()->SetLocalScale({1, 1, 1});
            Trumpcard = view->gameObject();
        }
    SetInfo(std::string(Korvel::KVCardTypeName(cardType)) + " TRUMP");
    RunAnim("Forward");
    endCallback = std::move(callback);
    if (anim) anim->gameObject()->SetActive(true);
}

void KVSeventhCardPanelMP::ForwardEvent() {
    RunAnim("Backward");
}

void KVSeventhCardPanelMP::BackwardEvent() {
    if (anim) anim->gameObject()->SetActive(false);
    if (endCallback) endCallback();
}

void KVSeventhCardPanelMP::RunAnim(const std::string& trigger) {
    if (anim) anim->SetTrigger(trigger);
}

void KVSeventhCardPanelMP::SetInfo(const std::string& text) {
    if (Info) Info->SetText(text);
}

}  // namespace KorvelMP
