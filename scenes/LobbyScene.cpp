/*
 * Builds the lobby canvas: background and mode carousel, top bar, logo, entry buttons and the
 * panels that open over them. BuildLobbyScene first creates the shared components, namely the
 * lobby controller, the room joiner and the character reference, and passes them to the helpers.
 * Each helper makes its widgets and stores them in public fields of those components, so an object
 * has to exist before anything is bound to it. Taps reach component methods through engine::Bind
 * or a small lambda; some buttons get no listener here and are just handed to the component that
 * owns them. Panels start hidden, and the rating panel does so by zero alpha and scale because it
 * must be active to start.
 */
#include "scenes/LobbyScene.h"

#include <string>

#include "app/shell/SceneLoader.h"
#include "app/table/AnimAvatarRef.h"
#include "app/table/AnimAvaterScript.h"
#include "app/ui/AdditionalButtonManager.h"
#include "app/ui/ButtonSound.h"
#include "app/ui/CoinPanel.h"
#include "app/ui/NewRateUs.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/Bind.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "gameserver/room/RoomJoin.h"
#include "lobby/LobbyController.h"
#include "lobby/LobbyGridView.h"
#include "lobby/LobbyTopManager.h"
#include "lobby/ModeScrollHandler.h"
#include "lobby/RandomBG.h"
#include "lobby/ShineEffect.h"
#include "lobby/SwipeController.h"
#include "lobby/store/LobbyStoreBtn.h"
#include "lobby/store/TopBarLinks.h"
#include "online/ui/PrivateTablePanel.h"
#include "scenes/BootScene.h"
#include "scenes/LiveLobbyScene.h"
#include "scenes/LobbyFeatures.h"
#include "scenes/ProfilePopups.h"
#include "scenes/StorePopups.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace Korvel::Palette;
using Korvel::UiBuild::Box;
using Korvel::UiBuild::Label;
using Korvel::UiBuild::MakeButton;
using Korvel::UiBuild::Paint;
using Korvel::UiBuild::Stretch;
using Korvel::UiBuild::TextAt;

constexpr Color kBar{0.05f, 0.07f, 0.12f, 0.82f};
constexpr Color kCardEdge{1, 1, 1, 0.85f};
constexpr Color kMuted{0.30f, 0.33f, 0.40f, 1};
// Shared by the card, its edge, its coloured head and the carousel's card box, so these resize
// together.
constexpr float kCardWidth = 600, kCardHeight = 780;

// The fixed look of one mode card. The texts are plain pointers to literals, which lets the table
// be constexpr. The name also builds object names: "Classic" gives "ClassicCard" and "DotClassic".
struct ModeLook {
    const char* name;
    const char* title;
    const char* message;
    const char* picture;
    Color color;
};

// The cards in carousel order; their buttons are the controller's four mode buttons.
constexpr ModeLook kModes[] = {
    {"Classic", "CLASSIC", "Three bots, the full match:\nfirst team to 6 points.", "suit/S", {0.16f, 0.42f, 0.30f, 1}},
    {"Mini", "MINI", "A quick match:\nfirst team to 3 points.", "suit/H", {0.62f, 0.20f, 0.24f, 1}},
    {"Plus", "PLUS", "The classic table\nwith its extra rules.", "suit/D", {0.20f, 0.32f, 0.62f, 1}},
    {"Lucky", "LUCKY ROUND", "One arranged deal.\nPlay the lucky hand.", "suit/C", {0.48f, 0.30f, 0.62f, 1}},
};

// Pins an object to one point of its parent by giving anchors and pivot the same value; its
// position then counts from there. With {0.5, 1}, position zero puts its top edge flush with the
// parent's top, and y = -200 hangs it 200 lower.
void Anchor(GameObject* go, Vector2 anchor) {
    go->transform()->SetAnchors(anchor, anchor);
    go->transform()->SetPivot(anchor);
}

// A round icon button with a caption under it.
engine::Button* IconButton(const std::string& name, GameObject* parent, Vector2 at, Color color,
                           const std::string& icon, const std::string& caption) {
    engine::Button* button = MakeButton(name, parent, {150, 150}, at, color, "");
    // MakeButton chooses its own sprite, so the round one is put in afterwards.
    if (auto* image = button->gameObject()->GetComponent<engine::Image>()) image->sprite = "ui/circle";
    Paint(Box("Icon", button->gameObject(), {84, 84}), kWhite, "icon/" + icon)->raycastTarget = false;
    // The button reaches down to -75 and this pill starts at -81, which leaves 6 units between
    // them.
    GameObject* tag = Box("Caption", button->gameObject(), {190, 46}, {0, -104});
    Paint(tag, kShade, "ui/pill")->raycastTarget = false;
    Label(tag, caption, 28, kPaper, engine::FontStyle::Bold);
    return button;
}

// One mode card: its frame, picture, title, message and play button with the shine over it.
GameObject* ModeCard(GameObject* parent, const ModeLook& look, engine::Handle<engine::Button>& playButton) {
    GameObject* card = Box(std::string(look.name) + "Card", parent, {kCardWidth, kCardHeight});
    // Out of sight, as a side card, until the carousel lays it out: a card the first layout leaves there takes
    // no input, and its button does not shine.
    card->transform()->SetLocalPosition({700, 0, 0});
    card->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    // The group dims and blocks the card as a whole, including the play button added below.
    // Whatever brings the card to the centre has to raise alpha and interactable again.
    auto* group = card->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0.5f);
    group->interactable = false;
    // Twelve units larger than the card, so 6 show on each side.
    Paint(Box("Edge", card, {kCardWidth + 12, kCardHeight + 12}), kCardEdge, "ui/round")->raycastTarget = false;
    Paint(card, kPaper, "ui/round")->raycastTarget = false;
    // Spans from -20 to 360 on a card whose top is at 390. The title's box begins at -30, just
    // under it.
    GameObject* head = Box("Head", card, {kCardWidth - 40, 380}, {0, 170});
    Paint(head, look.color, "ui/round")->raycastTarget = false;
    Paint(Box("Glow", head, {360, 360}), Color{1, 1, 1, 0.25f}, "ui/glow")->raycastTarget = false;
    Paint(Box("Picture", head, {190, 190}, {0, 10}), kPaper, look.picture)->raycastTarget = false;
    // Gathers the parts of this card that the carousel's code may need, so it need not search for
    // children by name.
    auto* modes = card->AddComponent<LOBBY::GameModes>();
    modes->CG = group;
    modes->Title = TextAt("Title", card, {560, 80}, {0, -70}, look.title, 60, kInk, engine::FontStyle::Bold);
    modes->Msg = TextAt("Message", card, {540, 120}, {0, -165}, look.message, 32, kMuted);

    engine::Button* play = MakeButton("Play", card, {380, 120}, {0, -300}, kGreen, "PLAY", {}, 56);
    GameObject* mask = Stretch("ShineMask", play->gameObject());
    // Clips the shine to the button's rectangle, so the band shows only while it crosses the
    // button.
    mask->AddComponent<engine::RectMask2D>();
    // Much taller than the 120 unit button, so that when tilted by 20 degrees it still reaches
    // from the top edge to the bottom edge.
    GameObject* band = Box("Shine", mask, {70, 220});
    band->transform()->SetLocalRotation(-20);
    Paint(band, Color{1, 1, 1, 0.35f})->raycastTarget = false;
    auto* shine = play->gameObject()->AddComponent<LOBBY::ShineEffect>();
    shine->band = band->transform();
    // At 260 units from the centre the band is wholly out of the mask: half the button is 190, and
    // within the button's height the tilted band reaches about 59 to either side. A wider button
    // needs a larger value.
    shine->travel = 260;
    // The parameter refers to a field of the lobby controller, so this assignment is what gives
    // the controller its mode button. The card's own component keeps the same button.
    playButton = play;
    modes->PlayButton = play;
    return card;
}

// A one-line entry on a white pill, its text and placeholder 40 units narrower than the pill.
engine::InputField* TextField(const std::string& name, GameObject* parent, Vector2 size, Vector2 at,
                              const std::string& placeholder, int limit, float textSize) {
    GameObject* field = Box(name, parent, size, at);
    Paint(field, Color{1, 1, 1, 1}, "ui/pill");
    auto* input = field->AddComponent<engine::InputField>();
    // A cap on what can be typed, 20 for the name and 8 for the room code; it sets no minimum.
    input->characterLimit = limit;
    const Vector2 inner{size.x - 40, 90};
    // Text and placeholder share one box, since the input shows one in place of the other. The
    // size passed in applies to the typed text, while the placeholder is fixed at 44.
    input->textComponent = TextAt("Text", field, inner, {0, 0}, "", textSize, kInk, engine::FontStyle::Bold);
    input->placeholder = TextAt("Placeholder", field, inner, {0, 0}, placeholder, 44, Color{0.6f, 0.6f, 0.6f, 1});
    return input;
}

// The name entry panel over the lobby, hidden until the top bar toggles it.
void BuildNamePanel(GameObject* canvas, LobbyTop::LobbyTopManager* top) {
    GameObject* panel = Stretch("NameEditPanel", canvas);
    Paint(Stretch("Dim", panel), kShade);
    GameObject* window = Box("Window", panel, {900, 620});
    Paint(window, kPaper, "ui/round");
    TextAt("Title", window, {820, 90}, {0, 220}, "Choose your name", 56, kInk, engine::FontStyle::Bold);
    TextAt("Hint", window, {820, 60}, {0, 150}, "4 to 10 characters", 34, kMuted);
    top->inputTxt = TextField("NameInput", window, {680, 110}, {0, 20}, "NAME", 20, 48);
    // Neither this button nor the next gets a listener here; both are handed to the manager along
    // with the input.
    top->updateBtn = MakeButton("Update", window, {420, 120}, {0, -180}, kGreen, "SAVE", {}, 52);
    top->crossBtn = MakeButton("Close", window, {100, 100}, {390, 250}, kGreen, "X", {}, 44);
    top->newNameEditPanelObj = panel;
    panel->SetActive(false);
}

// The store button's highlight: a dimmed layer with two characters, the button lifted above it, and the layer's
// close and collect buttons. Nothing raises it yet.
void BuildStoreHighlight(GameObject* canvas, PopupUIHelper::LobbyStoreBtn* button, GameObject* bar,
                         AnimAvater::AnimAvatarRef* characters) {
    // The layer hangs from the canvas, not the bar, so its dim covers the whole screen.
    GameObject* layer = Stretch("StoreHighlight", canvas);
    Paint(Stretch("Dim", layer), Color{0, 0, 0, 0.7f});
    GameObject* lifted = Stretch("ButtonParent", layer);
    GameObject* window = Box("Window", layer, {900, 560}, {0, -200});
    Paint(window, kPaper, "ui/round");
    TextAt("Message", window, {820, 90}, {0, 180}, "New looks in the store!", 50, kInk, engine::FontStyle::Bold);
    // The first pass makes "CharacterA" at x = -200 with Corvin, the second "CharacterB" at 200
    // with Fenno.
    for (int i = 0; i < 2; ++i) {
        GameObject* holder =
            Box(std::string("Character") + char('A' + i), window, {260, 260}, {i ? 200.f : -200.f, 20});
        button->items[static_cast<std::size_t>(i)] =
            AnimAvater::AnimAvaterScript::Build(holder->transform(), "Character", {260, 260}, characters);
        button->items[static_cast<std::size_t>(i)]->SetAvater(i == 0 ? AnimAvater::AnimAvaters::Corvin
                                                                     : AnimAvater::AnimAvaters::Fenno);
        // Read after SetAvater has picked the character, and stored at the same index as its item;
        // keep both the order and the pairing.
        button->controllers[static_cast<std::size_t>(i)] = button->items[static_cast<std::size_t>(i)]->GetController();
    }
    MakeButton("Collect", window, {420, 120}, {0, -190}, kGreen, "OPEN STORE",
               engine::Bind(button, &PopupUIHelper::LobbyStoreBtn::OnCollectBtn), 48);
    MakeButton("Close", window, {100, 100}, {390, 230}, kGreen, "X",
               engine::Bind(button, &PopupUIHelper::LobbyStoreBtn::OnCloseBtn), 44);
    // The two places the button can hang from: the bar, which is the parent of its slot now, and
    // the empty object above the dim.
    button->lobbyParent = bar->transform();
    button->highlightParent = lifted->transform();
    button->highlight = layer;
    layer->SetActive(false);
}

// The top bar: the player's avatar, frame and name at the left, the store button and the coins at the right.
void BuildTopBar(GameObject* canvas, GameObject* safe, AnimAvater::AnimAvatarRef* characters) {
    // The three parts below fit side by side in the bar's 1080 units: the profile takes -520 to 0,
    // the store slot 75 to 205 and the coins 220 to 520.
    GameObject* bar = Box("TopBar", safe, {1080, 170});
    Anchor(bar, {0.5f, 1});
    Paint(bar, kBar)->raycastTarget = false;
    GameObject* profile = Box("ProfileSlot", bar, {520, 140}, {-260, 0});
    GameObject* slot = Box("StoreSlot", bar, {130, 130}, {140, 0});
    // The component sits on the slot and is made before the button, because the button's click is
    // bound to it.
    auto* storeButton = slot->AddComponent<PopupUIHelper::LobbyStoreBtn>();
    engine::Button* store = MakeButton("StoreButton", slot, {130, 130}, {0, 0}, kGold, "",
                                       engine::Bind(storeButton, &PopupUIHelper::LobbyStoreBtn::OpenStorePopup));
    if (auto* image = store->gameObject()->GetComponent<engine::Image>()) image->sprite = "ui/circle";
    Paint(Box("Icon", store->gameObject(), {80, 80}), kWhite, "icon/shop")->raycastTarget = false;
    GameObject* coins = Box("Coins", bar, {300, 90}, {370, 0});
    Paint(coins, kShade, "ui/pill")->raycastTarget = false;
    Paint(Box("Coin", coins, {72, 72}, {-108, 0}), kWhite, "coin")->raycastTarget = false;
    engine::Text* count = TextAt("Count", coins, {200, 70}, {30, 0}, "0", 44, kGold, engine::FontStyle::Bold);
    auto* panel = coins->AddComponent<Korvel::CoinPanel>();
    panel->m_CoinsCount = count;

    auto* top = bar->AddComponent<LobbyTop::LobbyTopManager>();
    bar->AddComponent<ShopItem::TopBarLinks>();
    top->m_CoinPanel = panel;
    // The avatar: a picture in the default or a shop frame, or an animated character between two frame layers.
    GameObject* avatar = Box("Avatar", profile, {130, 130}, {-180, 0});
    // Keeps its touch setting, as this disc is what the avatar's button is tapped on; the pictures
    // and frames above it have theirs switched off.
    Paint(avatar, kShade, "ui/circle");
    avatar->AddComponent<engine::Button>()->onClick.AddListener(
        engine::Bind(top, &LobbyTop::LobbyTopManager::OnOpenProfileClick));
    // The still picture and its frames are grouped under one object, so the whole variant can be
    // switched at once. This variant is the one that shows at first.
    GameObject* picture = Box("OldAvatar", avatar, {130, 130});
    top->oldAvatar = picture;
    top->oldAvatarImg = Paint(Box("Picture", picture, {110, 110}), kWhite, "avatar/500");
    top->oldAvatarImg->raycastTarget = false;
    top->defaultFrame = Box("DefaultFrame", picture, {130, 130});
    Paint(top->defaultFrame.get(), kGold, "ui/ring")->raycastTarget = false;
    // Slightly larger than the default ring, 140 against 130, and hidden so that the two frames do
    // not show together at the start.
    top->newFrame = Paint(Box("NewFrame", picture, {140, 140}), kWhite);
    top->newFrame->raycastTarget = false;
    top->newFrame->gameObject()->SetActive(false);
    GameObject* animated = Box("NewAvatar", avatar, {130, 130});
    // Sibling order makes the sandwich: layer 0 is created before the character and lies behind
    // it, layer 1 after it and lies in front. Creating them in another order would break the
    // frame.
    top->newAvatarFrame[0] = Paint(Box("FrameBottom", animated, {140, 140}), kWhite);
    top->newAvatar = AnimAvater::AnimAvaterScript::Build(animated->transform(), "Character", {120, 120}, characters);
    top->newAvatarFrame[1] = Paint(Box("FrameTop", animated, {140, 140}), kWhite);
    // The parent of the animated variant stays active; its three children are switched off one by
    // one, the two layers here and the character just below. Showing this variant therefore means
    // activating the children.
    for (auto& layer : top->newAvatarFrame) {
        layer->raycastTarget = false;
        layer->gameObject()->SetActive(false);
    }
    top->newAvatar->gameObject()->SetActive(false);
    // A tap on the name opens the rename popup.
    GameObject* rename = Box("NameButton", profile, {250, 90}, {20, 0});
    // Invisible, but it gives the button an area to be tapped, the full 250 units even for a short
    // name.
    Paint(rename, Color{0, 0, 0, 0});
    rename->AddComponent<engine::Button>()->onClick.AddListener(
        engine::Bind(top, &LobbyTop::LobbyTopManager::OnPlayerNameEditButtonClick));
    // "You" stands here until a real name is written into the label.
    top->m_PlayerName = TextAt("Name", profile, {250, 70}, {20, 0}, "You", 44, kWhite, engine::FontStyle::Bold);
    top->nameEditBtn = MakeButton("EditName", profile, {90, 90}, {200, 0}, kGreen, "...", {}, 40);
    // Both panels go on the canvas so that they cover the whole screen. They come last because
    // they need the manager, the store component and the bar.
    BuildNamePanel(canvas, top);
    BuildStoreHighlight(canvas, storeButton, bar, characters);
}

void BuildLogo(GameObject* safe, LOBBY::LobbyController* lobby) {
    GameObject* logo = MakeLogo(safe, {900, 300}, {0, -200}, 140, 52);
    // With the logo pinned to the top, its offset of -200 leaves 30 units free under the 170 unit
    // bar.
    Anchor(logo, {0.5f, 1});
    // The controller gets both the object, to show or hide it, and its transform, to move it.
    lobby->Logo = logo;
    lobby->LogoRect = logo->transform();
}

// The private-table panel: the code input, join and create, over a dim that closes it.
GameObject* BuildPrivateTable(GameObject* canvas, LOBBY::LobbyController* lobby, RoomJoin* rooms) {
    GameObject* panel = Stretch("PrivateTablePanel", canvas);
    GameObject* dim = Stretch("Dim", panel);
    Paint(dim, kShade);
    // The listener keeps a handle and tests it, so a tap after the panel is destroyed has no
    // effect.
    engine::Handle<GameObject> held(panel);
    dim->AddComponent<engine::Button>()->onClick.AddListener([held] {
        if (held) held->SetActive(false);
    });
    GameObject* window = Box("Window", panel, {920, 840});
    // Left as a touch target, so a tap on the window's empty parts stops here and does not reach
    // the dim, which would close the panel.
    Paint(window, kPaper, "ui/round");
    // The title kept clear of the window's rounded top edge.
    TextAt("Title", window, {820, 90}, {0, 310}, "PRIVATE TABLE", 60, kInk, engine::FontStyle::Bold);
    TextAt("Hint", window, {820, 60}, {0, 238}, "Play with friends on a table of your own", 34, kMuted);

    engine::Button* create = MakeButton("Create", window, {600, 120}, {0, 125}, kGreen, "CREATE TABLE",
                                        engine::Bind(lobby, &LOBBY::LobbyController::CreateMPRoom), 48);
    (void)create;
    TextAt("Or", window, {820, 50}, {0, 20}, "or join with a room code", 32, kMuted);

    // One input, given to two components: the room joiner and the panel's paste component work on
    // the same field, so a pasted code is also the one to be joined with.
    engine::InputField* input = TextField("CodeInput", window, {460, 110}, {-70, -85}, "ROOM CODE", 8, 50);
    rooms->roomCodeInput = input;
    // The paste button and the close button belong to the panel's component, which counts them.
    auto* paste = panel->AddComponent<Korvel::PrivateTablePanel>();
    paste->roomCodeInput = input;
    paste->PasteButton = MakeButton("Paste", window, {160, 110}, {230, -85}, kGold, "PASTE", {}, 36);

    // Create and Join go straight to the lobby controller, unlike Paste and Close, which get no
    // listener here.
    MakeButton("Join", window, {600, 120}, {0, -240}, kBlue, "JOIN TABLE",
               engine::Bind(lobby, &LOBBY::LobbyController::JoinMPRoom), 48);
    engine::Button* close = MakeButton("Close", window, {100, 100}, {400, 360}, kRed, "", {}, 44);
    paste->crossButton = close;
    Paint(Box("Icon", close->gameObject(), {56, 56}), kWhite, "icon/close")->raycastTarget = false;
    // Hidden until the carousel's ShowPrivatetable is called by the private button; the caller
    // stores the returned panel in the carousel for that.
    panel->SetActive(false);
    return panel;
}

// The rating panel: over a dim, the prompt, five stars each in a slot of its own, submit and close. It decides
// when it starts whether to ask.
void BuildRatingPanel(GameObject* canvas) {
    GameObject* root = Stretch("RatePanel", canvas);
    // Switched off before the component is added and on again in the last line, so the component
    // cannot start while its fields are still empty. Keep everything it needs between those two
    // calls.
    root->SetActive(false);
    // The root ends up active, so zero alpha is what keeps the panel out of sight, together with
    // the window's zero scale. Asking the player means raising both.
    root->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    auto* panel = root->AddComponent<Korvel::NewRateUs>();
    Paint(Stretch("Dim", root), kShade);
    GameObject* window = Box("Window", root, {900, 620});
    window->transform()->SetLocalScale({0, 0, 0});
    panel->window = window->transform();
    Paint(window, kPaper, "ui/round");
    panel->RateMessageText = TextAt("Message", window, {800, 120}, {0, 180}, "", 44, kInk, engine::FontStyle::Bold);
    panel->starActiveColor = kGold;
    panel->starDeactiveColor = Color{0.75f, 0.75f, 0.75f, 1};
    // The slots stand 160 apart at -320, -160, 0, 160 and 320, with 10 units between them. The
    // buttons are added to the list from left to right, so entry 0 is the first star and entry 4
    // the fifth.
    for (int i = 0; i < 5; ++i) {
        // A slot's children: its ring, the star, and two marks under it; the star is the one painted.
        GameObject* slot = Box("Slot" + std::to_string(i), window, {150, 150}, {-320.0f + 160.0f * i, 20});
        Paint(Box("Ring", slot, {150, 150}), kWhite, "star/empty")->raycastTarget = false;
        // Second among the slot's children, after the ring; code that takes the star by its
        // position depends on this order.
        GameObject* star = Box("Star", slot, {130, 130});
        // The button sits on the star itself, so the star's image keeps its touch setting while
        // the ring and marks give theirs up.
        Paint(star, panel->starDeactiveColor, "star");
        panel->StarButtonList.emplace_back(star->AddComponent<engine::Button>());
        for (const char* mark : {"Shadow", "Spark"})
            Paint(Box(mark, slot, {10, 10}, {0, -80}), Color{0, 0, 0, 0})->raycastTarget = false;
    }
    // No listener is set on Submit, Close or the stars; they are handed to the component instead.
    panel->SubmitButton = MakeButton("Submit", window, {420, 120}, {0, -200}, kGreen, "SUBMIT", {}, 48);
    panel->CloseButton = MakeButton("Close", window, {100, 100}, {390, 250}, kRed, "", {}, 44);
    Paint(Box("Icon", panel->CloseButton->gameObject(), {56, 56}), kWhite, "icon/close")->raycastTarget = false;
    // From here on the component may start, with all the fields above filled.
    root->SetActive(true);
}

}  // namespace

void BuildLobbyScene(engine::Scene&) {
    GameObject* canvas = GameObject::Create("Lobby");
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 0;
    canvas->AddComponent<engine::GraphicRaycaster>();

    // The background and the swipe detector on one object: every carousel move re-tints it.
    GameObject* swipe = Stretch("Background", canvas);
    auto* bg = Paint(swipe, kWhite, "bg/0");
    bg->raycastTarget = false;
    auto* detector = swipe->AddComponent<LOBBY::SwipeController>();
    auto* background = swipe->AddComponent<LOBBY::RandomBG>();
    // The first entry is the sprite painted above, so the background already matches the list
    // before any swipe.
    background->AllBg = {"bg/0", "bg/1", "bg/2", "bg/3", "bg/4"};
    background->BG = bg;
    Paint(Stretch("Shade", canvas), Color{0, 0, 0, 0.25f})->raycastTarget = false;

    // The controls of the lobby hang from this object, while full-screen panels hang from the
    // canvas directly.
    GameObject* safe = Stretch("SafeArea", canvas);
    // Made ahead of the widgets because the helpers below store into these components and bind
    // clicks to them.
    GameObject* controllerObject = GameObject::Create("LobbyController", safe);
    auto* lobby = controllerObject->AddComponent<LOBBY::LobbyController>();
    auto* rooms = controllerObject->AddComponent<RoomJoin>();
    // One character reference for the whole scene: the top bar, the store popups and the profile
    // popups all receive this one.
    auto* characters = AnimAvater::AnimAvatarRef::Build(canvas->transform());
    BuildTopBar(canvas, safe, characters);
    BuildLogo(safe, lobby);

    // The mode area: the carousel of four cards with its dots, hanging above the entry buttons.
    GameObject* modes = Box("AllModes", safe, {1080, 900}, {0, 400});
    Anchor(modes, {0.5f, 0});
    lobby->AllModesRect = modes->transform();
    // The cards' box reaches from the top of the area, 450, down to -330, which leaves room for
    // the dots at -400.
    GameObject* cards = Box("Cards", modes, {1080, kCardHeight}, {0, 60});
    auto* carousel = modes->AddComponent<LOBBY::ModeScrollHandler>();
    // Addresses of the controller's fields, in the order of kModes. The loop pairs card i with
    // field i, so reordering one list alone would put a mode's text on another mode's button.
    engine::Handle<engine::Button>* buttons[] = {&lobby->playButtonOffline, &lobby->playButtonMini,
                                                 &lobby->playButtonPlus, &lobby->playButtonLucky};
    for (int i = 0; i < 4; ++i) {
        GameObject* card = ModeCard(cards, kModes[i], *buttons[i]);
        // Cards and dots are added in the same pass, so the same index names a card and its dot.
        carousel->AllGameModes.emplace_back(card->transform());
        // Centred on zero: the four dots stand at -84, -28, 28 and 84.
        GameObject* dot = Box(std::string("Dot") + kModes[i].name, modes, {22, 22}, {(i - 1.5f) * 56, -400});
        Paint(dot, kPaper, "ui/circle")->raycastTarget = false;
        carousel->AllIndicators.emplace_back(dot);
    }
    carousel->SC = detector;
    // Must follow the loop, which is what fills the first button's field.
    carousel->classicOfflineText = (*buttons[0])->label();

    // The entries under the carousel: online and private play, then the round buttons.
    GameObject* entries = Box("Entries", safe, {1080, 400}, {0, 0});
    Anchor(entries, {0.5f, 0});
    // Covers -455 to -15 and its neighbour 15 to 455, which leaves a gap of 30 in the middle.
    engine::Button* online = MakeButton("OnlineButton", entries, {440, 130}, {-235, 105}, kGold, "PLAY ONLINE",
                                        engine::Bind(lobby, &LOBBY::LobbyController::OpenBetSelectionScrreen), 48);
    engine::Button* privateButton =
        MakeButton("PrivateButton", entries, {440, 130}, {235, 105}, kBlue, "PRIVATE TABLE", {}, 48);
    // The carousel gets both objects, so it can show or hide these entries as the mode changes.
    carousel->onlineBtn = online->gameObject();
    carousel->privateBtn = privateButton->gameObject();
    privateButton->onClick.AddListener(engine::Bind(carousel, &LOBBY::ModeScrollHandler::ShowPrivatetable));

    // The round buttons stand 260 apart, at -390, -130, 130 and 390; bonus and share take the same
    // first place.
    engine::Button* daily = IconButton("DailyBonusButton", entries, {-390, -75}, kRed, "gift", "BONUS");
    daily->onClick.AddListener(engine::Bind(lobby, &LOBBY::LobbyController::CheckDailyBonus));
    engine::Button* share = IconButton("ShareButton", entries, {-390, -75}, kGreen, "share", "SHARE");
    share->onClick.AddListener(engine::Bind(lobby, &LOBBY::LobbyController::ShareRoomLink));
    share->gameObject()->SetActive(false);  // in place of the bonus while the bonus is off
    // The controller holds both buttons of that shared place, so it can switch one off and the
    // other on; they should not be active together.
    lobby->m_DailyBonusButton = daily->gameObject();
    lobby->m_ShareButton = share->gameObject();

    engine::Button* watch = IconButton("WatchAdButton", entries, {-130, -75}, kGold, "video", "FREE");
    watch->onClick.AddListener(engine::Bind(lobby, &LOBBY::LobbyController::WatchRewardedAd));
    // Covers the button's upper rim: the button ends at 75 and the pill runs from 45 to 95.
    GameObject* reward = Box("Reward", watch->gameObject(), {150, 50}, {0, 70});
    Paint(reward, kGreen, "ui/pill")->raycastTarget = false;
    Paint(Box("Coin", reward, {36, 36}, {-46, 0}), kWhite, "coin")->raycastTarget = false;
    // The reward arrives with the login.
    lobby->m_WatchCoinText = TextAt("Coins", reward, {100, 46}, {16, 0}, "...", 30, kPaper, engine::FontStyle::Bold);

    engine::Button* achievements =
        IconButton("AchievementButton", entries, {130, -75}, kBlue, "achievements", "AWARDS");
    // The achievement button gets no listener here and is passed to this component.
    auto* additional = entries->AddComponent<Korvel::AdditionalButtonManager>();
    additional->AchievementButton = achievements;

    engine::Button* live = IconButton("LiveButton", entries, {390, -75}, kLiveRed, "online", "LIVE");
    // The loader is looked up at the moment of the tap, not now, and if there is none the tap does
    // nothing.
    live->onClick.AddListener([] {
        if (auto* loader = Korvel::SceneLoader::instance.get()) loader->LoadGameScene(kLiveLobbyScene);
    });

    // Filled well after the private button was bound to the carousel, which is fine because the
    // field matters only once that button is tapped.
    carousel->privateTable = BuildPrivateTable(canvas, lobby, rooms);

    // The store the top bar's button opens, over the lobby.
    BuildProfilePopups(BuildStorePopups(characters, SeatChooser::None), characters);
    // Built after the store and profile popups, so it comes later among the canvas's children and
    // lies over them.
    BuildRatingPanel(canvas);
    BuildLobbyFeatures(canvas, safe);
}

}  // namespace scenes
