/*
 * Sets up and tears down the process-wide state an online table test needs, and holds pointers
 * into the table it builds. SetUp only registers scenes; Open loads the boot scene, then asks the
 * scene loader for the table, and BuildTable runs inside that load and fills the pointers. Before
 * Open they are null. JoinRoom then puts a recording socket on the shared session for tests that
 * look at outgoing messages. TearDown undoes these changes, because the session, the scene
 * registry and the static room fields outlive a single test.
 */
#pragma once
// The real boot scene, then an online table of the test's own loaded through the scene loader: the seating root
// and match state with four seats and their pools, the card builder, and the HUD, score corner and emote panel
// as the scene builds them. What the table sends goes to a recording socket on the real session.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/BackButtonPressHandler.h"
#include "app/shell/SceneLoader.h"
#include "app/table/AvatarLoader.h"
#include "app/table/KVFinalScoreBoard.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "gameserver/room/Korvel_MG.h"
#include "online/cards/KVCardBuilderMP.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/match/GameManagerMP.h"
#include "online/match/KVGameMP.h"
#include "online/seats/KVPlayerMP.h"
#include "online/ui/KVGameScoreKeeperMP.h"
#include "online/ui/KVUIManagerMP.h"
#include "scenes/OnlineTableHud.h"
#include "scenes/Scenes.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/UiTestHelpers.h"

namespace korvel::test {

/// Keeps what the session sends: each client message's kind and its JSON.
struct RecordingSocket : mg::MGSocket {
    struct Sent {
        std::string type;
        platform::json::Tree json;
    };
    std::vector<Sent> sent;
    // The JSON is made at the moment of sending, so the record keeps what the message held then.
    // Nothing is answered: a test that needs a server reply has to bring it about itself.
    void SendMessage(const mg::common::ClientMessage& m) override { sent.push_back({m.type, m.ToJson()}); }
    void disconnect() override { closed = true; }
    /// The values of `key` in the messages of `type`, in order.
    std::vector<std::string> Values(const std::string& type, const std::string& key) const {
        // Messages of the right type that lack the key are skipped, so the result can be shorter
        // than the number of messages sent.
        std::vector<std::string> out;
        for (const auto& s : sent)
            if (s.type == type && s.json.contains(key)) out.push_back(s.json[key].get<std::string>());
        return out;
    }
    bool closed = false;
};

/// A room choice of quick play ("default") or a private code, at a stake.
inline RoomJoinInfoStruct Room(const std::string& code, std::int64_t stake) {
    RoomJoinInfoStruct room;
    room.roomCode = code;
    room.betAmt = stake;
    room.roomJoinSpec = "3";
    return room;
}

class OnlineHudFixture : public UiFixture {
protected:
    static constexpr const char* kTable = "korvel_game_scene_mp";

    void SetUp() override {
        UiFixture::SetUp();
        stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
        KorvelGameRoom::isPrivateTable = false;
        KorvelGameRoom::roomInstanceID = "inst-7";
        Korvel::BackButtonPressHandler::CustomAction = nullptr;
        Korvel_MG::GetGameHandler().SetRoomJoinInfo(Room("default", 500));
        // The full set is registered first for the boot scene, then two entries are replaced: the
        // lobby by a bare canvas and the table by BuildTable. The replacements must come after
        // this call.
        scenes::RegisterAllScenes();
        engine::SceneManager::UnregisterScene("lobby_scene");
        engine::SceneManager::UnregisterScene(kTable);
        engine::SceneManager::RegisterScene("lobby_scene", [](engine::Scene&) { MakeCanvas("lobby_scene_root"); });
        // The builder captures this fixture, so TearDown has to unregister the scene before the
        // fixture is destroyed.
        engine::SceneManager::RegisterScene(kTable, [this](engine::Scene&) { BuildTable(); });
    }
    void TearDown() override {
        mg::MiniGame& session = Korvel_MG::Get();
        session.currentGameRoomContext.reset();
        session.mgSocket.reset();
        KorvelGameRoom::roomInstanceID.clear();
        Korvel_MG::GetGameHandler().SetRoomJoinInfo({});
        engine::SceneManager::UnregisterScene("lobby_scene");
        engine::SceneManager::UnregisterScene(kTable);
        Korvel::BackButtonPressHandler::CustomAction = nullptr;
        UiFixture::TearDown();
        // Dropped after the base teardown, so the controller that `stats` points to still exists
        // while that runs.
        QZ::StatsController::clearInstance();
    }

    /// Boot, then the table through the scene loader, with `services` made before the boot scene starts.
    void Open(const std::function<void()>& services = {}) {
        if (services) services();
        // A failed ASSERT returns from Open alone; the calling test goes on to its next statement.
        ASSERT_NE(engine::SceneManager::LoadScene(scenes::kBootScene), nullptr);
        ASSERT_TRUE(Idle());
        Korvel::SceneLoader::instance->LoadGameScene(kTable);
        ASSERT_TRUE(Idle());
        // Only BuildTable sets `hud`, so a non-null value shows that the table's builder ran.
        ASSERT_TRUE(hud) << "the table scene did not load";
    }
    bool Idle() {
        // One frame passes before the first poll, so that a load just asked for can get under way.
        // The poll reads the loader's instance, so the boot scene must already have been loaded.
        Step();
        return RunUntil([] { return !Korvel::SceneLoader::instance->IsReplacing(); }, 20);
    }
    static bool Loaded(const std::string& name) {
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
            if (engine::SceneManager::GetSceneAt(i)->name() == name) return true;
        return false;
    }
    std::shared_ptr<RecordingSocket> JoinRoom() {
        // The session and the caller share this socket, so a test can read `sent` directly, and
        // may also drop the returned pointer while the session keeps the socket alive.
        auto socket = std::make_shared<RecordingSocket>();
        mg::MiniGame& session = Korvel_MG::Get();
        session.mgSocket = socket;
        session.currentGameRoomContext = std::make_shared<mg::sdk::GameRoomContext>(session, "room1", nullptr);
        return socket;
    }
    int RowCount(const std::string& prefix) const {
        int n = 0;
        // Searching backwards from position 0 can match only at the start of the row, which makes
        // this a prefix test; each match adds 1.
        for (const auto& row : stats->GetRecordedRows()) n += row.rfind(prefix, 0) == 0;
        return n;
    }
    bool HasRow(const std::string& prefix) const { return RowCount(prefix) > 0; }
    /// Face-down views of `count` cards in a seat's revealed row.
    void DealFaceDown(KorvelMP::KVPlayerMP* seat, int count) {
        for (int i = 0; i < count; ++i) {
            // Numbers run up from 7, all hearts: a count of 3 gives 7, 8 and 9. The views are
            // appended, so indexes into the row match `i` only when it was empty before.
            auto* view =
                builder->BuildCard(KorvelMP::KVCardMP(7 + i, Korvel::KVCardType::HEART), seat->cardPool->transform());
            view->Flip(0, {}, false);
            seat->cardPool->RevealedCards.push_back(view);
        }
    }

    // These are plain pointers to components of the loaded table, set by BuildTable and not owned
    // here. They must not be used once the scene is gone.
    QZ::StatsController* stats = nullptr;
    KorvelMP::GameManagerMP* manager = nullptr;
    KorvelMP::KVGameMP* game = nullptr;
    KorvelMP::KVCardBuilderMP* builder = nullptr;
    std::array<KorvelMP::KVPlayerMP*, 4> seats{};
    scenes::OnlineTableHud parts;
    KorvelMP::KVUIManagerMP* hud = nullptr;
    KorvelMP::KVGameScoreKeeperMP* keeper = nullptr;

private:
    void BuildTable() {
        engine::GameObject* table = MakeCanvas("TableMP", 0);
        engine::GameObject* overlay = MakeCanvas("OverlayMP", 10);
        engine::GameObject* root = engine::GameObject::Create("GameMP", table);
        // The root stays inactive while its components are added and wired, so that the manager
        // and the game become active with their references in place. It is switched on at the very
        // end; a new reference belongs before that.
        root->SetActive(false);
        manager = root->AddComponent<KorvelMP::GameManagerMP>();
        game = root->AddComponent<KorvelMP::KVGameMP>();
        builder = engine::GameObject::Create("CardBuilder", table)->AddComponent<KorvelMP::KVCardBuilderMP>();
        manager->game = game;
        game->kvCardBuilderMp = builder;
        game->eyeTrumpObj = engine::GameObject::Create("Eye", table);
        game->TrumpSuitPos = engine::GameObject::Create("TrumpSuitPos", table);
        std::array<engine::GameObject*, 4> anchors{};
        const char* names[] = {"Me", "Right Player", "Partner", "Left Player"};
        for (int i = 0; i < 4; ++i) {
            // The same index runs through the anchors, the game's players, `seats`, the names and
            // the pids: seat 2 is "Partner" with "pid-2". Tests rely on this match.
            anchors[i] = engine::GameObject::Create("Seat" + std::to_string(i), table);
            Korvel::AvatarLoader::Build(anchors[i], 160);
            auto* seat = anchors[i]->AddComponent<KorvelMP::KVPlayerMP>();
            seat->indexInPlayerPool = i;
            seat->username = names[i];
            seat->myPid = "pid-" + std::to_string(i);
            seat->game = game;
            seat->cardPool = engine::GameObject::Create("Pool", anchors[i])->AddComponent<KorvelMP::KVCardPoolMP>();
            game->players.push_back(seat);
            seats[i] = seat;
        }
        // The HUD is built from the anchors, so the seats come first. Its parts are then handed to
        // the game and the manager, which both refer to the same score keeper.
        parts = scenes::BuildOnlineTableHud(table, overlay, anchors);
        hud = parts.hud;
        keeper = parts.scoreKeeper;
        game->kvuiManagerMp = hud;
        game->kvGameScoreKeeperMp = keeper;
        manager->_kvGameScoreKeeperMp = keeper;
        manager->finalScoreBoard = parts.finalScoreBoard;
        manager->finalScoreMp = parts.finalScoreMp;
        root->SetActive(true);
    }
};

}  // namespace korvel::test
