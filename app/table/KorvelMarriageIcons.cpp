/*
 * Keeps one heart badge for each of the four seats and shows at most one through
 * ActivateMarriageOf. Build creates them hidden at fixed places, and the two other methods just
 * switch them on and off.
 */
#include "app/table/KorvelMarriageIcons.h"

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/GameObject.h"

namespace Korvel {

KorvelMarriageIcons* KorvelMarriageIcons::Build(engine::Transform* parent) {
    using namespace UiBuild;
    engine::GameObject* root = Stretch("KorvelMarriageIcons", parent);
    auto* icons = root->AddComponent<KorvelMarriageIcons>();
    // The heart is a child of its gold circle, so switching the circle switches both.
    auto icon = [&](const std::string& name, engine::Vector2 at) {
        engine::GameObject* go = Box(name, root->transform(), {64, 64}, at);
        Paint(go, kGold, "ui/circle");
        Paint(Box("Mark", go->transform(), {44, 44}), engine::Color::white(), "icon/heart");
        go->SetActive(false);
        return go;
    };
    // Beside the four avatars of the portrait table.
    icons->ClientMarriageIcon = icon("ClientMarriageIcon", {150, -560});
    icons->RightPlayerMarriageIcon = icon("RightPlayerMarriageIcon", {390, 390});
    icons->TopPlayerMarriageIcon = icon("TopPlayerMarriageIcon", {-150, 720});
    icons->LeftPlayerMarriageIcon = icon("LeftPlayerMarriageIcon", {-390, 390});
    return icons;
}

// Clears the badges first, so a new marriage replaces the one shown before. A seat value outside
// the four cases leaves them hidden.
void KorvelMarriageIcons::ActivateMarriageOf(PlayerIdentity seat) {
    DeactivateAllMarriageIcons();
    engine::GameObject* icon = nullptr;
    switch (seat) {
        case PlayerIdentity::CLIENT:
            icon = ClientMarriageIcon.get();
            break;
        case PlayerIdentity::RIGHT:
            icon = RightPlayerMarriageIcon.get();
            break;
        case PlayerIdentity::TOP:
            icon = TopPlayerMarriageIcon.get();
            break;
        case PlayerIdentity::LEFT:
            icon = LeftPlayerMarriageIcon.get();
            break;
    }
    if (icon) icon->SetActive(true);
}

void KorvelMarriageIcons::DeactivateAllMarriageIcons() {
    // Missing icons are skipped, and calling this with nothing shown changes nothing.
    for (auto* icon : {ClientMarriageIcon.get(), RightPlayerMarriageIcon.get(), TopPlayerMarriageIcon.get(),
                       LeftPlayerMarriageIcon.get()})
        if (icon) icon->SetActive(false);
}

}  // namespace Korvel
