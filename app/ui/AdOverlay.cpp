/*
 * Draws the advert screen over the whole game and keeps its countdown and close button current.
 * Build creates the object tree once and registers the overlay as the view of AdScreen, which owns
 * the state of the current advert. Present fills in the texts and shows the panel, Update then
 * reads the time left from AdScreen, and Dismiss hides the panel. The component sits on the root
 * and only the child panel is switched on and off.
 */
#include "app/ui/AdOverlay.h"

#include <cmath>
#include <string>

#include "app/ui/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Korvel {

namespace {

constexpr int kAboveEveryScene = 1000;

}  // namespace

AdOverlay* AdOverlay::Build() {
    using namespace UiBuild;
    engine::GameObject* root = engine::GameObject::Create("AdOverlay");
    // The overlay outlives scene changes, so it needs building only once.
    engine::Object::DontDestroyOnLoad(root);
    root->AddComponent<engine::Canvas>()->sortingOrder = kAboveEveryScene;
    auto* ray = root->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject* advert = Stretch("Advert", root);
    Paint(advert, kInk);  // takes every touch that would reach the scenes below
    Paint(Box("Card", advert, {900, 900}, {0, 120}), kPanel);
    // One line each, clear of the card's edges: the network, the format, the placement.
    auto* heading = TextAt("Title", advert, {820, 100}, {0, 470}, "", 64, kGold, engine::FontStyle::Bold);
    auto* kind = TextAt("Format", advert, {820, 80}, {0, 380}, "", 48, kWhite);
    auto* where = TextAt("Placement", advert, {820, 80}, {0, 270}, "", 40, kPaper);
    TextAt("Note", advert, {820, 120}, {0, 80}, "Advertisement", 56, kWhite);
    auto* left = TextAt("Countdown", advert, {820, 100}, {0, -140}, "", 48, kPaper);
    // The button only tells AdScreen to close; it does not hide the panel itself.
    auto* button =
        MakeButton("Close", advert, {420, 140}, {0, -520}, kRed, "Close", [] { platform::vendors::AdScreen::Close(); });
    advert->SetActive(false);
    auto* overlay = root->AddComponent<AdOverlay>();
    overlay->advert = advert;
    overlay->title = heading;
    overlay->format = kind;
    overlay->placement = where;
    overlay->countdown = left;
    overlay->close = button;
    overlay->raycaster = ray;
    // Registered last, when the widget fields are set, so a Present that follows finds them
    // filled.
    platform::vendors::AdScreen::InstallView(overlay);
    return overlay;
}

void AdOverlay::Awake() {
    // If waking happens while Build is still adding the component, advert is unset and Build does
    // the registering itself.
    if (advert) platform::vendors::AdScreen::InstallView(this);
}

void AdOverlay::OnDestroy() {
    platform::vendors::AdScreen::UninstallView(this);
}

void AdOverlay::Present(const platform::vendors::ShownAd& ad) {
    if (!advert) return;
    if (title) title->SetText(ad.network);
    if (format) format->SetText(ad.format);
    if (placement) placement->SetText(ad.placement.empty() ? "no placement" : ad.placement);
    advert->SetActive(true);
    // Refreshes at once, so the panel does not open with the previous advert's countdown or close
    // button.
    Update();
}

void AdOverlay::Dismiss() {
    if (advert) advert->SetActive(false);
}

void AdOverlay::Update() {
    const platform::vendors::ShownAd* ad = platform::vendors::AdScreen::Current();
    if (!ad || !advert || !advert->activeSelf()) return;
    // The game's input freeze switches every raycaster off; the advert keeps its own.
    if (raycaster && !raycaster->enabled()) raycaster->SetEnabled(true);
    const bool watched = ad->Watched();
    // The close button stays hidden until the advert counts as watched.
    if (close) close->gameObject()->SetActive(watched);
    // Seconds are rounded up: 4.2 left reads "Reward in 5", and the last fraction of a second
    // still reads 1.
    if (countdown)
        countdown->SetText(watched ? (ad->rewarded ? "Reward earned" : "")
                                   : "Reward in " + std::to_string(static_cast<int>(std::ceil(ad->SecondsLeft()))));
}

}  // namespace Korvel
