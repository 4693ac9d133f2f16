/*
 * Builds the offline card table in code: the game engine and controller objects, four hands, the
 * widgets on the table canvas, and the panels on a second canvas above it. BuildOfflineTableScene
 * settles the game mode, links the engine objects to each other, then makes the screen controller
 * and shares the main pointers with the seat, chat, settings and viewer builders through a
 * TableParts. Helpers in the unnamed namespace make single areas, and the button callbacks set
 * here run through KorvelUIManager. Order matters: the seats come before the bid panel and the
 * store popups, which take the characters made with them, and later siblings cover earlier ones.
 */
#include "scenes/OfflineTableScene.h"

#include "scenes/OfflineTableParts.h"
#include "scenes/StorePopups.h"

#include <array>
#include <string>

#include "app/chat/KVEmojiPanel.h"
#include "app/shell/ConfirmationPanel.h"
#include "app/shell/SceneLoader.h"
#include "app/table/AvatarUI.h"
#include "app/table/KVFinalScoreBoard.h"
#include "app/table/KorvelDRSS.h"
#include "app/table/KorvelMarriageIcons.h"
#include "app/table/KorvelMarriagePanel.h"
#include "app/table/KorvelNewCommonPanel.h"
#include "app/table/KorvelTeamScoreView.h"
#include "app/table/SeventhAnnouncement.h"
#include "app/ui/ButtonSound.h"
#include "app/ui/CardTableServices.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "cardgame/kit/CardBuilder.h"
#include "cardgame/kit/CardPool.h"
#include "cardgame/kit/GameManager.h"
#include "cardgame/rules/KorvelDeck.h"
#include "cardgame/rules/KorvelGameDataController.h"
#include "cardgame/rules/KorvelPlayerPool.h"
#include "cardgame/rules/KorvelRound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/storage/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "offline/KorvelCallSystem.h"
#include "offline/KorvelGame.h"
#include "offline/KorvelGameController.h"
#include "offline/table/KorvelUIManager.h"
#include "offline/table/LastHandPanel.h"
#include "offline/table/LuckyRoundInfoPanel.h"
#include "offline/table/SeventhCardPanel.h"
#include "offline/table/ShuffleAnimation.h"
#include "platform/device/LaunchIntent.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using Korvel::KorvelUIManager;
using namespace table;
using namespace Korvel::UiBuild;

// Picks the mode from the launch intent's text extra. A missing extra keeps the session's current
// mode silently, while a text that matches none of the four modes keeps it with a warning, so the
// table can be built either way.
Korvel::GameMode ModeFromIntent() {
    const auto extra = platform::LaunchIntent::Current().GetStringExtra(kModeExtra);
    if (!extra) return Korvel::OfflineSession::CurrentGameMode;
    // The text has to equal GameModeName exactly. A mode added to the enum must be added to this
    // list too, or a launch that asks for it falls through to the warning.
    for (Korvel::GameMode mode :
         {Korvel::GameMode::CLASSIC, Korvel::GameMode::MINI, Korvel::GameMode::PLUS, Korvel::GameMode::LUCKY_ROUND})
        if (*extra == Korvel::GameModeName(mode)) return mode;
    engine::Debug::LogWarning("unknown mode \"" + *extra + "\": the table plays " +
                              Korvel::GameModeName(Korvel::OfflineSession::CurrentGameMode));
    return Korvel::OfflineSession::CurrentGameMode;
}

// Makes one seat's card pool from its kSeats entry. The seat indexes that array unchecked, so it
// must be 0 to 3.
ZUNDRA_KIT::CardPool* MakeHand(GameObject* table, GameObject* playedParent, int seat) {
    const SeatPlace& place = kSeats[seat];
    GameObject* root = Box("Hand" + std::to_string(seat), table, {1080, 400}, place.hand);
    // The helper boxes below are children of this root, so their offsets are in the hand's own
    // turned axes: the deal point 150 up from a side seat's centre lies to its side on the screen.
    root->transform()->SetLocalRotation(place.rotation);
    auto* pool = root->AddComponent<ZUNDRA_KIT::CardPool>();
    // Only the player's seat has fan set: its cards are larger and spread 125 apart, while the
    // other three hands stay small and tight at 45.
    pool->poolStyle = place.fan ? ZUNDRA_KIT::PoolStyle::ROUNDED : ZUNDRA_KIT::PoolStyle::STRAIGHT;
    pool->CardSpacing = place.fan ? 125 : 45;
    pool->CardScaling = place.fan ? engine::Vector3{1.15f, 1.15f, 1} : engine::Vector3{0.55f, 0.55f, 1};
    pool->CardPlayedScaling = {0.8f, 0.8f, 1};
    pool->pivot = Box("Pivot", root, {20, 20}, {0, -50})->transform();
    pool->dealingPivot = Box("DealPoint", root, {20, 20}, {0, 150})->transform();
    pool->tailPosition = Box("Tail", root, {20, 20}, {100, 0})->transform();
    pool->pRect = root->transform();
    pool->beforePlayParent = Box("Cards", root, {1080, 400})->transform();
    // A played card's parent is shared by the four seats and is not rotated, unlike the hand it
    // came from.
    pool->afterPlayParent = playedParent->transform();
    // Hung from the played-cards box, not the hand, so the seat's rotation doesn't move it. The
    // box sits at {0, 60}, so seat 0's offset of {0, -140} puts its card at {0, -80} on the table.
    pool->target = Box("Target" + std::to_string(seat), playedParent, {20, 20}, place.played)->transform();
    return pool;
}

// A full-screen shade with a window in its middle; inactive.
GameObject* Panel(const std::string& name, GameObject* overlay, Vector2 size, GameObject** window) {
    GameObject* panel = Stretch(name, overlay);
    Paint(panel, kShade);
    *window = Box("Window", panel, size);
    Paint(*window, kPaper, "ui/round");
    panel->SetActive(false);
    return panel;
}

// Builds the bid window and hands its pieces to the KVBidPanelNew component on the panel's root.
// The characters pointer is passed on to the top bidder's avatar, so the seats must have been
// built first.
Korvel::KVBidPanelNew* MakeBidPanel(GameObject* overlay, AnimAvater::AnimAvatarRef* characters) {
    GameObject* window = nullptr;
    GameObject* root = Panel("BidPanel", overlay, {980, 900}, &window);
    root->AddComponent<engine::CanvasGroup>();
    auto* panel = root->AddComponent<Korvel::KVBidPanelNew>();
    panel->window = window->transform();
    // The window starts at scale zero as well as under an inactive root: activating the root alone
    // shows the shade and no window until something scales it up.
    window->transform()->SetLocalScale({0, 0, 0});
    GameObject* first = Box("TitleBarFirst", window, {900, 120}, {0, 360});
    Label(first, "MAKE YOUR BID", 56, kInk, engine::FontStyle::Bold);
    // Same size and place as the first bar, so the two overlap whenever both are active.
    GameObject* second = Box("TitleBarSecond", window, {900, 120}, {0, 360});
    // The top bidder's avatar at the bar's left, its name plate stretched into a line beside it.
    Korvel::AvatarUI* holder = Korvel::AvatarUI::Build(second->transform(), characters, 96, "HighestBidderAvatar");
    holder->transform()->SetAnchoredPosition({-390, 0});
    if (engine::Transform* plate = holder->AvatarName ? holder->AvatarName->transform() : nullptr) {
        plate->SetSizeDelta({760, 64});
        // Measured from the avatar, which sits at -390 in the bar: the plate's centre lands at 60,
        // and its 760 width runs from -320 to 440, inside the bar's right edge at 450.
        plate->SetAnchoredPosition({450, 0});
        holder->AvatarName->fontSize = 25;
    }
    panel->HighestBidderAvatar = holder;
    panel->TitleBarFirst = first;
    panel->TitleBarSecond = second;
    // Thirteen bids, 16 to 28, in rows of five. For i = 7 the column is 2 and the row 1, giving
    // the button "23" at {0, 50}; the last row holds 26 to 28 only. Index i in AllBidButtons
    // stands for the bid 16 + i, so the order must be kept.
    for (int i = 0; i < 13; ++i) {
        const Vector2 at{-340.0f + 170.0f * static_cast<float>(i % 5), 200.0f - 150.0f * static_cast<float>(i / 5)};
        panel->AllBidButtons.push_back(
            MakeButton("Bid" + std::to_string(16 + i), window, {150, 120}, at, kGreen, std::to_string(16 + i), {}, 52));
    }
    // Like the bid buttons, it gets an empty callback here; the panel receives the button itself
    // through its field.
    panel->PassBidButton = MakeButton("Pass", window, {400, 120}, {0, -320}, kRed, "PASS", {}, 52);
    return panel;
}

// Builds the trump chooser. Each choice reaches OnTrumpChoice as a number: 0 to 3 for the suits in
// the order of the arrays below, 4 for the seventh card.
void MakeTrumpPanel(GameObject* overlay, KorvelUIManager* ui) {
    GameObject* window = nullptr;
    GameObject* root = Panel("TrumpPanel", overlay, {980, 700}, &window);
    ui->TrumpPanel = root->AddComponent<Korvel::TrumpPanelAnimController>();
    TextAt("Title", window, {900, 100}, {0, 260}, "CHOOSE TRUMP", 56, kInk, engine::FontStyle::Bold);
    // The two arrays run in parallel and their index is the choice sent to the screen controller.
    // Reordering one alone would show a suit's picture over another's name; reordering both would
    // change what a tap chooses.
    const char* names[] = {"CLUB", "DIAMOND", "HEART", "SPADE"};
    const char* sprites[] = {"suit/C", "suit/D", "suit/H", "suit/S"};
    for (int n = 0; n < 4; ++n) {
        const Vector2 at{-330.0f + 220.0f * static_cast<float>(n), 60};
        // The callback copies n, so each button keeps its own number after the loop moves on. It
        // also copies the ui pointer, which must stay valid as long as the button can be tapped.
        engine::Button* button = MakeButton(
            names[n], window, {190, 220}, at, kPaper, "", [ui, n] { ui->OnTrumpChoice(n); }, 44);
        button->GetComponent<engine::Image>()->sprite = sprites[n];
        TextAt("Name", button->gameObject(), {200, 50}, {0, -140}, names[n], 32, kInk, engine::FontStyle::Bold);
    }
    MakeButton(
        "SEVENTH", window, {520, 120}, {0, -220}, kGold, "SEVENTH CARD", [ui] { ui->OnTrumpChoice(4); }, 44);
}

// The challenge prompt, the deal-event banner with its shields, the pair and seventh-card announcements.
void MakeAnnouncers(GameObject* table, GameObject* overlay, KorvelUIManager* ui) {
    // The prompt, the banner and the announcements go on the overlay, above the table. The
    // marriage icons are children of the table, so the panels cover them.
    ui->NewCommonPanel = Korvel::KorvelNewCommonPanel::Build(overlay->transform());
    ui->DRSS_panel = Korvel::KorvelDRSS::Build(overlay->transform(), table->transform());
    ui->MarriagePanel = Korvel::KorvelMarriagePanel::Build(overlay->transform());
    ui->MarriageController = Korvel::KorvelMarriageIcons::Build(table->transform());
    ui->SeventhAnnounce = Korvel::SeventhAnnouncement::Build(overlay->transform());
}

// The last trick, the seventh-card trump, the lucky round's deal card and the dealer's shuffle.
void MakeTablePanels(GameObject* table, GameObject* overlay, KorvelUIManager* ui,
                     const std::array<ZUNDRA_KIT::CardPool*, 4>& hands) {
    ui->lasthandPanel = Korvel::LastHandPanel::Build(overlay->transform());
    ui->SeventhCardPanel = Korvel::SeventhCardPanel::Build(overlay->transform());
    ui->RulesLuckyRound = Korvel::LuckyRoundInfoPanel::Build(overlay->transform(), [ui] { ui->HideLuckyRule(); });
    Korvel::ShuffleAnimation* shuffle = Korvel::ShuffleAnimation::Build(table->transform());
    // Built on the table but kept inactive, so the shuffle doesn't show until it is activated.
    shuffle->gameObject()->SetActive(false);
    ui->Shuffle = shuffle;
    // One entry per seat, with null kept for a missing hand: skipping it would shift the later
    // seats to wrong indexes.
    for (ZUNDRA_KIT::CardPool* hand : hands) ui->dealPoints.push_back(hand ? hand->dealingPivot.get() : nullptr);
}

void MakeFinalBoard(GameObject* overlay, KorvelUIManager* ui) {
    ui->FinalScoreBoard = Korvel::KVFinalScoreBoard::Build(overlay->transform());
}

// Shared builder of the three rules cards, which differ in text, button caption and close action.
// When body is given it receives the text label, so the caller can change the wording later.
Korvel::RulesPanel* MakeRulesCard(GameObject* overlay, const std::string& name, const std::string& title,
                                  const std::string& text, const std::string& button, std::function<void()> close,
                                  engine::Text** body = nullptr) {
    GameObject* window = nullptr;
    GameObject* root = Panel(name, overlay, {940, 1000}, &window);
    root->AddComponent<engine::CanvasGroup>();
    auto* card = root->AddComponent<Korvel::RulesPanel>();
    card->window = window->transform();
    // Collapsed at the start like the bid window, and shown only once its scale grows.
    window->transform()->SetLocalScale({0, 0, 0});
    TextAt("Title", window, {860, 110}, {0, 400}, title, 60, kInk, engine::FontStyle::Bold);
    engine::Text* label = TextAt("Text", window, {840, 620}, {0, 20}, text, 38, kInk);
    if (body) *body = label;
    MakeButton("Close", window, {420, 120}, {0, -390}, kGreen, button, std::move(close), 44);
    return card;
}

void MakeRulesCards(GameObject* overlay, KorvelUIManager* ui) {
    // The callback reads ui->RulesClassic when tapped, not when it is made: the field is assigned
    // only after MakeRulesCard returns. The bid range in the text, 16 to 28, has to agree with the
    // buttons of MakeBidPanel.
    ui->RulesClassic = MakeRulesCard(
        overlay, "RulesClassic", "KORVEL CLASSIC",
        "Bid from 16 to 28 for the points your team will take.\nThe top bidder hides a trump; ask for it when you "
        "cannot follow suit.\nJack 3, nine 2, ace and ten 1 point each.\nThe first team to 6 match points wins.",
        "CLOSE", [ui] { ui->RulesClassic->HidePanel(); });
    // This card and the next close through the screen controller's own methods instead of calling
    // HidePanel on the card as the classic one does.
    ui->RulesMini = MakeRulesCard(overlay, "RulesMini", "KORVEL MINI",
                                  "A short match: the first team to 3 match points wins.\nA failed bid gives its "
                                  "points to the defenders.",
                                  "PLAY", [ui] { ui->HideMiniRules(); });
    ui->RulesPlus = MakeRulesCard(overlay, "RulesPlus", "KORVEL PLUS",
                                  "Bid, choose the trump and play to 6 match points.\nA failed bid gives its points "
                                  "to the defenders.",
                                  "PLAY", [ui] { ui->HidePlusRules(); });
}

void MakeTableWidgets(GameObject* table, KorvelUIManager* ui) {
    // The text starts empty; the label is kept in ui so the mode's name can be written into it.
    ui->GameModeName = TextAt("ModeName", table, {700, 80}, {0, 900}, "", 32, kGold, engine::FontStyle::Bold);
    // The mode's badge under the title, the same pictures as the final board's.
    ui->GameModeSprites = {"badge/gold", "badge/silver", "badge/bronze", "star"};
    ui->GameModeImages.push_back(Paint(Box("ModeImage", table, {56, 56}, {0, 842}), kWhite));
    // A picture only: as a raycast target it could take taps meant for what lies under it.
    ui->GameModeImages.back()->raycastTarget = false;
    MakeButton(
        "Exit", table, {170, 80}, {-440, 900}, kRed, "EXIT", [ui] { ui->ShowExitWindow(); }, 34);
    MakeButton(
        "Restart", table, {170, 80}, {440, 900}, kShade, "RESTART", [ui] { ui->ShowRetryWindow(); }, 30);
    MakeButton(
        "Rules", table, {170, 80}, {440, 800}, kShade, "RULES", [ui] { ui->ShowAppropriateRules(); }, 34);

    // The two teams' match-point markers under the title, ours on the left.
    GameObject* us = Box("TeamUs", table, {190, 250}, {-420, 740});
    TextAt("Label", us, {190, 40}, {0, 105}, "US", 30, kPaper, engine::FontStyle::Bold);
    // Top and down are seats 2 and 0, the partner and the player, hence the "US" label; left and
    // right, seats 3 and 1, make the other team.
    ui->TopDownTeamScoreView = Korvel::KorvelTeamScoreView::Build(us->transform(), true, "TopDownTeamScoreView");
    GameObject* them = Box("TeamThem", table, {190, 250}, {-220, 740});
    TextAt("Label", them, {190, 40}, {0, 105}, "THEM", 30, kPaper, engine::FontStyle::Bold);
    ui->LeftRightTeamScoreView = Korvel::KorvelTeamScoreView::Build(them->transform(), false, "LeftRightTeamScoreView");

    ui->ExtraMsg = TextAt("ExtraMsg", table, {300, 60}, {-320, 600}, "", 40, kGold, engine::FontStyle::Bold);
    ui->ExtraMsg->gameObject()->SetActive(false);

    // Four lines stored from top to bottom, 46 apart: their centres are at 70, 24, -22 and -68.
    // With a height of 44 the last one ends at -90, just inside the box's lower edge at -100; a
    // fifth would fall outside.
    GameObject* keeper = Box("ScoreKeeper", table, {400, 200}, {170, 760});
    Paint(keeper, kShade, "ui/round");
    for (int line = 0; line < 4; ++line)
        ui->gameScoreList.push_back(
            TextAt("Line" + std::to_string(line), keeper, {380, 44}, {0, 70.0f - 46.0f * line}, "___", 30, kPaper));
    ui->GameScoreKeeper = keeper;

    // The glow sits under the trump slot, hidden until the trump is revealed.
    GameObject* glow = Box("TrumpGlow", table, {220, 280}, {-380, 400});
    Paint(glow, kGold, "ui/glow")->raycastTarget = false;
    // Hidden by alpha, not by deactivation, so the object stays active for the animator added
    // next.
    glow->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    ui->TrumpGlow = AddInOutAnimator(glow, 0.35f, "", "");
    // The trump token's card view comes from the card builder into the slot, on a mat of its own.
    GameObject* slot = Box("TrumpSlot", table, {104, 144}, {-380, 400});
    Paint(slot, kShade, "ui/round")->raycastTarget = false;
    ui->TrumpSlot = slot;
    slot->SetActive(false);
    // No action is attached here, nor to the trump button below; both are reachable through their
    // ui fields. Unlike them, the last-hand and skip buttons call the screen controller directly.
    ui->eyeButton = MakeButton("Eye", table, {150, 70}, {-220, 400}, kShade, "PEEK", {}, 30);
    ui->eyeButton->gameObject()->SetActive(false);
    ui->LastHandButton = MakeButton(
        "LastHand", table, {170, 80}, {440, 700}, kShade, "LAST", [ui] { ui->OnLastHand(); }, 34);
    ui->LastHandButton->gameObject()->SetActive(false);

    // Between the played cards and the player's avatar, clear of the avatar's bid badge.
    ui->TurnIndicator =
        TextAt("TurnIndicator", table, {500, 70}, {0, -260}, "YOUR TURN", 46, kGold, engine::FontStyle::Bold)
            ->gameObject();
    ui->TurnIndicator->SetActive(false);
    ui->TrumpButton = MakeButton("TrumpButton", table, {260, 90}, {380, -400}, kGold, "ASK TRUMP", {}, 36);
    ui->TrumpButton->gameObject()->SetActive(false);
    ui->SkipButton = MakeButton(
        "Skip", table, {220, 90}, {-380, -330}, kGreen, "SKIP", [ui] { ui->OnSkip(); }, 40);
    ui->SkipButton->gameObject()->SetActive(false);
}

// Makes a root canvas. The higher sorting order draws on top, and the raycaster is what lets the
// buttons on the canvas receive taps.
GameObject* MakeCanvas(const std::string& name, int order) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<engine::Canvas>()->sortingOrder = order;
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
}

}  // namespace

// Assembles the scene from the inside out: engine objects and hands first, then the screen
// controller, then the areas that need both.
void BuildOfflineTableScene(engine::Scene&) {
    // Written back to the session before any component is created, so code that reads the current
    // mode during the build sees the one this table plays.
    Korvel::OfflineSession::CurrentGameMode = ModeFromIntent();

    // The table and its hands.
    GameObject* table = MakeCanvas("KorvelTable", 0);
    Paint(Stretch("Background", table), kWhite, "bg/3")->raycastTarget = false;
    // Made before the hands, so as an earlier sibling it lies under them.
    GameObject* played = Box("PlayedCards", table, {100, 100}, {0, 60});

    auto* root = GameObject::Create("Game", table);
    auto* manager = root->AddComponent<ZUNDRA_KIT::GameManager>();
    auto* engineObject = GameObject::Create("Engine", root);
    auto* game = engineObject->AddComponent<Korvel::KorvelGame>();
    auto* round = engineObject->AddComponent<Korvel::KorvelRound>();
    auto* calls = engineObject->AddComponent<Korvel::KorvelCallSystem>();
    // Both fields must point to the same round. The round gets its link back to the game through
    // SetGame below, so the two know each other before the controller is made.
    game->m_Round = round;
    game->kvRound = round;
    game->m_CallSystemObject = calls;
    round->SetGame(game);
    auto* controller = root->AddComponent<Korvel::KorvelGameController>();
    controller->m_Game = game;
    controller->m_saveFilename = "KorvelGData";
    controller->resumeGame = true;
    controller->gameDataController = root->AddComponent<Korvel::KorvelGameDataController>();
    auto* seats = GameObject::Create("Seats", root)->AddComponent<Korvel::KorvelPlayerPool>();
    // Installed ahead of the card builder and the hands, so a lookup made while those components
    // are being added already finds the services.
    ZUNDRA_KIT::ICardTableServices::Install(&Korvel::CardTableServices::Shared());
    GameObject::Create("Cards", table)->AddComponent<ZUNDRA_KIT::CardBuilder>();
    // Pointers to the player pool's four handles, indexed by seat: the loop below assigns through
    // them, which fills the pool's own fields.
    engine::Handle<ZUNDRA_KIT::CardPoolBase>* hands[] = {&seats->KVcardPool_0, &seats->KVcardPool_1,
                                                         &seats->KVcardPool_2, &seats->KVcardPool_3};
    for (int seat = 0; seat < 4; ++seat) *hands[seat] = MakeHand(table, played, seat);
    auto* deck = root->AddComponent<Korvel::KorvelDeck>();
    manager->m_Deck = deck;
    manager->m_PlayerPool = seats;
    manager->m_GameController = controller;

    // The screen controller and its widgets.
    GameObject* overlay = MakeCanvas("TableOverlay", 10);
    overlay->SetTag(KorvelUIManager::kTag);
    auto* ui = overlay->AddComponent<KorvelUIManager>();
    ui->game = game;
    ui->gameManager = manager;
    // Starts with null pointers. The seat roots and characters stay empty until BuildTableSeats
    // fills them, so nothing before that call may use them.
    TableParts parts;
    parts.table = table;
    parts.overlay = overlay;
    parts.played = played;
    parts.ui = ui;
    parts.game = game;
    parts.controller = controller;
    parts.manager = manager;
    // The handles are typed to the base class. The downcast holds because MakeHand put a CardPool
    // in each one; another kind of pool there would make it invalid.
    for (int seat = 0; seat < 4; ++seat) parts.hands[seat] = static_cast<ZUNDRA_KIT::CardPool*>(hands[seat]->get());
    // Has to run before MakeBidPanel and BuildStorePopups, which read parts.characters; earlier
    // they would get null.
    BuildTableSeats(parts);
    MakeTableWidgets(table, ui);
    ui->BidPanel = MakeBidPanel(overlay, parts.characters);
    MakeTrumpPanel(overlay, ui);
    MakeAnnouncers(table, overlay, ui);
    MakeTablePanels(table, overlay, ui, parts.hands);
    MakeFinalBoard(overlay, ui);
    MakeRulesCards(overlay, ui);
    BuildTableChat(parts);
    BuildTableSettings(parts);
    // The emote button and its panel are part of the table: every panel and window covers them.
    if (ui->EmojiPanel) ui->EmojiPanel->transform()->SetAsFirstSibling();
    // The challenge prompt's ring passes for the player when it runs out: nothing of the table may hide it.
    if (ui->NewCommonPanel) ui->NewCommonPanel->transform()->SetAsLastSibling();
    BuildTableViewer(parts);
    BuildStorePopups(parts.characters, SeatChooser::Included);  // the seat avatars' chooser and the store it opens
    // Closes the circle: ui has pointed to the game since it was made, and now the game and the
    // controller point back to it, with its widgets already in place.
    game->uiManager = ui;
    controller->uiManager = ui;
}

}  // namespace scenes
