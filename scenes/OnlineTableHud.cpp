// The online table's heads-up display as scene data, laid out like the offline table on the 1080 x 1920 canvas:
// the title row (exit, team markers, score corner, settings), the trump slot and button, the seats' dealer stars
// and bid holders, the emote button, and every panel above the table.

#include "scenes/OnlineTableHud.h"

#include <string>

#include "app/chat/EmojiSlidePanel.h"
#include "app/chat/KVEmojiPanel.h"
#include "app/table/BasicSettingsPanel.h"
#include "app/table/KVFinalScoreBoard.h"
#include "app/table/KorvelDRSS.h"
#include "app/table/KorvelMarriageIcons.h"
#include "app/table/KorvelMarriagePanel.h"
#include "app/table/KorvelNewCommonPanel.h"
#include "app/table/KorvelTeamScoreView.h"
#include "app/table/SeventhAnnouncement.h"
#include "app/table/TrumpPanelAnimController.h"
#include "app/ui/ButtonSound.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/anim/Animator.h"
#include "engine/core/Bind.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "online/cards/KVSeventhCardPanelMP.h"
#include "online/seats/AvatarUIMP.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "online/ui/KVBidPanelMP.h"
#include "online/ui/KVEmote.h"
#include "online/ui/KVGameScoreKeeperMP.h"
#include "online/ui/KVLastHandPanelMP.h"
#include "online/ui/KVTrumpCardHandler.h"
#include "online/ui/KVUIManagerMP.h"
#include "online/ui/RoomCodeHandler.h"

namespace scenes {

using namespace Korvel::UiBuild;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using KorvelMP::KVUIManagerMP;

namespace {

constexpr float kTrumpRingSize = 250;
// Above the trump button, clear of the right seat and the played cards.
constexpr Vector2 kTrumpSlotAt{380, -200};
constexpr Vector2 kEmoteButtonAt{440, -560};
constexpr Vector2 kEmotePanelAt{170, -200};
// From each seat anchor's centre: the dealer star at the avatar's upper side, the bid bubble beside it.
constexpr Vector2 kDealerAt[] = {{90, 90}, {-90, 90}, {90, 90}, {90, 90}};
constexpr Vector2 kBidAt[] = {{150, 0}, {-150, 0}, {150, 0}, {150, 0}};
// Where the seat widgets go when the scene has no anchor for a seat.
constexpr Vector2 kSeatAt[] = {{-330, -420}, {390, -300}, {0, 390}, {-390, -300}};

// A full-screen shade with a window in its middle; inactive.
GameObject* Shaded(const std::string& name, GameObject* overlay, Vector2 size, GameObject** window) {
    GameObject* panel = Stretch(name, overlay);
    Paint(panel, kShade);
    *window = Box("Window", panel, size);
    Paint(*window, kPaper, "ui/round");
    panel->SetActive(false);
    return panel;
}

// A shaded panel that a CommonPanel fades in and out: active, transparent, its window at scale 0.
GameObject* FadedPanel(const std::string& name, GameObject* overlay, Vector2 size, GameObject** window) {
    GameObject* root = Shaded(name, overlay, size, window);
    auto* group = root->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0);
    group->blocksRaycasts = false;
    (*window)->transform()->SetLocalScale({0, 0, 0});
    return root;
}

// A suit mark of the table's trim on a light disc; the HUD gives every mark the spade picture when it starts.
void SuitIcon(const std::string& name, GameObject* parent, KVUIManagerMP* hud, float size, Vector2 at) {
    GameObject* disc = Box(name, parent, {size, size}, at);
    Paint(disc, kPaper, "ui/circle")->raycastTarget = false;
    engine::Image* mark = Paint(Box("Suit", disc, {size * 0.68f, size * 0.68f}), kWhite);
    mark->raycastTarget = false;
    hud->spades.push_back(mark);
}

void MakeTitleRow(GameObject* table, KVUIManagerMP* hud, KorvelMP::KVGameScoreKeeperMP* keeper) {
    engine::Handle<KVUIManagerMP> self = hud;
    MakeButton(
        "Exit", table, {170, 80}, {-440, 900}, kRed, "EXIT",
        [self] {
            if (self) self->ShowExitWindow();
        },
        34);

    // The two teams' match-point markers, ours on the left.
    GameObject* us = Box("TeamUs", table, {190, 250}, {-420, 740});
    TextAt("Label", us, {190, 40}, {0, 105}, "US", 30, kPaper, engine::FontStyle::Bold);
    hud->TopDownTeamScoreView = Korvel::KorvelTeamScoreView::Build(us->transform(), true, "TopDownTeamScoreView");
    GameObject* them = Box("TeamThem", table, {190, 250}, {-220, 740});
    TextAt("Label", them, {190, 40}, {0, 105}, "THEM", 30, kPaper, engine::FontStyle::Bold);
    hud->LeftRightTeamScoreView =
        Korvel::KorvelTeamScoreView::Build(them->transform(), false, "LeftRightTeamScoreView");

    // The score corner: the round's worth, the highest bid, then our points and theirs.
    GameObject* corner = Box("ScoreKeeper", table, {400, 220}, {150, 760});
    Paint(corner, kShade, "ui/round");
    keeper->challengeTxt =
        TextAt("Challenge", corner, {400, 44}, {0, 75}, "Normal Round ( x1 )", 30, kGold, engine::FontStyle::Bold);
    keeper->highestBiderText = TextAt("HighestBidder", corner, {400, 44}, {0, 27}, "", 30, kPaper);
    TextAt("UsLabel", corner, {190, 40}, {-100, -25}, "US", 26, kPaper);
    TextAt("ThemLabel", corner, {190, 40}, {100, -25}, "THEM", 26, kPaper);
    SuitIcon("Spade", corner, hud, 46, {0, -50});
    keeper->clientPointTxt =
        TextAt("ClientPoints", corner, {190, 50}, {-100, -70}, "0", 40, kGreen, engine::FontStyle::Bold);
    keeper->opponentPointTxt =
        TextAt("OpponentPoints", corner, {190, 50}, {100, -70}, "0", 40, kRed, engine::FontStyle::Bold);

    GameObject* gear = Box("SettingsButton", table, {100, 100}, {440, 800});
    Paint(gear, kShade, "ui/circle");
    Paint(Box("Icon", gear, {64, 64}), kGold, "icon/settings")->raycastTarget = false;
    hud->settingBtn = gear->AddComponent<engine::Button>();
    hud->settingBtn->onClick.AddListener([self] {
        if (self) self->ShowSettings();
    });
    gear->AddComponent<Korvel::ButtonSound>();
    hud->lastHandDataButton = MakeButton("LastHand", table, {150, 80}, {455, 690}, kShade, "LAST", {}, 34);
    hud->lastHandDataButton->gameObject()->SetActive(false);
}

void MakeTrumpWidgets(GameObject* table, KVUIManagerMP* hud, GameObject* deviceSeat) {
    // The glow under the trump slot; the slot's suit marker and the trump card lying in it.
    GameObject* glow = Box("TrumpGlow", table, {220, 280}, kTrumpSlotAt);
    Paint(glow, kGold, "ui/glow")->raycastTarget = false;
    glow->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    hud->TrumpGlow = AddInOutAnimator(glow, 0.35f, "", "");
    glow->SetActive(false);  // until a seat arms the reveal
    GameObject* suit = Box("TrumpSuit", table, {104, 144}, kTrumpSlotAt);
    Paint(suit, kShade, "ui/round")->raycastTarget = false;
    suit->SetActive(false);
    hud->trumpSuit = suit;
    hud->TrumpButton = MakeButton("TrumpButton", table, {260, 90}, {380, -400}, kGold, "ASK TRUMP", {}, 36);
    hud->TrumpButton->SetInteractable(false);
    // The device's countdown while it chooses the trump, round its avatar.
    GameObject* ring = deviceSeat ? Box("TrumpSelectLoader", deviceSeat, {kTrumpRingSize, kTrumpRingSize})
                                  : Box("TrumpSelectLoader", table, {kTrumpRingSize, kTrumpRingSize}, kSeatAt[0]);
    engine::Image* fill = Paint(ring, Color{0, 1, 0, 1}, "ui/ring");
    fill->raycastTarget = false;
    fill->fillMethod = engine::FillMethod::Radial360;
    fill->SetFillAmount(0);
    hud->clientTrumpSelectLoader = fill;
}

void MakeSeatWidgets(GameObject* table, KVUIManagerMP* hud, const std::array<GameObject*, 4>& anchors) {
    for (int seat = 0; seat < 4; ++seat) {
        GameObject* anchor = anchors[seat];
        hud->AvatarPos.push_back(anchor);
        GameObject* parent = anchor ? anchor : Box("Seat" + std::to_string(seat), table, {160, 160}, kSeatAt[seat]);
        GameObject* star = Box("DealerStar", parent, {56, 56}, kDealerAt[seat]);
        Paint(star, kGold, "star")->raycastTarget = false;
        star->SetActive(false);
        hud->dealerIndicators.push_back(star);
        // The seat's own bid bubble when its ring has one.
        auto* ring = anchor ? anchor->GetComponentInChildren<KorvelMP::KVAvatarLoaderMP>(true) : nullptr;
        GameObject* bid = ring ? ring->playerBidHolder.get() : nullptr;
        if (!bid) {
            bid = Box("BidHolder", parent, {110, 64}, kBidAt[seat]);
            Paint(bid, kPanel, "ui/pill")->raycastTarget = false;
            TextAt("Bid", bid, {110, 64}, {0, 0}, "___", 34, kGold, engine::FontStyle::Bold);
            bid->SetActive(false);
        }
        hud->playerBidHolders.push_back(bid);
    }
}

// The versus banner: the two team names zoom in on either side of "VS" while the table fills.
void MakeVersus(GameObject* table, KVUIManagerMP* hud) {
    GameObject* glow = Box("RoundGlow", table, {760, 760}, {0, 60});
    Paint(glow, Color{1, 0.85f, 0.3f, 0.5f}, "ui/glow")->raycastTarget = false;
    glow->SetActive(false);
    hud->roundGlow = glow;
    GameObject* vs = Box("Versus", table, {640, 220}, {0, 60});
    TextAt("VS", vs, {220, 160}, {0, 0}, "VS", 110, kGold, engine::FontStyle::Bold);
    GameObject* left = Box("Us", vs, {220, 90}, {-230, 0});
    Label(left, "US", 56, kGreen, engine::FontStyle::Bold);
    left->SetActive(false);
    GameObject* right = Box("Them", vs, {220, 90}, {230, 0});
    Label(right, "THEM", 56, kRed, engine::FontStyle::Bold);
    right->SetActive(false);
    vs->transform()->SetLocalScale({0, 0, 1});
    vs->SetActive(false);
    hud->vsObj = vs;

    // The private table's banner holds the room-code panel: the code on a strip of the theme colour, copy and the
    // three invitation shares.
    GameObject* banner = Box("PrivateTable", table, {880, 300}, {0, 480});
    Paint(banner, kShade, "ui/round");
    TextAt("Title", banner, {760, 70}, {0, 100}, "PRIVATE TABLE - waiting for players", 34, kGold,
           engine::FontStyle::Bold);
    for (float x : {-400.0f, 400.0f}) SuitIcon("Spade", banner, hud, 56, {x, 100});
    GameObject* strip = Box("CodeBg", banner, {520, 90}, {-120, 10});
    auto* codes = banner->AddComponent<KorvelMP::RoomCodeHandler>();
    codes->roomCodePanelBg = Paint(strip, kWhite, "ui/pill");
    codes->roomCodeTxt = TextAt("Code", strip, {480, 80}, {0, 0}, "", 52, kInk, engine::FontStyle::Bold);
    MakeButton("Copy", banner, {200, 90}, {280, 10}, kBlue, "COPY",
               engine::Bind(codes, &KorvelMP::RoomCodeHandler::CopyText), 40);
    codes->shareBtn = MakeButton("Share", banner, {260, 90}, {-290, -100}, kGreen, "SHARE",
                                 engine::Bind(codes, &KorvelMP::RoomCodeHandler::ShareRoomLink), 40);
    MakeButton("ShareApp", banner, {260, 90}, {0, -100}, kGreen, "WHATSAPP",
               engine::Bind(codes, &KorvelMP::RoomCodeHandler::OnWatsappShare), 36);
    MakeButton("ShareMessenger", banner, {260, 90}, {290, -100}, kBlue, "MESSENGER",
               engine::Bind(codes, &KorvelMP::RoomCodeHandler::OnFBShare), 36);
    banner->SetActive(false);
    hud->privateTablePanel = banner;
}

Korvel::KVEmojiPanel* MakeEmotes(GameObject* table, KVUIManagerMP* hud) {
    GameObject* root = Stretch("EmojiPanel", table);
    auto* panel = root->AddComponent<Korvel::KVEmojiPanel>();
    engine::Handle<Korvel::KVEmojiPanel> self = panel;
    auto toggle = [self] {
        if (self) self->ShowPanel();
    };
    GameObject* box = Box("Panel", root, {640, 420}, kEmotePanelAt);
    GameObject* window = Korvel::EmojiSlidePanel::Build(box, Color{0.09f, 0.11f, 0.19f, 0.97f});
    panel->m_Panel = box->transform();
    TextAt("Title", window, {560, 60}, {0, 160}, "EMOTES", 38, kGold, engine::FontStyle::Bold);

    auto* emote = window->AddComponent<KorvelMP::KVEmote>();
    for (std::size_t i = 0; i < kOnlineEmotes.size(); ++i) {
        const Vector2 at{-220.0f + 110.0f * static_cast<float>(i), -20};
        GameObject* button = Box(std::string("Emote_") + kOnlineEmotes[i].name, window, {100, 100}, at);
        Paint(button, Color{0.98f, 0.97f, 0.93f, 1}, "ui/circle");
        Paint(Box("Face", button, {82, 82}), kWhite, std::string(kOnlineEmoteCharacter) + kOnlineEmotes[i].face)
            ->raycastTarget = false;
        emote->emoteBtns.push_back(button->AddComponent<engine::Button>());
        button->AddComponent<Korvel::ButtonSound>();
    }

    auto icon = [root, toggle](const std::string& name, const std::string& sprite) {
        GameObject* go = Box(name, root, {110, 110}, kEmoteButtonAt);
        Paint(go, kShade, "ui/circle");
        Paint(Box("Icon", go, {70, 70}), kGold, sprite)->raycastTarget = false;
        auto* button = go->AddComponent<engine::Button>();
        button->onClick.AddListener(toggle);
        return button;
    };
    panel->m_BtnShow = icon("EmojiButton", "icon/emoji");
    panel->m_BtnHide = icon("EmojiClose", "icon/close");
    panel->m_BtnHide->gameObject()->SetActive(false);
    root->SetActive(false);  // the seats show the emote button once play starts
    hud->emoteBtnObj = root;
    return panel;
}

void MakeTrumpPanel(GameObject* overlay, KVUIManagerMP* hud, GameObject* hudRoot) {
    GameObject* window = nullptr;
    GameObject* root = Shaded("TrumpPanel", overlay, {980, 760}, &window);
    auto* panel = root->AddComponent<Korvel::TrumpPanelAnimController>();
    panel->anim = AddInOutAnimator(window, 0.3f, "", "");
    hud->TrumpPanel = panel;
    // The choice handler listens while the HUD lives; the panel itself opens only for a choice.
    auto* handler = hudRoot->AddComponent<KVTrumpCardHandler>();
    handler->animator = panel->anim;
    TextAt("Title", window, {900, 100}, {0, 290}, "CHOOSE TRUMP", 56, kInk, engine::FontStyle::Bold);
    const char* sprites[] = {"suit/C", "suit/D", "suit/H", "suit/S"};
    engine::Handle<engine::Button>* suits[] = {&handler->ClubBtn, &handler->DiamondBtn, &handler->HeartBtn,
                                               &handler->SpadeBtn};
    for (int n = 0; n < 4; ++n) {
        engine::Button* button = MakeButton("Suit" + std::to_string(n), window, {190, 220},
                                            {-330.0f + 220.0f * static_cast<float>(n), 90}, kPaper, "", {}, 44);
        button->GetComponent<engine::Image>()->sprite = sprites[n];
        *suits[n] = button;
    }
    handler->SeventhBtn = MakeButton("SEVENTH", window, {420, 110}, {-220, -170}, kGold, "SEVENTH CARD", {}, 40);
    handler->JokerBtn = MakeButton("NoTrump", window, {420, 110}, {220, -170}, kRed, "NO TRUMP", {}, 40);
}

void MakeSeventhCardPanel(GameObject* overlay, KVUIManagerMP* hud) {
    GameObject* root = Box("SeventhCardPanel", overlay, {560, 560}, {0, 120});
    Paint(root, kShade, "ui/round")->raycastTarget = false;
    auto* panel = root->AddComponent<KorvelMP::KVSeventhCardPanelMP>();
    panel->anim = AddInOutAnimator(root, 1.0f, "ForwardEvent", "BackwardEvent");
    panel->CardHolder = Box("Card", root, {200, 280}, {0, 40});
    panel->Info = TextAt("Info", root, {520, 70}, {0, -200}, "", 44, kGold, engine::FontStyle::Bold);
    root->SetActive(false);
    engine::Handle<KorvelMP::KVSeventhCardPanelMP> self = panel;
    hud->SeventhCardPanel = [self](int value, Korvel::KVCardType suit, KVUIManagerMP::Action done) {
        if (self)
            self->SetCard(value, suit, std::move(done));
        else if (done)
            done();
    };
}

// The device's bid chooser: bids 16 to 28 in three rows, a pass, the two titles and the ring.
void MakeBidPanel(GameObject* overlay) {
    GameObject* window = nullptr;
    GameObject* root = FadedPanel("BidPanel", overlay, {980, 900}, &window);
    root->SetActive(true);
    auto* panel = root->AddComponent<KorvelMP::KVBidPanelMP>();
    panel->window = window->transform();
    GameObject* first = Box("TitleFirst", window, {900, 110}, {0, 360});
    Label(first, "YOUR BID", 56, kInk, engine::FontStyle::Bold);
    panel->TitleBarFirst = first;
    GameObject* second = Box("TitleSecond", window, {900, 130}, {0, 360});
    // The top bidder's picture and frame, copied from the seat's view; not a seat view itself.
    GameObject* face = Box("TopBidder", second, {110, 110}, {-380, 0});
    face->SetActive(false);
    auto* top = face->AddComponent<KorvelMP::AvatarUIMP>();
    top->MyIndex = -1;
    top->AvatarImage = Paint(Box("AvatarImage", face, {104, 104}), kWhite, "avatar/500");
    top->oldProfileFrame = Paint(Box("Frame", face, {130, 130}), kWhite, "");
    top->AvatarName = TextAt("Name", second, {700, 110}, {90, 0}, "", 38, kInk, engine::FontStyle::Bold);
    face->SetActive(true);
    panel->HighestBidderAvatar = top;
    panel->TitleBarSecond = second;
    second->SetActive(false);
    for (int i = 0; i <= 12; ++i) {
        const int row = i / 5;
        const int col = i % 5;
        const Vector2 at{-360.0f + 180.0f * static_cast<float>(col), 200.0f - 150.0f * static_cast<float>(row)};
        panel->AllBidButtons.push_back(
            MakeButton("Bid" + std::to_string(16 + i), window, {160, 130}, at, kGreen, std::to_string(16 + i), {}, 52));
    }
    panel->PassBidButton = MakeButton("Pass", window, {420, 120}, {0, -300}, kRed, "PASS", {}, 48);
    GameObject* ring = Box("BidLoader", window, {150, 150}, {390, -300});
    engine::Image* fill = Paint(ring, Color{0, 1, 0, 1}, "ui/ring");
    fill->raycastTarget = false;
    fill->fillMethod = engine::FillMethod::Radial360;
    fill->SetFillAmount(0);
    panel->clientBidLoader = fill;
    panel->_mColor = Color{0, 1, 0, 1};
}

void MakePanels(GameObject* table, GameObject* overlay, KVUIManagerMP* hud) {
    GameObject* challenge = Stretch("ChallengePanel", overlay);
    hud->NewCommonPanel = Korvel::KorvelNewCommonPanel::Build(challenge->transform());
    challenge->SetActive(false);
    hud->ChallengePanel = challenge;
    hud->DRSS_panel = Korvel::KorvelDRSS::Build(overlay->transform(), table->transform());
    GameObject* marriage = Stretch("MarriagePanel", overlay);
    Korvel::KorvelMarriagePanel::Build(marriage->transform());
    hud->marriagePanelObject = marriage;
    GameObject* icons = Stretch("MarriageIcons", table);
    hud->MarriageController = Korvel::KorvelMarriageIcons::Build(icons->transform());
    icons->SetActive(false);
    hud->marriageIcon = icons;
    hud->SeventhAnnounce = Korvel::SeventhAnnouncement::Build(overlay->transform());

    // The last trick; the table puts its four card slots in the window.
    GameObject* window = nullptr;
    GameObject* last = FadedPanel("LastHandPanel", overlay, {900, 700}, &window);
    auto* lastPanel = last->AddComponent<KorvelMP::KVLastHandPanelMP>();
    lastPanel->window = window->transform();
    TextAt("Title", window, {800, 100}, {0, 260}, "LAST TRICK", 56, kInk, engine::FontStyle::Bold);
    engine::Handle<KorvelMP::KVLastHandPanelMP> lastSelf = lastPanel;
    MakeButton(
        "Close", window, {360, 110}, {0, -260}, kGreen, "CLOSE",
        [lastSelf] {
            if (lastSelf)
                lastSelf->HidePanel([lastSelf] {
                    if (lastSelf) lastSelf->gameObject()->SetActive(false);
                });
        },
        44);
    // Awake with the scene, so that a trick's end can fill it before its first opening; transparent and letting
    // taps through until its button opens it.
    last->SetActive(true);
    hud->lastHandPanel = lastPanel;

    GameObject* reconnect = Stretch("ReconnectPanel", overlay);
    Paint(reconnect, kShade);
    GameObject* card = Box("Window", reconnect, {860, 260});
    Paint(card, kPanel, "ui/round");
    hud->reconnectTxt = TextAt("Message", card, {800, 200}, {0, 0}, "", 40, kPaper, engine::FontStyle::Bold);
    reconnect->SetActive(false);
    hud->reconnectionPanelObj = reconnect;

    hud->SettingsPanel = Korvel::BasicSettingsPanel::Build(overlay->transform());
}

}  // namespace

OnlineTableHud BuildOnlineTableHud(GameObject* table, GameObject* overlay,
                                   const std::array<GameObject*, 4>& seatAnchors) {
    OnlineTableHud parts;
    GameObject* root = GameObject::Create("Hud", overlay);
    auto* hud = root->AddComponent<KVUIManagerMP>();
    auto* keeper = root->AddComponent<KorvelMP::KVGameScoreKeeperMP>();
    parts.hud = hud;
    parts.scoreKeeper = keeper;
    hud->spadesSprite = "suit/S";

    MakeTitleRow(table, hud, keeper);
    MakeTrumpWidgets(table, hud, seatAnchors[0]);
    MakeSeatWidgets(table, hud, seatAnchors);
    MakeVersus(table, hud);
    parts.emojiPanel = MakeEmotes(table, hud);
    MakeTrumpPanel(overlay, hud, root);
    MakePanels(table, overlay, hud);
    MakeSeventhCardPanel(overlay, hud);
    MakeBidPanel(overlay);
    parts.finalScoreMp = Korvel::KVFinalScoreBoard::Build(overlay->transform());
    parts.finalScoreBoard = parts.finalScoreMp->gameObject();
    // The emote button lies under every panel; the challenge offer's ring passes for the player when it runs
    // out, so nothing may cover it.
    root->transform()->SetAsFirstSibling();
    if (hud->ChallengePanel) hud->ChallengePanel->transform()->SetAsLastSibling();
    return parts;
}

}  // namespace scenes
