#include "scenes/LobbyFeatures.h"

#include <string>

#include "ads/features/AndroidShare.h"
#include "ads/features/SAFPopUp.h"
#include "app/table/BasicSettingsPanel.h"
#include "app/table/LobbySettings.h"
#include "app/ui/ButtonSound.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/Bind.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/base/ConfigFile.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace Korvel::UiBuild;

constexpr Color kRow{0.17f, 0.21f, 0.33f, 1};
constexpr Color kSoft{0.74f, 0.77f, 0.86f, 1};
// Under the top bar, clear of the logo's words and above the side cards.
constexpr float kFirstButtonY = -205, kButtonStep = 170, kEdge = 45;

// A small round button hung from a top corner of `parent`, with a caption under it.
engine::Button* CornerButton(const std::string& name, GameObject* parent, Vector2 corner, float y, Color color,
                             const std::string& icon, const std::string& caption) {
    engine::Button* button = MakeButton(name, parent, {110, 110}, {}, color, "");
    engine::Transform* t = button->transform();
    t->SetAnchors(corner, corner);
    t->SetPivot({0.5f, 0.5f});
    t->SetAnchoredPosition({corner.x == 0 ? kEdge + 55 : -kEdge - 55, y - 55});
    if (auto* image = button->gameObject()->GetComponent<engine::Image>()) image->sprite = "ui/circle";
    Paint(Box("Icon", button->gameObject(), {64, 64}), kWhite, "icon/" + icon)->raycastTarget = false;
    GameObject* tag = Box("Caption", button->gameObject(), {170, 38}, {0, -78});
    Paint(tag, kShade, "ui/pill")->raycastTarget = false;
    Label(tag, caption, 24, kPaper, engine::FontStyle::Bold);
    return button;
}

bool HasSetting(const char* key) {
    try {
        return !QZ::ConfigFile::getInstance().Value("Korvel", key).empty();
    } catch (const std::exception&) {
        return false;
    }
}

// The three buttons of the share component, down the right edge.
void BuildShareButtons(GameObject* safe) {
    GameObject* column = Stretch("ShareButtons", safe);
    auto* share = column->AddComponent<StandaloneFeatures::AndroidShare>();
    using StandaloneFeatures::AndroidShare;
    CornerButton("ShareAppButton", column, {1, 1}, kFirstButtonY, kGreen, "share", "SHARE")
        ->onClick.AddListener(engine::Bind(share, &AndroidShare::OnAndroidShareButtonClicked));
    engine::Button* fans =
        CornerButton("FanGroupButton", column, {1, 1}, kFirstButtonY - kButtonStep, kBlue, "friends", "FANS");
    fans->onClick.AddListener(engine::Bind(share, &AndroidShare::JoinFacebook));
    engine::Button* games =
        CornerButton("SiblingAppButton", column, {1, 1}, kFirstButtonY - 2 * kButtonStep, kGold, "cards", "GAMES");
    games->onClick.AddListener(engine::Bind(share, &AndroidShare::DownLoadTessil));
    // A build whose settings name no page shows no button that would open nothing.
    if (!HasSetting("FanGroupUrl")) fans->gameObject()->SetActive(false);
    if (!HasSetting("SiblingAppUrl")) games->gameObject()->SetActive(false);
}

// A row button of the settings drawer, as the drawer's own rows look.
engine::Button* DrawerRow(const std::string& name, engine::Transform* menu, float y, const std::string& icon,
                          const std::string& text) {
    engine::Button* button = MakeButton(name, menu, {720, 118}, {0, y}, kRow, text);
    button->label()->fontSize = 42;
    Paint(Box("Icon", button->transform(), {70, 70}, {-290, 0}), kGold, "icon/" + icon)->raycastTarget = false;
    return button;
}

// The promotion's row: its picture on a button, the title and the message; shown once an offer has its picture.
StandaloneFeatures::SAFCrossPromoAd* BuildPromoRow(engine::Transform* menu) {
    GameObject* group = Box("Promo", menu, {720, 220}, {0, -610});
    Paint(group, kRow, "ui/round")->raycastTarget = false;
    auto* holder = group->AddComponent<StandaloneFeatures::SAFCrossPromoAd>();
    GameObject* button = Box("PromoButton", group, {190, 190}, {-250, 0});
    Paint(button, kPaper, "ui/round");
    holder->CPButton = button->AddComponent<engine::Button>();
    button->AddComponent<Korvel::ButtonSound>();
    holder->CPImage = Paint(Box("Picture", button, {170, 170}), kWhite, "icon/promo");
    holder->CPImage->raycastTarget = false;
    holder->CPTitle = TextAt("Title", group, {470, 60}, {105, 55}, "", 40, kGold, engine::FontStyle::Bold);
    holder->CPMsg = TextAt("Message", group, {470, 110}, {105, -35}, "", 30, kSoft);
    group->SetActive(false);
    return holder;
}

// The kit's popup of the promotion: over a dim, the picture, title, message, the link button and the cancel
// button.
StandaloneFeatures::SAFPopUp* BuildPromoPopup(GameObject* canvas) {
    GameObject* root = Stretch("PromoPopup", canvas);
    auto* popup = root->AddComponent<StandaloneFeatures::SAFPopUp>();
    Paint(Stretch("Dim", root), kShade);
    GameObject* window = Box("Window", root, {860, 940});
    Paint(window, kPaper, "ui/round");
    popup->m_Logo = Paint(Box("Logo", window, {320, 320}, {0, 210}), kWhite, "icon/promo");
    popup->m_Logo->raycastTarget = false;
    popup->m_Title = TextAt("Title", window, {760, 80}, {0, -20}, "", 52, kInk, engine::FontStyle::Bold);
    popup->m_Message = TextAt("Message", window, {760, 150}, {0, -140}, "", 36, kInk);
    popup->m_LinkButton = MakeButton("Link", window, {460, 120}, {0, -330}, kGreen, "GET IT", {}, 48);
    popup->m_CancelableButton = MakeButton("Cancel", window, {100, 100}, {380, 440}, kRed, "", {}, 44);
    Paint(Box("Icon", popup->m_CancelableButton->gameObject(), {56, 56}), kWhite, "icon/close")->raycastTarget = false;
    root->SetActive(false);
    return popup;
}

// The lobby's variant of the settings drawer: rating, update and the promotion in place of the table's main menu,
// restart and rules; the wrapper takes over privacy and about. The gear at the top left opens it.
void BuildSettingsScreen(GameObject* canvas, GameObject* safe) {
    GameObject* root = Stretch("LobbySettings", canvas);
    Korvel::BasicSettingsPanel* panel = Korvel::BasicSettingsPanel::Build(root->transform());
    auto* screen = root->AddComponent<Korvel::LobbySettings>();
    engine::Transform* menu = panel->transform()->Find("Menu");
    for (engine::Handle<engine::Button>* tableOnly :
         {&panel->MainMenuButton, &panel->RestartButton, &panel->RulesButton}) {
        (*tableOnly)->gameObject()->SetActive(false);
        *tableOnly = nullptr;
    }
    engine::Button* privacy = menu->Find("PrivacyButton")->gameObject()->GetComponent<engine::Button>();
    engine::Button* about = menu->Find("AboutButton")->gameObject()->GetComponent<engine::Button>();
    privacy->onClick.RemoveAllListeners();
    about->onClick.RemoveAllListeners();
    screen->m_PrivacyButton = privacy;
    screen->m_AboutButton = about;
    screen->m_RateButton = DrawerRow("RateButton", menu, 150, "rate", "RATE US");
    screen->m_UpdateButton = DrawerRow("UpdateButton", menu, 10, "refresh", "UPDATE");
    // The rows under them move up into the rules' place.
    float y = -130;
    for (engine::Button* row : {panel->AchievementButton.get(), privacy, about}) {
        row->transform()->SetAnchoredPosition({0, y});
        y -= 140;
    }
    if (engine::Transform* nativeAd = panel->nativePrefab ? panel->nativePrefab->transform() : nullptr)
        nativeAd->SetAnchoredPosition({0, -830});
    screen->PromoAd = BuildPromoRow(menu);
    screen->PromoPop = BuildPromoPopup(canvas);

    engine::Handle<Korvel::BasicSettingsPanel> held(panel);
    CornerButton("SettingsButton", safe, {0, 1}, kFirstButtonY, kShade, "settings", "SETTINGS")
        ->onClick.AddListener([held] {
            if (held) held->LoadSettingsPanel();
        });
}

}  // namespace

void BuildLobbyFeatures(GameObject* canvas, GameObject* safe) {
    BuildShareButtons(safe);
    BuildSettingsScreen(canvas, safe);
}

}  // namespace scenes
