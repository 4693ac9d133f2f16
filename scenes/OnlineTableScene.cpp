#include "scenes/OnlineTableScene.h"

#include <string>

#include "app/table/DoubleRedoubleShield.h"
#include "app/table/KVFinalScoreBoard.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "gameserver/room/Korvel_MG.h"
#include "online/cards/KVCardBuilderMP.h"
#include "online/cards/KVRoundMP.h"
#include "online/match/GameManagerMP.h"
#include "online/match/KVDeckMP.h"
#include "online/match/KVGameMP.h"
#include "online/ui/KVGameScoreKeeperMP.h"
#include "online/ui/KVUIManagerMP.h"
#include "scenes/OnlineTableHud.h"
#include "scenes/OnlineTableParts.h"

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
    manager->finalScoreBoard = hud.finalScoreBoard;
    manager->finalScoreMp = hud.finalScoreMp;

    // The roots wake once the seats and the HUD they start with are in place.
    root->SetActive(true);
}

}  // namespace scenes
