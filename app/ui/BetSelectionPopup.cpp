/*
 * Shows the stake popup and passes its taps to the caller's functions; the choice itself stays
 * with the caller. Init opens the popup and binds the buttons, the setters adjust name and walk
 * buttons while it is open, and Clean closes it and unbinds them.
 */
#include "app/ui/BetSelectionPopup.h"

#include "engine/core/GameObject.h"
#include "lobby/shop/PopupManager.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

namespace {

void Background(bool show) {
    if (auto* popups = PopupSystem::PopupManager::Get()) popups->ShowBackground(show);
}

// Replaces whatever the button did before. An empty action leaves the button without a listener,
// and an unset button is skipped.
void Bind(engine::Handle<engine::Button>& button, std::function<void()> action) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    if (action) button->onClick.AddListener(std::move(action));
}

}  // namespace

void BetSelectionPopup::Init(std::function<void()> close, std::function<void()> nextSkill,
                             std::function<void()> previousSkill, std::function<void()> startGame) {
    Background(true);
    // Clean leaves the object inactive, so it is switched on before Show starts its animation.
    gameObject()->SetActive(true);
    Show();
    // One action each, however often the popup opens.
    Bind(m_Close, std::move(close));
    Bind(m_NextSkill, std::move(nextSkill));
    Bind(m_PreviousSkill, std::move(previousSkill));
    Bind(m_StartGame, std::move(startGame));
    QZ::Count({.counter = "popup", .kingdom = "bet_selection", .phylum = "show"});
}

void BetSelectionPopup::Clean() {
    // The popup vanishes at once, without the fade of CommonPanel::Hide. The next Show sets alpha
    // and scale back to 0 itself, so nothing of this opening carries over.
    gameObject()->SetActive(false);
    Background(false);
    for (auto* button : {&m_Close, &m_NextSkill, &m_PreviousSkill, &m_StartGame})
        if (*button) (*button)->onClick.RemoveAllListeners();
    QZ::Count({.counter = "popup", .kingdom = "bet_selection", .phylum = "hide"});
}

void BetSelectionPopup::SetSkillBucketName(const std::string& bucketName) {
    if (m_SkillBucketName) m_SkillBucketName->SetText(bucketName);
}

void BetSelectionPopup::EnableNextButton(bool enable) {
    if (m_NextSkill) m_NextSkill->SetInteractable(enable);
}

void BetSelectionPopup::EnablePreviousButton(bool enable) {
    if (m_PreviousSkill) m_PreviousSkill->SetInteractable(enable);
}

}  // namespace Korvel
