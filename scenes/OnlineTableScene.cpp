#include "scenes/OnlineTableScene.h"

#include <array>
#include <string>

#include "app/chat/KorvelParticalController.h"
#include "app/table/DoubleRedoubleShield.h"
#include "app/table/KVFinalScoreBoard.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "app/util/ShakeController.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/audio/ClipBook.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "gameserver/room/Korvel_MG.h"
#include "online/cards/KVCardBuilderMP.h"
#include "online/cards/KVCardTemplateMP.h"
#include "online/cards/KVRoundMP.h"
#include "online/cards/KVShuffleAnimMP.h"
#include "online/match/GameManagerMP.h"
#include "online/match/KVDeckMP.h"
#include "online/match/KVGameMP.h"
#include "online/ui/KVGameScoreKeeperMP.h"
#include "online/ui/KVLastHandPanelMP.h"
#include "online/ui/KVUIManagerMP.h"
#include "scenes/OnlineTableHud.h"
#include "scenes/OnlineTableParts.h"
#include "scenes/TableEffects.h"

namespace scenes {

namespace {

using engine::GameObject;
using namespace Korvel::UiBuild;

GameObject* MakeCanvas(const std::string& name, int order) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<engine::Canvas>()->sortingOrder = order;
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
}

engine::ParticleEmitter* Effect(const std::string& name, GameObject* parent, engine::ParticleEmitter::Preset preset) {
    auto* emitter = Box(name, parent, {10, 10})->AddComponent<engine::ParticleEmitter>();
    emitter->UsePreset(preset);
    return emitter;
}

// The table's particles: the deal's confetti, each seat's turn burst, the won trick's trail and the flare of a
// winning trump.
void MakeEffects(GameObject* table, GameObject* played, const std::array<GameObject*, 4>& seats) {
    using Preset = engine::ParticleEmitter::Preset;
    auto* effects = table->AddComponent<Korvel::KorvelParticalController>();
    for (float x : {-270.0f, 270.0f}) {
        engine::ParticleEmitter* confetti = Effect("Confetti", table, Preset::Confetti);
        confetti->transform()->SetAnchoredPosition({x, 700});
        confetti->settings.area = {270, 0};
        effects->confettiParticles.push_back(confetti);
    }
    for (GameObject* seat : seats) {
        engine::ParticleEmitter* burst = Effect("TurnBurst", seat ? seat : table, Preset::Burst);
        ShapeTurnBurst(*burst);
        effects->timeBurstParticles.push_back(burst);
    }
    effects->tailParticle = Effect("TrickTrail", played, Preset::Trail);
    engine::ParticleEmitter* onTable = Effect("TrumpOnTable", table, Preset::Burst);
    onTable->settings.sprite = "fx/star";
    effects->trumpCardOnTable = onTable;
    // The ripple of a card that cuts with a trump.
    if (!Korvel::ShakeController::instance) table->AddComponent<Korvel::ShakeController>();
}

// The shuffle: two half-packs of card backs and a middle card, shown at the dealer's seat before each deal.
KVShuffleAnimMP* MakeShuffle(GameObject* table) {
    GameObject* root = Box("Shuffle", table, {300, 300});
    auto* shuffle = root->AddComponent<KVShuffleAnimMP>();
    shuffle->defaultBg = "back/0";
    shuffle->MaxShuffleCount = 3;
    shuffle->CardDeal = engine::ClipBook::Get("CARD_DEAL");
    auto card = [shuffle](const std::string& name, GameObject* parent, engine::Vector2 at) {
        GameObject* go = Box(name, parent, {150, 210}, at);
        shuffle->suffleCards.push_back(Paint(go, kWhite, "back/0"));
        return go->transform();
    };
    shuffle->CenterCard = card("CenterCard", root, {0, 120});
    GameObject* left = Box("LeftCards", root, {150, 210});
    GameObject* right = Box("RightCards", root, {150, 210});
    shuffle->LeftCardsHolder = left->transform();
    shuffle->RightCardsHolder = right->transform();
    shuffle->LeftBottomCard = card("LeftBottom", left, {0, 0});
    shuffle->LeftTopCard = card("LeftTop", left, {0, 0});
    shuffle->RightBottomCard = card("RightBottom", right, {0, 0});
    shuffle->RightTopCard = card("RightTop", right, {0, 0});
    root->SetActive(false);
    return shuffle;
}

}  // namespace

void BuildOnlineTableScene(engine::Scene&) {
    GameObject* table = MakeCanvas("KorvelTableMP", 0);
    Paint(Stretch("Background", table), kWhite, "bg/3")->raycastTarget = false;
    GameObject* played = Box("PlayedCards", table, {100, 100}, {0, 60});

    // The roots: seating, match state, deck, card views, tricks and the client glue.
    GameObject* root = GameObject::Create("GameMP", table);
    root->SetActive(false);
    auto* manager = root->AddComponent<KorvelMP::GameManagerMP>();
    auto* game = root->AddComponent<KorvelMP::KVGameMP>();
    auto* deck = root->AddComponent<KorvelMP::KVDeckMP>();
    auto* builder = GameObject::Create("CardBuilder", table)->AddComponent<KorvelMP::KVCardBuilderMP>();
    auto* round = GameObject::Create("Round", root)->AddComponent<KorvelMP::KVRoundMP>();
    manager->game = game;
    manager->deck = deck;
    game->kvCardBuilderMp = builder;
    game->myKVCardBuilderMP = builder;
    game->round = round;
    game->allPlayedCardsHolder = played;
    auto* glue = root->AddComponent<Korvel_MG>();
    GameObject* rec = GameObject::Create("RecBTN", root);
    glue->RecBTN = rec;

    OnlineTableParts parts;
    parts.table = table;
    parts.played = played;
    parts.game = game;
    parts.round = round;
    BuildOnlineTableSeats(parts);
    manager->shield = Korvel::DoubleRedoubleShield::Build(table->transform());

    GameObject* overlay = MakeCanvas("TableOverlayMP", 10);
    OnlineTableHud hud = BuildOnlineTableHud(table, overlay, parts.seatAnchors);
    game->kvuiManagerMp = hud.hud;
    game->kvGameScoreKeeperMp = hud.scoreKeeper;
    manager->_kvGameScoreKeeperMp = hud.scoreKeeper;
    game->Shuffler = MakeShuffle(table);
    // The trump card lies in the HUD's trump slot; its eye lets the bid winner look at a hidden trump.
    game->TrumpSuitPos = hud.hud->trumpSuit;
    game->TrumpBtn = hud.hud->TrumpButton;
    GameObject* eye = Box("TrumpEye", hud.hud->trumpSuit.get(), {70, 70}, {0, -100});
    Paint(eye, kGold, "icon/eye");
    game->TrumpEyeBtn = eye->AddComponent<engine::Button>();
    eye->SetActive(false);
    game->eyeTrumpObj = eye;
    // The last trick's slots, by local seat: bottom, right, top, left. They come from the card template itself:
    // the builder makes its own templates only when it wakes, after the scene is built.
    if (auto* last = hud.hud->lastHandPanel.get(); last && last->window) {
        const engine::Vector2 at[] = {{0, -130}, {250, 40}, {0, 150}, {-250, 40}};
        for (std::size_t i = 0; i < 4; ++i) {
            GameObject* card = KorvelMP::KVCardTemplateMP::Make(ZUNDRA_KIT::CardStyle::SIMPLE, last->window.get());
            card->SetName("Slot" + std::to_string(i));
            card->SetActive(true);
            card->transform()->SetAnchoredPosition(at[i]);
            last->playerCardVisualPosition[i] = card->GetComponent<KorvelMP::KVCardVisualMP>();
        }
    }
    manager->finalScoreBoard = hud.finalScoreBoard;
    manager->finalScoreMp = hud.finalScoreMp;

    MakeEffects(table, played, parts.seatAnchors);

    // The roots wake once the seats and the HUD they start with are in place.
    root->SetActive(true);
}

}  // namespace scenes
