/*
 * Builds the canvas of the live-match lobby and fills the fields of its TvLobbyLoader. The helpers
 * each make one piece, such as a score label, a player layout or the card, and return the object
 * or component their caller wires up. BuildLiveLobbyScene puts them together and gives the loader
 * the match templates, the waiting text, the column for cards and two templates, one for a card
 * and one for the watched match's holder. Both templates and the card's five layouts are left
 * inactive, so nothing of them shows until other code activates a copy or a layout.
 */
#include "scenes/LiveLobbyScene.h"

#include <string>

#include "app/table/AvatarUI.h"
#include "app/table/ProfileLoader.h"
#include "app/ui/ButtonSound.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "offline/TV_MatchData.h"
#include "offline/viewer/FakeLoaderController.h"
#include "offline/viewer/MatchInfo.h"
#include "offline/viewer/TvLobbyLoader.h"
#include "scenes/OfflineTableScene.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using Korvel::Palette::kGold;
using Korvel::Palette::kLiveRed;
using Korvel::Palette::kPaper;
using Korvel::UiBuild::Box;
using Korvel::UiBuild::Label;
using Korvel::UiBuild::MakeButton;
using Korvel::UiBuild::Paint;
using Korvel::UiBuild::Stretch;
using Korvel::UiBuild::TextAt;
using RIZUVO::LiveMatchData;
using RIZUVO::MatchInfo;
using RIZUVO::NumberOfPlayers;

constexpr Color kBar{0.05f, 0.07f, 0.12f, 1};
constexpr Color kCard{0.11f, 0.14f, 0.24f, 0.96f};
constexpr Color kCardEdge{0.30f, 0.36f, 0.58f, 1};
constexpr Color kMuted{0.70f, 0.74f, 0.86f, 1};
constexpr float kCardAvatar = 110;  // disc diameter of a card's avatar

// Wraps TextAt with a bold flag and an alignment. The alignment is set on the finished label, so
// it replaces whatever TextAt chose; callers that name none get centred text.
engine::Text* Text(const std::string& name, GameObject* parent, Vector2 size, Vector2 at, const std::string& text,
                   float fontSize, Color color, bool bold = false,
                   engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    engine::Text* label = TextAt(name, parent, size, at, text, fontSize, color,
                                 bold ? engine::FontStyle::Bold : engine::FontStyle::Normal);
    label->alignment = align;
    return label;
}

// A root object with its own canvas. The raycaster is what lets the buttons below it receive
// touches.
GameObject* Canvas(const std::string& name, int order) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<engine::Canvas>()->sortingOrder = order;
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
}

// Starts empty and is stored in no field of MatchInfo: the tag is what marks the label as a score,
// so a layout's scores must be made through here.
engine::Text* ScoreLabel(GameObject* parent, Vector2 at, Vector2 size, float fontSize) {
    engine::Text* label = Text("Score", parent, size, at, "", fontSize, kGold, true);
    label->gameObject()->SetTag(MatchInfo::SCORE_TAG);
    return label;
}

// One row of players, each with a score label under its avatar.
GameObject* RowLayout(const std::string& name, GameObject* card, int players) {
    GameObject* layout = Box(name, card, {980, 240}, {0, -38});
    // The step between seats shrinks as the row fills. Five seats at 192 have centres from -384 to
    // 384, and with a seat width of 190 they end at 479, inside the layout's half width of 490.
    // The last value, 400, serves two players and any count not named.
    const float spread = players == 5 ? 192 : players == 4 ? 236 : players == 3 ? 300 : 400;
    const float scale = players == 5 ? 0.8f : 0.9f;
    for (int i = 0; i < players; ++i) {
        // Centres the row around zero: four players give -354, -118, 118 and 354. The division
        // must stay in floating point, as an integer 3 / 2 would shift the whole row by half a
        // step.
        const float x = (static_cast<float>(i) - (players - 1) / 2.0f) * spread;
        GameObject* seat = Box("Player" + std::to_string(i), layout, {190, 240}, {x, 0});
        MakeLiveAvatar("Avatar", seat, {0, 22}, scale);
        ScoreLabel(seat, {0, -100}, {190, 44}, 36);
    }
    // All layouts of a card share the same place, so each starts hidden and one has to be switched
    // on.
    layout->SetActive(false);
    return layout;
}

// Two partnerships facing each other, the match score between them.
GameObject* TeamLayout(GameObject* card) {
    GameObject* layout = Box("TeamConfig", card, {980, 240}, {0, -38});
    // Partners stand 178 apart and the two pairs 424 apart. With discs of about 105 units that
    // leaves some 319 free in the middle, enough for the 250 wide score label.
    const float xs[] = {-390, -212, 212, 390};
    for (int i = 0; i < 4; ++i) MakeLiveAvatar("Avatar" + std::to_string(i), layout, {xs[i], 0}, 0.95f);
    Text("Versus", layout, {200, 40}, {0, 44}, "TEAMS", 28, kMuted, true);
    // One label serves the whole match here, where a row layout has one for each player.
    ScoreLabel(layout, {0, -10}, {250, 70}, 42);
    layout->SetActive(false);
    return layout;
}

// The card template: header, five layouts, the viewer count; the whole card is its button.
MatchInfo* MakeCardTemplate(GameObject* parent) {
    GameObject* card = Box("MatchCard", parent, {1000, 316});
    // Eight units larger than the card both ways, which shows as a border of 4 units on each side.
    Paint(Box("Edge", card, {1008, 324}), kCardEdge, "ui/round")->raycastTarget = false;
    // Unlike the decorations around it, this image keeps its touch setting, because it is the
    // surface the card's button is tapped on.
    Paint(card, kCard, "ui/round");
    auto* info = card->AddComponent<MatchInfo>();
    info->MainButton = card->AddComponent<engine::Button>();
    card->AddComponent<Korvel::ButtonSound>();

    info->GameName =
        Text("GameName", card, {500, 64}, {-210, 118}, "", 44, kPaper, true, engine::TextAnchor::MiddleLeft);
    GameObject* live = Box("Live", card, {130, 50}, {405, 120});
    Paint(live, kLiveRed, "ui/pill")->raycastTarget = false;
    Label(live, "LIVE", 30, kPaper, engine::FontStyle::Bold);
    GameObject* watching = Box("Watching", card, {300, 50}, {185, 120});
    Paint(Box("Eye", watching, {34, 34}, {-128, 0}), kMuted, "icon/profile")->raycastTarget = false;
    // Right-aligned so that a longer number grows to the left. Its box ends at -8 and the word
    // beside it starts at 1, so the gap between them stays the same for any count.
    info->Views = Text("Views", watching, {100, 50}, {-58, 0}, "0", 34, kPaper, true, engine::TextAnchor::MiddleRight);
    Text("Label", watching, {150, 50}, {76, 0}, "watching", 28, kMuted, false, engine::TextAnchor::MiddleLeft);
    Paint(Box("Rule", card, {940, 3}, {0, 88}), Color{1, 1, 1, 0.12f})->raycastTarget = false;

    info->TeamConfig = TeamLayout(card);
    info->TwoPlayerConfig = RowLayout("TwoPlayerConfig", card, 2);
    info->ThreePlayerConfig = RowLayout("ThreePlayerConfig", card, 3);
    info->FourPlayerConfig = RowLayout("FourPlayerConfig", card, 4);
    info->FivePlayerConfig = RowLayout("FivePlayerConfig", card, 5);
    // A starting choice, so the field is set before a match is known; the layout itself is still
    // inactive.
    info->ConfigurationObj = info->FourPlayerConfig;
    card->SetActive(false);
    return info;
}

// The loading cover of a watched match, made under the table's overlay by the injector.
GameObject* MakeFakeLoader(GameObject* parent) {
    GameObject* cover = Stretch("FakeLoader", parent);
    auto* loader = cover->AddComponent<RIZUVO::FakeLoaderController>();
    loader->LoadingBG = Paint(cover, Color{0.04f, 0.05f, 0.10f, 1}, "bg/2");
    GameObject* badge = Box("Live", cover, {220, 84}, {0, 260});
    Paint(badge, kLiveRed, "ui/pill")->raycastTarget = false;
    Label(badge, "LIVE", 50, kPaper, engine::FontStyle::Bold);
    Text("Title", cover, {900, 90}, {0, 130}, "Joining the live table", 60, kPaper, true);
    Text("Hint", cover, {900, 60}, {0, 50}, "Sound is off until the stream has started", 34, kMuted);
    GameObject* bar = Box("Progress", cover, {760, 36}, {0, -90});
    Paint(bar, Color{1, 1, 1, 0.15f}, "ui/pill")->raycastTarget = false;
    GameObject* fill = GameObject::Create("Fill", bar);
    // Anchored to the bar's left edge over its full height with no width of its own. With the
    // pivot on that same edge, the fill grows to the right as the slider moves its anchors.
    fill->transform()->SetAnchors({0, 0}, {0, 1});
    fill->transform()->SetSizeDelta({0, 0});
    fill->transform()->SetPivot({0, 0.5f});
    Paint(fill, kLiveRed, "ui/pill")->raycastTarget = false;
    auto* slider = bar->AddComponent<engine::Slider>();
    slider->fillRect = fill->transform();
    // The slider only displays progress; a touch must not move it.
    slider->SetInteractable(false);
    loader->LoadingSlider = slider;
    cover->SetActive(false);
    return cover;
}

// A clear button over the whole table: any tap while watching asks whether to play.
GameObject* MakeOverlayButton(GameObject* parent) {
    GameObject* overlay = Stretch("OverlayButton", parent);
    // Fully transparent, yet needed: the button has to have a graphic that touches can hit.
    Paint(overlay, Color{0, 0, 0, 0});
    overlay->AddComponent<engine::Button>();
    overlay->SetActive(false);
    return overlay;
}

}  // namespace

// Build takes only a diameter, so position and scale are applied to the finished widget. A scale
// of 0.8 turns the 110 unit disc into 88.
GameObject* MakeLiveAvatar(const std::string& name, GameObject* parent, Vector2 at, float scale) {
    Korvel::AvatarUI* avatar = Korvel::AvatarUI::Build(parent->transform(), nullptr, kCardAvatar, name);
    GameObject* go = avatar->gameObject();
    go->transform()->SetAnchoredPosition(at);
    go->transform()->SetLocalScale({scale, scale, 1});
    // On a card the whole card is the button: the avatar's own disc takes no touches.
    if (engine::Transform* disc = go->transform()->Find("Avatar/Disc")) {
        // Turning off the image lets touches through to the card, and turning off the button keeps
        // the disc from reacting itself. The disc is found by its path, so if that path changes,
        // both steps are skipped without an error.
        if (auto* image = disc->gameObject()->GetComponent<engine::Image>()) image->raycastTarget = false;
        if (auto* button = disc->gameObject()->GetComponent<engine::Button>()) button->SetEnabled(false);
    }
    return go;
}

// The classic match is filled in first and the others start as copies of it, so they inherit its
// scene, four players and team play. In all three the game count equals the width of the score
// range.
std::vector<LiveMatchData> LiveMatchTemplates() {
    LiveMatchData classic;
    classic.name = "Korvel Classic";
    classic.gameScene = kOfflineTableScene;
    classic.noOfPlayers = NumberOfPlayers::FOUR;
    classic.isPlayedInTeam = true;
    classic.minScoreLimit = 0;
    classic.maxScoreLimit = 6;
    classic.maxGameCount = 6;

    // Range -6 to 6, a width of 12, hence 12 games.
    LiveMatchData marathon = classic;
    marathon.name = "Korvel Marathon";
    marathon.minScoreLimit = -6;
    marathon.maxScoreLimit = 6;
    marathon.maxGameCount = 12;

    LiveMatchData quick = classic;
    quick.name = "Korvel Quick";
    quick.minScoreLimit = 0;
    quick.maxScoreLimit = 3;
    quick.maxGameCount = 3;
    return {classic, marathon, quick};
}

void BuildLiveLobbyScene(engine::Scene&) {
    GameObject* canvas = Canvas("LiveLobby", 0);
    Paint(Stretch("Background", canvas), engine::Color::white(), "bg/1")->raycastTarget = false;
    Paint(Stretch("Shade", canvas), Color{0, 0, 0, 0.35f})->raycastTarget = false;
    // Added early; its remaining fields are filled further down as the objects they point to are
    // made.
    auto* lobby = canvas->AddComponent<RIZUVO::TvLobbyLoader>();
    lobby->AllMatchData = LiveMatchTemplates();
    Korvel::ProfileLoader::Build(canvas->transform());

    GameObject* top = Box("TopBar", canvas, {1080, 160}, {0, 880});
    Paint(top, kBar)->raycastTarget = false;
    engine::Button* back = MakeButton("BackButton", top, {120, 120}, {-450, -5}, Color{1, 1, 1, 0.12f}, "");
    Paint(Box("Icon", back->gameObject(), {64, 64}), kPaper, "icon/back")->raycastTarget = false;
    // The listener holds a handle and tests it, so a tap that arrives after the loader is gone
    // does nothing.
    engine::Handle<RIZUVO::TvLobbyLoader> loader(lobby);
    back->onClick.AddListener([loader] {
        if (loader) loader->GoBack();
    });
    Text("Title", top, {600, 90}, {0, -5}, "LIVE MATCHES", 64, kPaper, true);
    GameObject* dot = Box("LiveDot", top, {30, 30}, {300, -5});
    Paint(dot, kLiveRed, "ui/circle")->raycastTarget = false;
    Text("Subtitle", canvas, {980, 60}, {0, 762}, "Tables playing right now. Tap one to watch.", 36, kMuted);

    lobby->WaitTxt = Text("WaitText", canvas, {900, 80}, {0, 0}, "Looking for live matches...", 48, kPaper, true);

    // Tall enough for five cards: 5 x 316 plus four gaps of 12 is 1628 of 1670. A sixth would run
    // past the bottom.
    GameObject* content = Box("Content", canvas, {1000, 1670}, {0, -125});
    auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
    // Neighbouring card borders each reach 4 units into this gap, leaving 4 clear between them.
    column->spacing = 12;
    column->childAlignment = engine::TextAnchor::UpperCenter;
    // Without forced expansion, a few cards keep their size and gather at the top instead of
    // spreading over the column.
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
    lobby->Content = content->transform();

    // This parent stays active; the card inside is what is switched off, so a copy of the card
    // must be activated after it is made.
    GameObject* templates = Box("Templates", canvas, {1000, 316});
    lobby->MatchInfoPrefab = MakeCardTemplate(templates);

    // The live-match holder's template with the cover and overlay it carries to the table.
    GameObject* holder = GameObject::Create("TV_MatchDataHolder");
    holder->SetActive(false);  // a template: only its copies wake
    // Added after the holder was switched off; that order keeps the component on the template from
    // waking.
    auto* data = holder->AddComponent<RIZUVO::TV_MatchData>();
    data->FakeLoader = MakeFakeLoader(holder);
    data->OverlayButton = MakeOverlayButton(holder);
    lobby->MatchDataHolder = holder;
}

}  // namespace scenes
