/*
 * Flies an x2 or x4 badge from the middle of the table to a seat's spot. Build prepares four
 * position markers and two hidden badge templates; SetShieldAtProfile clones a template, animates
 * the clone and adds it to a list. Badges pile up in that list until ClearOldShields destroys
 * them.
 */
#include "app/table/DoubleRedoubleShield.h"

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

namespace {

engine::GameObject* MakeBadge(const std::string& name, engine::Transform* parent, const std::string& caption,
                              engine::Color color) {
    using namespace UiBuild;
    engine::GameObject* badge = Box(name, parent, {76, 76});
    Paint(badge, color, "ui/circle");
    Label(Stretch("Text", badge->transform()), caption, 34, engine::Color::white(), engine::FontStyle::Bold);
    badge->SetActive(false);
    return badge;
}

}  // namespace

DoubleRedoubleShield* DoubleRedoubleShield::Build(engine::Transform* parent) {
    using namespace UiBuild;
    engine::GameObject* root = Stretch("DoubleRedoubleShield", parent);
    auto* placer = root->AddComponent<DoubleRedoubleShield>();
    // Beside the four avatars of the portrait table: bottom, right, top, left.
    const engine::Vector2 seats[4] = {{-150, -560}, {390, 250}, {150, 720}, {-390, 250}};
    // The boxes are bare markers. They share a parent with the cloned badges, so a marker's local
    // position can be used directly as a badge's target.
    for (int i = 0; i < 4; ++i)
        placer->positions[static_cast<std::size_t>(i)] =
            Box("Seat" + std::to_string(i), root->transform(), {10, 10}, seats[i])->transform();
    placer->x2Fab = MakeBadge("x2Fab", root->transform(), "x2", kBlue);
    placer->x4Fab = MakeBadge("x4Fab", root->transform(), "x4", kRed);
    placer->playerShildScale = {1.2f, 1.2f, 1};
    placer->opponentShildScale = {0.9f, 0.9f, 1};
    return placer;
}

void DoubleRedoubleShield::Awake() {
    instance.Claim(this);
}

void DoubleRedoubleShield::OnDestroy() {
    instance.Release(this);
}

void DoubleRedoubleShield::SetShieldAtProfile(int index, bool isDouble) {
    // Seats run from 0 to 3; other values, such as -1, place nothing.
    if (index < 0 || index > 3) return;
    const auto& position = positions[static_cast<std::size_t>(index)];
    const engine::GameObject* fab = isDouble ? x2Fab.get() : x4Fab.get();
    if (!fab || !position) return;
    engine::GameObject* shield = engine::Object::Instantiate(fab, transform());
    // The clone takes over the template's inactive state and has to be switched on.
    shield->SetActive(true);
    shield->transform()->SetLocalPosition({0, 0, 0});
    // Seat 0 gets the larger badge: 76 * 1.2 = 91.2 units across, against 76 * 0.9 = 68.4 for the
    // others.
    MoveToProfile(shield->transform(), position->localPosition(), index == 0 ? playerShildScale : opponentShildScale);
    shields.emplace_back(shield);
}

void DoubleRedoubleShield::MoveToProfile(engine::Transform* shield, engine::Vector3 position, engine::Vector3 scale) {
    engine::Sequence::Create(shield->gameObject())
        .Append(engine::tween::MoveLocal(shield, position, duration))
        .Join(engine::tween::Scale(shield, scale, duration));
}

void DoubleRedoubleShield::ClearOldShields() {
    // A badge may already be gone, hence the check on each handle.
    for (auto& shield : shields)
        if (shield) engine::Object::Destroy(shield.get());
    shields.clear();
}

}  // namespace Korvel
