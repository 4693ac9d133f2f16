#include "lobby/LobbyController.h"

#include <string>

#include "ads/networks/WatchAdsController.h"
#include "app/shell/SceneLoader.h"
#include "app/ui/ToastNotification.h"
#include "app/util/Utils.h"
#include "engine/core/Bind.h"
#include "engine/storage/Log.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "gameserver/room/RoomJoin.h"
#include "sdk/session/UserManager.h"
#include "telemetry/stats/CounterRow.h"

namespace LOBBY {

namespace {

constexpr const char* kNoInternet = "No Internet Connection !!!\nTry Again";

void Toast(const std::string& text, float duration = -1, std::function<void()> arrived = {}) {
    Korvel::ToastNotification* toast = Korvel::ToastNotification::instance.get();
    if (toast) {
        toast->Show(text, true, duration, std::move(arrived));
    } else {
        engine::Debug::LogWarning("LobbyController: no toast for \"" + text + "\"");
        if (arrived) arrived();
    }
}

RoomJoin* Chooser() {
    RoomJoin* join = RoomJoin::instance.get();
    if (!join) engine::Debug::LogWarning("LobbyController: no room chooser in the scene");
    return join;
}

}  // namespace

LobbyController::LobbyController() : m_UserManager(QZ::UserManager::SharedController()) {}

void LobbyController::Awake() {
    if (!instance.Claim(this)) return;
    StandaloneFeatures::WatchAdsController::lobbyRewardSink = engine::Bind(this, &LobbyController::SetWatchAdsReward);
}

void LobbyController::OnEnable() {
    // A reconnection state left by an online table must not drop the next table's messages.
    KorvelGameRoom::reconnectionFlag = false;
}

void LobbyController::OnDestroy() {
    if (instance.get() != this) return;
    StandaloneFeatures::WatchAdsController::lobbyRewardSink = nullptr;
    instance.Release(this);
}

void LobbyController::SetWatchAdsReward(std::int64_t coinCount) {
    if (coinCount > 0 && m_WatchCoinText) m_WatchCoinText->SetText(std::to_string(coinCount));
}

void LobbyController::ConnectToPrivateTable(const char* button) {
    Toast("Connecting !!!", 0.5f, engine::Bind(this, &LobbyController::LoadMultiPlayerGameInPrivateTable));
    QZ::Count({.counter = "button", .count = 1, .kingdom = button, .classs = RoomJoin::RoomCode});
}

void LobbyController::CreateMPRoom() {
    RoomJoin* join = Chooser();
    if (!join) return;
    join->OnShareRoomCode(engine::Bind(this, &LobbyController::ConnectToPrivateTable, "create_table"),
                          [] { Toast(kNoInternet); });
}

void LobbyController::JoinMPRoom() {
    if (!Korvel::Utils::HasInternetConnection()) {
        Toast(kNoInternet);
        return;
    }
    if (!m_UserManager.IsOnlineLoggedIn()) {
        Toast("Wait for login !!!");
        return;
    }
    RoomJoin* join = Chooser();
    if (!join) return;
    join->JoinRoom(engine::Bind(this, &LobbyController::ConnectToPrivateTable, "join_table"),
                   [] { Toast("Invalid Room Code !!!\nTry Again"); });
}

void LobbyController::LoadMultiPlayerGameInPrivateTable() {
    Korvel::SceneLoader::CurrentGameMode = Korvel::GameMode::MULTIPLAYERPRIVATETABLE;
    QZ::Count({.counter = "button", .count = 2, .kingdom = "play_lobby", .classs = "MULTIPLAYERPRIVATETABLE"});
    if (Korvel::SceneLoader* loader = Korvel::SceneLoader::instance.get())
        loader->LoadGameScene("korvel_game_scene_mp", engine::ScreenOrientation::Portrait);
}

}  // namespace LOBBY
