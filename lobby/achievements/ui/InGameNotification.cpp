/*
 * Fills one in-game card and runs its whole trip across the screen. The setters store the card's
 * content and state first; Animate then places the card off screen, slides it in, lets it rest and
 * slides it out. For an unlocked badge, SetIcons hides the new icon before the card becomes
 * visible and AnimateIcons pops it in once the card has arrived. The routine ends through a shared
 * flag that the tweens set.
 */
#include "lobby/achievements/ui/InGameNotification.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "lobby/achievements/ui/AchievementUISound.h"
#include "telemetry/stats/CounterRow.h"

namespace LOBBY {

void InGameNotification::AddIcon(engine::GameObject* iconObject) {
    if (iconObject && m_IconParent) iconObject->transform()->SetParent(m_IconParent.get(), false);
}

void InGameNotification::SetDescription(const std::string& text) {
    if (m_Description) m_Description->SetText(text);
}

void InGameNotification::SetProgress(int done, int total) {
    if (m_Progress) m_Progress->SetText(std::to_string(done) + " / " + std::to_string(total));
}

void InGameNotification::SetTick() {
    if (m_Progress) m_Progress->SetText("");
    // Child 1 of the progress panel is the tick, so the panel needs at least two children for it
    // to show.
    if (m_ProgressPanel && m_ProgressPanel->transform()->childCount() > 1)
        m_ProgressPanel->transform()->GetChild(1)->gameObject()->SetActive(true);
}

void InGameNotification::SetButtonCallBack(std::function<void()> action) {
    if (!m_PrimaryButton) return;
    // Earlier listeners are dropped, so a click runs just the latest action.
    m_PrimaryButton->onClick.RemoveAllListeners();
    m_PrimaryButton->onClick.AddListener([action = std::move(action)] {
        if (action) action();
    });
}

void InGameNotification::SetActionPanel(ActionType type) {
    if (m_ProgressPanel) m_ProgressPanel->SetActive(type == ActionType::Progress);
    if (m_ButtonPanel) m_ButtonPanel->SetActive(type != ActionType::Progress);
}

void InGameNotification::SetIcons() {
    // Icon value 1 picks child 0 and value 3 picks child 2. A value outside 1 to 3, or a missing
    // child, leaves iconPos null and AnimateIcons then does nothing.
    const int index = static_cast<int>(icon) - 1;
    iconPos = nullptr;
    if (index < 0 || index > 2 || !m_IconParent || m_IconParent->childCount() <= index) return;
    iconPos = m_IconParent->GetChild(index)->gameObject();
    iconPos->SetActive(false);
}

void InGameNotification::AnimateIcons() {
    if (!iconPos) return;
    engine::Transform* shown = iconPos->transform();
    // The badge starts at four times its size and shrinks to normal in a quarter of a second, as
    // if stamped on the card.
    shown->SetLocalScale({4, 4, 1});
    iconPos->SetActive(true);
    engine::tween::Scale(shown, engine::Vector3{1, 1, 1}, 0.25f).SetTarget(this).OnComplete([this, shown] {
        AchievementUISound::Play(&AchievementUISound::medalSlot);
        if (particleEffectRef) {
            particleEffectRef->transform()->SetPosition(shown->position());
            particleEffectRef->Play();
        }
        AchievementUISound::Play(&AchievementUISound::endShine);
    });
}

void InGameNotification::CountPopup(const char* phylum) const {
    QZ::Count({.counter = "popup",
               .count = 1,
               .kingdom = "in_game_notif",
               .phylum = phylum,
               .classs = "achievement",
               .family = PropertyName(achId)});
}

engine::Routine InGameNotification::Animate(engine::Vector3 position) {
    // The same height serves as start and exit, so the card leaves on the side it came from: 1750
    // for Up, -2000 for Down.
    yPos = direction == Direction::Up ? 1750.0f : -2000.0f;
    engine::Transform* card = transform();
    card->SetLocalPosition({0, yPos, 0});
    GetTarget(position);
    if (unlocked) SetIcons();
    gameObject()->SetActive(true);
    // The flag outlives the card: a card destroyed early (its scene went) ends the wait too.
    auto done = std::make_shared<bool>(false);
    // Keeps the kill handler of the slide in from ending the wait once the slide out has taken
    // over. If the slide in is killed before it arrives, started is still false and the handler
    // sets done itself.
    auto started = std::make_shared<bool>(false);  // the slide out began
    engine::tween::MoveWorldY(card, target.y, animationInTime)
        .SetTarget(this)
        .OnComplete([this, card, done, started] {
            *started = true;
            CountPopup("show");
            if (unlocked && iconPos) AnimateIcons();
            // The rest is this tween's delay. With the default times the trip takes 0.5 + 2.2 +
            // 0.5 = 3.2 seconds, and the badge pops in during the rest.
            engine::tween::MoveLocalY(card, yPos, animationOutTime)
                .SetDelay(animationStayTime)
                .SetTarget(this)
                .OnComplete([this, done] {
                    *done = true;
                    CountPopup("hide");
                })
                .OnKill([done] { *done = true; });
        })
        .OnKill([done, started] {
            if (!*started) *done = true;
        });
    auto out = [done] { return *done; };
    co_await engine::WaitUntil(out);
}

}  // namespace LOBBY
