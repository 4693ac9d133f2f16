/*
 * Builds a banner out of a glow, a card, a ribbon and a title, keeps it hidden, and plays it once
 * per activation. Activate switches the object on, and OnEnable then starts the clip and the
 * turning glow. The clip's end event arrives as Anim_Event, which hides the object and raises the
 * assigned callback. The callback has to be assigned before the clip ends, and again for the next
 * showing, because it is dropped when it runs.
 */
#include "app/table/SeventhAnnouncement.h"

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

SeventhAnnouncement* SeventhAnnouncement::Build(engine::Transform* parent) {
    using namespace UiBuild;
    using engine::AnimationClip;
    using engine::AnimProperty;
    engine::GameObject* root = Box("SeventhAnnouncement", parent, {900, 520}, {0, 150});
    auto* announcement = root->AddComponent<SeventhAnnouncement>();
    engine::GameObject* glow = Box("glow", root->transform(), {460, 460}, {0, 60});
    Paint(glow, engine::Color{1, 0.85f, 0.35f, 0.7f}, "ui/glow");
    announcement->glow = glow->transform();
    Paint(Box("Card", root->transform(), {150, 210}, {0, 60}), engine::Color::white(), "back/0");
    Paint(Box("Ribbon", root->transform(), {820, 130}, {0, -180}), engine::Color::white(), "ribbon/red");
    Label(Box("Title", root->transform(), {780, 100}, {0, -172}), "SEVENTH CARD TRUMP", 50, engine::Color::white(),
          engine::FontStyle::Bold);

    auto* animator = root->AddComponent<engine::Animator>();
    // Grows from 0.4 to full size in 0.35 s, holds until 1.9 s, then shrinks to 0.6 while fading
    // out by 2.2 s.
    animator->AddState(
        "Announce",
        AnimationClip("Announce", 2.2f)
            .Track(AnimProperty::Scale,
                   {{0, 0.4f, engine::Ease::OutBack}, {0.35f, 1}, {1.9f, 1, engine::Ease::InBack}, {2.2f, 0.6f}})
            .Track(AnimProperty::Alpha, {{0, 0}, {0.25f, 1}, {1.9f, 1}, {2.2f, 0}})
            .EndEvent("Anim_Event"));
    animator->SetDefaultState("Announce");
    return announcement;
}

void SeventhAnnouncement::Awake() {
    instance.Claim(this);
    // This name must match the clip's EndEvent, or the banner would neither hide nor call back.
    RegisterMethod("Anim_Event", [this](const std::string&) { Anim_Event(); });
    gameObject()->SetActive(false);
}

void SeventhAnnouncement::OnDestroy() {
    instance.Release(this);
}

void SeventhAnnouncement::OnEnable() {
    if (auto* animator = GetComponent<engine::Animator>(); animator && animator->HasState("Announce"))
        animator->Play("Announce");
    StartGlow();
}

void SeventhAnnouncement::OnDisable() {
    if (glowTween.IsActive()) glowTween.Kill();
}

void SeventhAnnouncement::StartGlow() {
    if (!glow) return;
    engine::Transform* target = glow.get();
    target->SetLocalRotation(0);
    engine::Handle<SeventhAnnouncement> self = this;
    glowTween =
        engine::tween::To([target] { return target->localRotation(); },
                          [target](float degrees) { target->SetLocalRotation(degrees); }, rotate.z, kGlowTurnSeconds)
            .SetTarget(target)
            .OnComplete([self] {
                // A turn that ends on a hidden object must not start another, since OnDisable has
                // already run and would not stop it.
                if (self && self->gameObject()->activeInHierarchy()) self->StartGlow();
            });
}

void SeventhAnnouncement::Activate() {
    gameObject()->SetActive(true);
}

void SeventhAnnouncement::AssignEvent(std::function<void()> callback) {
    assignedEvent.Clear();
    assignedEvent.Add([this, callback = std::move(callback)] {
        // Cleared before running, so a callback that assigns the next step keeps it.
        auto once = callback;
        // Clearing drops the listener that holds the callback, so only the local copy is used from
        // here on.
        assignedEvent.Clear();
        if (once) once();
    });
}

void SeventhAnnouncement::Anim_Event() {
    // Hidden before the callback runs, so a callback that calls Activate again leaves the banner
    // showing.
    gameObject()->SetActive(false);
    assignedEvent.Raise();
}

}  // namespace Korvel
