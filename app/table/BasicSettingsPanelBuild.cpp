// The settings panel's object tree: a dark backdrop over the table and a drawer that slides in from the right.

#include "app/table/BasicSettingsPanel.h"
#include "app/table/ToggleSlider.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace Korvel {

namespace {

using namespace UiBuild;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr float kDrawerWidth = 820;
// Centre of the open drawer. The canvas is 1080 wide and measured from its middle, so its right
// edge is 540 and 540 - 410 = 130. The drawer then covers -280 to 540, leaving 260 units of
// backdrop on the left to tap.
constexpr float kRestX = 540 - kDrawerWidth / 2;
// 540 + 410 + 20 = 970, which puts the drawer's left edge at 560, 20 units beyond the screen.
constexpr float kAwayX = 540 + kDrawerWidth / 2 + 20;
constexpr float kSlideIn = 0.3f;
constexpr float kSlideOut = 0.25f;
constexpr Color kDrawer{0.09f, 0.11f, 0.19f, 1};
constexpr Color kRow{0.17f, 0.21f, 0.33f, 1};
constexpr Color kSoft{0.74f, 0.77f, 0.86f, 1};

engine::Image* Icon(engine::Transform* parent, const std::string& icon, Vector2 at, float size, Color color) {
    engine::Image* image = Paint(Box("Icon", parent, {size, size}, at), color, "icon/" + icon);
    // Icons lie on top of buttons and rows, so they are kept out of hit testing and a tap on one
    // goes to what is beneath.
    image->raycastTarget = false;
    return image;
}

// A wide row button: its icon on the left, its word in the middle.
engine::Button* MenuButton(const std::string& name, engine::Transform* parent, float y, const std::string& icon,
                           const std::string& text) {
    engine::Button* button = MakeButton(name, parent, {720, 118}, {0, y}, kRow, text);
    button->label()->fontSize = 42;
    Icon(button->transform(), icon, {-290, 0}, 70, kGold);
    return button;
}

// A switch row: icon, name and the switch.
ToggleSlider* SwitchRow(const std::string& name, engine::Transform* parent, float y, const std::string& icon,
                        const std::string& text) {
    GameObject* row = Box(name + "Row", parent, {720, 140}, {0, y});
    Paint(row, kRow, "ui/round")->raycastTarget = false;
    Icon(row->transform(), icon, {-290, 0}, 76, kGold);
    // The box covers -220 to 100, clear of the icon, which ends at -290 + 38 = -252.
    engine::Text* label =
        Label(Box("Name", row->transform(), {320, 70}, {-60, 0}), text, 44, Color::white(), engine::FontStyle::Bold);
    label->alignment = engine::TextAnchor::MiddleLeft;
    return ToggleSlider::Build(name, row->transform(), {220, 0});
}

// The tracks find their targets by object name, so "Menu" and "BlackBackground" must match the
// names given in Build. Idle has no tracks and leaves both as they were built: drawer off screen,
// backdrop clear.
engine::Animator* SlideAnimator(GameObject* root) {
    using engine::AnimationClip;
    using engine::AnimProperty;
    using engine::Ease;
    auto* animator = root->AddComponent<engine::Animator>();
    animator->AddState("Idle", AnimationClip("Idle", 1, true));
    animator->AddState("Forward",
                       AnimationClip("Forward", kSlideIn)
                           .Track(AnimProperty::AnchoredX, {{0, kAwayX, Ease::OutCubic}, {kSlideIn, kRestX}}, "Menu")
                           .Track(AnimProperty::Alpha, {{0, 0}, {kSlideIn, 1}}, "BlackBackground"));
    // The reverse of Forward, slightly quicker. Without the end event the drawer would slide out
    // but the object would stay active, with its clear full-screen backdrop still lying over the
    // table.
    animator->AddState("Backward",
                       AnimationClip("Backward", kSlideOut)
                           .Track(AnimProperty::AnchoredX, {{0, kRestX, Ease::InCubic}, {kSlideOut, kAwayX}}, "Menu")
                           .Track(AnimProperty::Alpha, {{0, 1}, {kSlideOut, 0}}, "BlackBackground")
                           .EndEvent("HandleEvent"));
    // No source state is named, because closing has to leave Forward while the first opening has
    // to leave Idle.
    animator->AddTriggerTransition("", "Forward", "Forward");
    animator->AddTriggerTransition("", "Backward", "Backward");
    animator->SetDefaultState("Idle");
    return animator;
}

}  // namespace

// Buttons stored in the panel's members get their listeners in Start, so none is added to them
// here; a second one would run the handler twice per tap. The backdrop, copy, privacy and about
// buttons have no member and are wired on the spot through bind.
BasicSettingsPanel* BasicSettingsPanel::Build(engine::Transform* parent) {
    GameObject* root = Stretch("SettingsPanel", parent);
    auto* panel = root->AddComponent<BasicSettingsPanel>();
    engine::Handle<BasicSettingsPanel> self = panel;
    auto bind = [self](void (BasicSettingsPanel::*method)()) {
        return [self, method] {
            if (self) (self.get()->*method)();
        };
    };

    GameObject* backdrop = Stretch("BlackBackground", root->transform());
    Paint(backdrop, Color{0, 0, 0, 0.62f});
    // Starts at the first alpha key of the Forward clip. The paint's own 0.62 still applies, so
    // the table is never fully blacked out.
    backdrop->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    backdrop->AddComponent<engine::Button>()->onClick.AddListener(bind(&BasicSettingsPanel::OnBlackBackgroundClicked));

    // Built at the slide-in's first key, so the first opening does not jump.
    GameObject* menu = Box("Menu", root->transform(), {kDrawerWidth, 1920}, {kAwayX, 0});
    Paint(menu, kDrawer);
    engine::Transform* m = menu->transform();
    // A 6-wide strip centred at -410 + 3 = -407 covers -410 to -404, flush with the drawer's left
    // edge.
    Paint(Box("Edge", m, {6, 1920}, {-kDrawerWidth / 2 + 3, 0}), kGold)->raycastTarget = false;

    // Heading, close button and the version line with its copy button.
    Icon(m, "settings", {-320, 830}, 78, kGold);
    engine::Text* title = Label(Box("Title", m, {460, 90}, {-40, 830}), "SETTINGS", 58, kGold, engine::FontStyle::Bold);
    title->alignment = engine::TextAnchor::MiddleLeft;
    GameObject* cross = Box("CrossButton", m, {110, 110}, {325, 830});
    Paint(cross, kRed, "ui/circle");
    Icon(cross->transform(), "close", {0, 0}, 60, Color::white());
    panel->CrossButton = cross->AddComponent<engine::Button>();
    Paint(Box("Rule", m, {720, 4}, {0, 755}), Color{1, 1, 1, 0.15f})->raycastTarget = false;

    panel->buildText = Label(Box("BuildText", m, {720, 50}, {0, 700}), VersionLine(), 30, kSoft);
    engine::Button* copy = MakeButton("CopyIdButton", m, {330, 80}, {0, 625}, kBlue, "COPY PLAYER ID");
    copy->label()->fontSize = 30;
    copy->onClick.AddListener(bind(&BasicSettingsPanel::CopyText));

    panel->SoundToggle = SwitchRow("SoundToggle", m, 480, "music", "Music");
    panel->VibrationToggle = SwitchRow("VibrationToggle", m, 320, "vibrate", "Vibration");

    // Rows are 118 high and their centres 140 apart, which leaves gaps of 22; a new row has to
    // keep that step.
    panel->MainMenuButton = MenuButton("MainMenuButton", m, 150, "home", "MAIN MENU");
    panel->RestartButton = MenuButton("RestartButton", m, 10, "refresh", "RESTART");
    panel->RulesButton = MenuButton("RulesButton", m, -130, "rules", "RULES");
    panel->AchievementButton = MenuButton("AchievementButton", m, -270, "achievements", "ACHIEVEMENTS");
    MenuButton("PrivacyButton", m, -410, "privacy", "PRIVACY POLICY")
        ->onClick.AddListener(bind(&BasicSettingsPanel::OpenPrivacyPolicy));
    MenuButton("AboutButton", m, -550, "info", "ABOUT")->onClick.AddListener(bind(&BasicSettingsPanel::OpenAbout));

    // Covers -910 to -650, between the bottom of the about row at -609 and the drawer's end at
    // -960.
    GameObject* slot = Box("NativeAd", m, {720, 260}, {0, -780});
    Paint(slot, Color{1, 1, 1, 0.08f}, "ui/round");
    slot->AddComponent<engine::CanvasGroup>();
    slot->SetActive(false);
    panel->nativePrefab = slot;

    panel->anim = SlideAnimator(root);
    root->SetActive(false);
    return panel;
}

}  // namespace Korvel
