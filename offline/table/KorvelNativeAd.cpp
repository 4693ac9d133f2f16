/*
 * Builds a fixed advert-shaped strip out of UI boxes with constant texts and pictures, then shows
 * or hides it as a whole through the active state of its root object.
 */
#include "offline/table/KorvelNativeAd.h"

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/GameObject.h"

namespace Korvel {

KorvelNativeAd* KorvelNativeAd::Build(engine::Transform* parent) {
    using namespace UiBuild;
    using engine::Color;
    engine::GameObject* root = Box("KorvelNativeAd", parent, {1000, 200}, {0, -850});
    Paint(root, kPanel, "ui/round");
    // The component sits on the root box, so the gameObject() that ShowBanner switches is the
    // parent of the badge, icon and texts, and one call covers them together.
    auto* ad = root->AddComponent<KorvelNativeAd>();
    engine::GameObject* badge = Box("Badge", root->transform(), {80, 44}, {-440, 66});
    Paint(badge, kGold, "ui/pill");
    Label(badge, "AD", 28, Color{0.1f, 0.1f, 0.1f, 1}, engine::FontStyle::Bold);
    Paint(Box("Icon", root->transform(), {140, 140}, {-370, -10}), Color::white(), "icon/cards");
    Label(Box("Headline", root->transform(), {560, 60}, {20, 30}), "Sponsored", 40, Color::white(),
          engine::FontStyle::Bold);
    Label(Box("Body", root->transform(), {560, 50}, {20, -30}), "Advertisement", 30, Color{0.8f, 0.8f, 0.8f, 1});
    Paint(Box("Action", root->transform(), {200, 90}, {370, 0}), kGreen, "ui/pill");
    Label(Box("ActionText", root->transform(), {200, 90}, {370, 0}), "OPEN", 36, Color::white(),
          engine::FontStyle::Bold);
    root->SetActive(false);
    return ad;
}

void KorvelNativeAd::ShowBanner(bool state) {
    gameObject()->SetActive(state);
}

}  // namespace Korvel
