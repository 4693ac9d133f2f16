/*
 * Covers the end-of-match board: its timed entrance, the texts and pictures per game mode, the
 * coin panel, and what the Play Again and Lobby buttons do offline and in an online room. The
 * fixture loads a frame scene with the scene loader and popup, then a table scene with the board,
 * so button presses run through real scene replacement. Tests show a score, run the clock until
 * the buttons have arrived, click, and then read the recorded socket messages, scene changes and
 * statistics rows. Game mode, room id and online session are static state shared with the board,
 * so they are reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/chat/CommonConfettiController.h"
#include "app/shell/SceneLoader.h"
#include "app/table/KVFinalScoreBoard.h"
#include "app/table/KorvelTeamScoreView.h"
#include "app/ui/CommonPopup.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "gameserver/room/Korvel_MG.h"
#include "lobby/economy/EconomyController.h"
#include "lobby/profile/LastFiveMatchData.h"
#include "platform/json/Json.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/UiTestHelpers.h"

using namespace Korvel;
using engine::SceneManager;

namespace {

// Stands in for the network connection. It keeps only each message's type, in sending order, which
// is enough to check how a room is left.
struct RecordingSocket : mg::MGSocket {
    std::vector<std::string> sent;
    bool closed = false;
    void SendMessage(const mg::common::ClientMessage& m) override { sent.push_back(m.type); }
    void disconnect() override { closed = true; }
};

// A frame scene with the scene loader, and a table scene holding the board.
class FinalBoard : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        SceneLoader::CurrentGameMode = GameMode::CLASSIC;
        KorvelGameRoom::isPrivateTable = false;
        // The scene callbacks run when the scene is loaded, so loader, popup and board stay null
        // until the LoadScene calls below.
        SceneManager::RegisterScene("frame", [this](engine::Scene&) {
            loader = engine::GameObject::Create("Managers")->AddComponent<SceneLoader>();
            loader->m_LobbySceneName = "lobby_scene";
            engine::GameObject* popupCanvas = korvel::test::MakeCanvas("Popups", 50);
            popup = popupCanvas->AddComponent<CommonPopup>();
            popup->m_Title = korvel::test::MakeRect("Title", popupCanvas, {0, 0, 10, 10})->AddComponent<engine::Text>();
        });
        SceneManager::RegisterScene("lobby_scene", [](engine::Scene&) { korvel::test::MakeCanvas("Lobby"); });
        SceneManager::RegisterScene("korvel_game_scene", [this](engine::Scene&) {
            board = KVFinalScoreBoard::Build(korvel::test::MakeCanvas("Table")->transform());
        });
        // Both loads are additive so the frame scene, and the loader in it, stays alive beside the
        // table.
        SceneManager::LoadScene("frame", engine::LoadMode::Additive);
        SceneManager::LoadScene("korvel_game_scene", engine::LoadMode::Additive);
        Step();
        // The handler can be added only now because loader is created by the frame scene's
        // callback. Each replacement is stored as "from>to".
        loader->OnSceneReplace.Add([this](std::string from, std::string to) { replaced.push_back(from + ">" + to); });
    }
    // The session, mode and room id outlive the fixture, so anything left here would make the next
    // test start online or in the wrong mode. The shared stats controller is cleared last, after
    // the base fixture has torn down.
    void TearDown() override {
        mg::MiniGame& session = Korvel_MG::Get();
        session.currentGameRoomContext.reset();
        session.mgSocket.reset();
        SceneLoader::CurrentGameMode = GameMode::CLASSIC;
        KorvelGameRoom::roomInstanceID.clear();
        UiFixture::TearDown();
        QZ::StatsController::clearInstance();
    }
    // The session and the caller share ownership of the socket, so a test can still read what was
    // sent after the board has dropped the session's connection.
    std::shared_ptr<RecordingSocket> JoinOnlineRoom() {
        auto socket = std::make_shared<RecordingSocket>();
        mg::MiniGame& session = Korvel_MG::Get();
        session.mgSocket = socket;
        session.currentGameRoomContext = std::make_shared<mg::sdk::GameRoomContext>(session, "room1", nullptr);
        return socket;
    }
    // Supplies a table of stakes with "B", 500 coins, as the selected key. A wallet of 1000 covers
    // that stake, while 100 would cover only "A".
    LOBBY::EconomyController* Wallet(long long coins) {
        auto* wallet = engine::GameObject::Create("Economy")->AddComponent<LOBBY::EconomyController>();
        wallet->SetEconomyData("B", platform::json::Tree::parse(R"({"A":100,"B":500,"C":1000})"), true, coins);
        return wallet;
    }
    engine::Vector2 At(engine::Transform* t) const { return t->anchoredPosition(); }

    SceneLoader* loader = nullptr;
    CommonPopup* popup = nullptr;
    KVFinalScoreBoard* board = nullptr;
    std::vector<std::string> replaced;
};

TEST_F(FinalBoard, LostClassicMatchPlaysItsSequenceAndBringsTheButtonsAfterFiveSeconds) {
    // The first argument tells whether the player's team won (0 here), followed by that team's
    // points and then the opponents'.
    board->ShowFinalScore(0, -6, 6);
    EXPECT_TRUE(board->gameObject()->activeSelf());
    // At 1.4 s nothing has moved yet: the background is still transparent and the score view waits
    // at its start position.
    RunFor(1.4);
    EXPECT_FLOAT_EQ(board->BG->alpha(), 0);
    EXPECT_EQ(At(board->ClientTeamSV->transform()).x, board->ClientScoreViewStartPos.x);
    RunFor(3.5);  // 4.9 s
    EXPECT_FLOAT_EQ(board->BG->alpha(), 1);
    EXPECT_EQ(At(board->ClientTeamSV->transform()).x, board->ClientScoreViewEndPos.x);
    EXPECT_EQ(At(board->OpponentTeamSV->transform()).x, board->OpponentScoreViewEndPos.x);
    // At 4.9 s the score views have arrived but both buttons are still parked; the last 0.5 s, up
    // to 5.4 s, brings them in. This is why other tests wait 5.5 s before they click.
    EXPECT_EQ(At(board->PlayAgainBtn.get()).y, board->PlayAgainButtonStartPos.y);
    EXPECT_EQ(At(board->LobbyButton.get()).y, board->LobbyButtonStartPos.y);
    EXPECT_EQ(board->Status->text(), "OPPONENTS WIN");
    EXPECT_EQ(board->Game_Mode->text(), "K O R V E L   C L A S S I C");
    EXPECT_EQ(board->ClientTeamScore->text(), "Your Team Point : -6");
    EXPECT_EQ(board->OpponentTeamScore->text(), "Opponents Point : 6");
    EXPECT_NEAR(board->Winner->localScale().x, 0.9f, 0.001f);
    EXPECT_NEAR(board->opponentWinIndicator->localScale().x, 1, 0.001f);
    EXPECT_FLOAT_EQ(board->clientWinIndicator->localScale().x, 0);
    EXPECT_FALSE(board->confetti->isPlaying());
    EXPECT_FALSE(board->winEffect->isPlaying());
    // The marker's colour follows the sign of the points: -6 hides the red one, +6 shows it.
    EXPECT_FALSE(board->ClientTeamSV->TeamRedPoint->activeSelf());
    EXPECT_TRUE(board->OpponentTeamSV->TeamRedPoint->activeSelf());
    RunFor(0.5);
    EXPECT_EQ(At(board->PlayAgainBtn.get()).y, board->PlayAgainButtonEndPos.y);
    EXPECT_EQ(At(board->LobbyButton.get()).y, board->LobbyButtonEndPos.y);
    EXPECT_FALSE(board->CoinPanel->activeSelf());
}

TEST_F(FinalBoard, AWonMatchBurstsTheTablesSharedConfettiAsTheWinnersLineGrows) {
    auto* celebrations = engine::GameObject::Create("Celebrations")->AddComponent<CommonConfettiController>();
    celebrations->ConfettiExplosionSphere =
        engine::GameObject::Create("Sphere", celebrations->gameObject())->AddComponent<engine::ParticleEmitter>();
    // The sphere starts switched off, so its becoming active is the sign that the shared burst was
    // triggered.
    celebrations->ConfettiExplosionSphere->gameObject()->SetActive(false);
    board->ShowFinalScore(1, 6, -2);
    RunFor(2.55);
    EXPECT_FALSE(celebrations->ConfettiExplosionSphere->gameObject()->activeSelf());
    // RunUntil stops as soon as the burst starts, which lets the next check catch the winner's
    // line in mid-growth, below its final scale of 0.9.
    ASSERT_TRUE(RunUntil([&] { return celebrations->ConfettiExplosionSphere->gameObject()->activeSelf(); }, 2))
        << "the shared burst plays";
    EXPECT_LT(board->Winner->localScale().x, 0.9f) << "the burst starts with the winner's line";
    // When the shared controller exists it takes over the celebration, so the board's own confetti
    // must stay still or the two would play together.
    EXPECT_FALSE(board->confetti->isPlaying()) << "not the board's own";
}

TEST_F(FinalBoard, ModeTitleAndPictureByMode) {
    struct Case {
        GameMode mode;
        const char* title;
        // Index into ModeSprites of the picture the mode should show.
        int picture;
    };
    const Case cases[] = {
        {GameMode::MINI, "K O R V E L   M I N I", 2},
        {GameMode::PLUS, "K O R V E L   P L U S", 1},
        {GameMode::LUCKY_ROUND, "K O R V E L   L U C K Y   R O U N D", 3},
        {GameMode::MULTIPLAYERPRIVATETABLE, "K O R V E L  M U L T I P L A Y E R", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        SceneLoader::CurrentGameMode = c.mode;
        board->SetModeText();
        EXPECT_EQ(board->Game_Mode->text(), c.title);
        EXPECT_EQ(board->ModeImages[0]->sprite, board->ModeSprites[static_cast<std::size_t>(c.picture)]);
    }
    // Lucky Round wants index 3, which no longer exists with two sprites left. The picture
    // therefore stays at index 0, set by the last case of the loop.
    board->ModeSprites.resize(2);  // too few pictures: the title changes, the picture stays
    SceneLoader::CurrentGameMode = GameMode::LUCKY_ROUND;
    board->SetModeText();
    EXPECT_EQ(board->ModeImages[0]->sprite, board->ModeSprites[0]);
}

TEST_F(FinalBoard, WinAtAStakeTableShowsTheCoinsButNotAtAPrivateTable) {
    Wallet(1000);
    SceneLoader::CurrentGameMode = GameMode::MULTIPLAYER;
    board->ShowFinalScore(1, 6, 2);
    RunFor(5.5);
    EXPECT_EQ(board->Status->text(), "YOU WIN");
    EXPECT_TRUE(board->winEffect->isPlaying());
    EXPECT_NEAR(board->clientWinIndicator->localScale().x, 1, 0.001f);
    EXPECT_TRUE(board->CoinPanel->activeSelf());
    EXPECT_EQ(board->CoinWon->text(), "1000");

    SceneLoader::CurrentGameMode = GameMode::MULTIPLAYERPRIVATETABLE;
    // The same board is shown again, so the coin panel left open by the stake-table win must be
    // hidden actively, not just left alone.
    board->ShowFinalScore(0, 2, 6);
    RunFor(5.5);
    EXPECT_FALSE(board->CoinPanel->activeSelf());
}

TEST_F(FinalBoard, PlayAgainOfflineReloadsTheTableWithoutRecordingAStart) {
    // The match history is compared before and after, since an offline replay must not add a new
    // entry to it.
    const std::string lastFive = Profile::LastFiveMatchData::Get().GetLastFiveMatch();
    board->ShowFinalScore(1, 6, 0);
    RunFor(5.5);
    ASSERT_TRUE(Click(board->PlayAgainBtn->gameObject()));
    // Scene replacement takes several frames, so the test waits for the loader's event, for up to
    // 20 s. The table is replaced by a fresh copy of itself.
    ASSERT_TRUE(RunUntil([&] { return !replaced.empty(); }, 20));
    EXPECT_EQ(replaced, std::vector<std::string>{"korvel_game_scene>korvel_game_scene"});
    EXPECT_EQ(Profile::LastFiveMatchData::Get().GetLastFiveMatch(), lastFive);
}

TEST_F(FinalBoard, PlayAgainOnlineWithTooFewCoinsLeavesTheRoomAndOffersTheLobby) {
    // 100 coins is less than the 500 of the selected stake, so the rematch has to be refused.
    Wallet(100);
    SceneLoader::CurrentGameMode = GameMode::MULTIPLAYER;
    auto socket = JoinOnlineRoom();
    const std::string lastFive = Profile::LastFiveMatchData::Get().GetLastFiveMatch();
    board->ShowFinalScore(0, -6, 6);
    RunFor(5.5);
    ASSERT_TRUE(Click(board->PlayAgainBtn->gameObject()));
    // The order counts: the room is left first and the rematch rejected after it. Both messages
    // must go out before the socket is closed, and all of it happens within the click.
    EXPECT_EQ(socket->sent, (std::vector<std::string>{"CLeaveRoomMg", "CRejectRematch"}));
    EXPECT_TRUE(socket->closed);
    EXPECT_EQ(Korvel_MG::Get().currentGameRoomContext, nullptr);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(popup->m_Title->text(), "Not Enough Coins");
    // The extra three seconds would expose a scene change that starts late; the player must stay
    // on the board with the popup.
    RunFor(3);
    EXPECT_TRUE(replaced.empty());
    EXPECT_EQ(Profile::LastFiveMatchData::Get().GetLastFiveMatch(), lastFive);
}

TEST_F(FinalBoard, LobbyButtonLeavesTheOnlineRoomAndLoadsTheLobby) {
    // The shared controller must exist before the click so that the rows written by the button can
    // be read back from it.
    auto* stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
    KorvelGameRoom::roomInstanceID = "inst9";
    auto socket = JoinOnlineRoom();
    board->ShowFinalScore(0, -6, 6);
    RunFor(5.5);
    ASSERT_TRUE(Click(board->LobbyButton->gameObject()));
    EXPECT_TRUE(socket->closed);
    std::vector<std::string> rows;
    for (const auto& row : stats->GetRecordedRows())
        if (row.rfind("debug,", 0) != 0) rows.push_back(row);
    ASSERT_EQ(rows.size(), 2u);
    // Leaving the room is recorded before the button press. Both rows carry the instance id, so it
    // must still be set when the second one is written.
    EXPECT_EQ(rows[0].rfind("user_room_leave,1,online,multiplayer,classic,,inst9", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("button,1,lobby,multiplayer,", 0), 0u) << rows[1];
    EXPECT_NE(rows[1].find("inst9"), std::string::npos);
    ASSERT_TRUE(RunUntil([&] { return !replaced.empty(); }, 20));
    EXPECT_EQ(replaced, std::vector<std::string>{"korvel_game_scene>lobby_scene"});
}

}  // namespace
