/*
 * Drives the offline table's panels as a player would: each test builds a panel under a canvas,
 * shows it, lets simulated time pass, clicks its buttons and then reads the widgets' public state.
 * The fixtures build on a shared UI fixture; one supplies the canvas, another adds the confetti
 * and vibration objects that the final board reaches, and a third loads whole scenes to follow the
 * final board's buttons. Time matters throughout, since the checks are placed at chosen moments of
 * an animation and clicks come after the panel has had time to open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/chat/CommonConfettiController.h"
#include "app/shell/SceneLoader.h"
#include "app/table/AvatarUI.h"
#include "app/ui/GlobalSettings.h"
#include "app/ui/VibrationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "offline/table/BasicFinalScoreBoard.h"
#include "offline/table/BasicMessageBox.h"
#include "offline/table/BasicScoreBoard.h"
#include "offline/table/BasicScoreHandler.h"
#include "offline/table/KorvelCommonPanel.h"
#include "tests/support/UiTestHelpers.h"

using namespace Korvel;
using engine::GameObject;

namespace {

// Settings are reset both before and after a test, so neither an earlier test's leftovers nor this
// test's changes can alter a result.
class BasicPanels : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GlobalSettings::ResetInstance();
        canvas = korvel::test::MakeCanvas("Table");
    }
    void TearDown() override {
        // The base teardown runs first, so anything it changes in the settings is wiped by the
        // reset that follows.
        UiFixture::TearDown();
        GlobalSettings::ResetInstance();
    }
    // Joins each row's texts in the order client, top, left, right, the same order as the
    // arguments of SetScoreinUI. Every child of Content must carry a BasicScoreHandler, because
    // the lookup is used without a null check.
    static std::vector<std::string> RowTexts(const BasicScoreBoard* board) {
        std::vector<std::string> out;
        for (engine::Transform* row : board->Content->transform()->children()) {
            auto* scores = row->gameObject()->GetComponent<BasicScoreHandler>();
            out.push_back(scores->ClientScore->text() + " " + scores->TopScore->text() + " " +
                          scores->LeftScore->text() + " " + scores->RightScore->text());
        }
        return out;
    }
    GameObject* canvas = nullptr;
};

TEST_F(BasicPanels, ScoreBoardAddsRowsAtTheEndClearsThemAndRunsItsButtonOnce) {
    BasicScoreBoard* board = BasicScoreBoard::Build(canvas->transform());
    int pressed = 0;
    // Setting the callback is also what opens the board: it is active right after this call, with
    // no separate show.
    board->ScoreBtnCallback([&] { ++pressed; });
    EXPECT_TRUE(board->gameObject()->activeSelf());
    RunFor(0.4);

    board->SetScoreinUI("16", "-", "-", "-");
    board->SetScoreinUI("0", "20", "1", "2");
    board->SetTotalScores("1", "2", "3", "4");
    // Exactly two rows are expected, which also proves that the hidden template is not itself a
    // child of Content.
    EXPECT_EQ(RowTexts(board), (std::vector<std::string>{"16 - - -", "0 20 1 2"}));
    EXPECT_FLOAT_EQ(board->m_ScrollRect->verticalNormalizedPosition(), 0);
    EXPECT_EQ(board->TotalScores[3]->text(), "4");
    EXPECT_TRUE(board->Content->transform()->GetChild(1)->gameObject()->activeSelf());
    EXPECT_FALSE(board->ScorePrefab->gameObject()->activeSelf());  // the template stays hidden

    ASSERT_TRUE(Click(board->ScoreBtn->gameObject()));
    // The second click still reaches the button but finds no action left, so the count stays at 1.
    ASSERT_TRUE(Click(board->ScoreBtn->gameObject()));
    EXPECT_EQ(pressed, 1);

    board->ClearScoreItems();
    // The rows are counted only after a frame has passed, so the clearing may finish at the end of
    // the current one.
    Step();
    EXPECT_TRUE(RowTexts(board).empty());
    board->HidePanel();
    RunFor(0.4);
    EXPECT_FALSE(board->gameObject()->activeSelf());

    // Opened again, the new action is the one that runs.
    int again = 0;
    board->ScoreBtnCallback([&] { ++again; });
    RunFor(0.4);
    ASSERT_TRUE(Click(board->ScoreBtn->gameObject()));
    EXPECT_EQ(again, 1);
    EXPECT_EQ(pressed, 1);
}

TEST_F(BasicPanels, ScoreBoardAvatarsReplaceTheSeatWordsAndTakeTheOtherSeatsNames) {
    BasicScoreBoard* board = BasicScoreBoard::Build(canvas->transform());
    board->ScoreBtnCallback({});
    // Four null avatars are valid input: the seat words still give way to the avatar holder.
    board->SetPlayerAvatars(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(board->ScorerTextzHolder->activeSelf());
    EXPECT_TRUE(board->ScorerAvatarHolder->activeSelf());

    auto label = [&](const char* text) {
        auto* t = GameObject::Create(text, canvas)->AddComponent<engine::Text>();
        t->SetText(text);
        return t;
    };
    // The names go in as client, right, top, left, unlike the score order of client, top, left,
    // right. The client's own name is not copied, so "Me" must not appear on ClientAvatar.
    board->SetPlayerNames(label("Me"), label("Rhea"), label("Tomas"), label("Lina"));
    auto name = [](const engine::Handle<AvatarUI>& avatar) { return avatar->GetAvatarText()->text(); };
    EXPECT_EQ(name(board->TopPlayerAvatar), "Tomas");
    EXPECT_EQ(name(board->RightPlayerAvatar), "Rhea");
    EXPECT_EQ(name(board->LeftPlayerAvatar), "Lina");
    EXPECT_EQ(name(board->ClientAvatar), "");
}

// Puts the confetti and vibration objects in place before building the board. Build receives
// nothing but the parent transform, so the board has to find both by itself.
class FinalBoard : public BasicPanels {
protected:
    void SetUp() override {
        BasicPanels::SetUp();
        GameObject* effects = GameObject::Create("Confetti", canvas);
        confetti = effects->AddComponent<CommonConfettiController>();
        confetti->ConfettiExplosionSphere =
            GameObject::Create("Sphere", effects)->AddComponent<engine::ParticleEmitter>();
        vibration = GameObject::Create("Vibration")->AddComponent<VibrationSystem>();
        board = BasicFinalScoreBoard::Build(canvas->transform());
        Step();
    }
    CommonConfettiController* confetti = nullptr;
    VibrationSystem* vibration = nullptr;
    BasicFinalScoreBoard* board = nullptr;
};

TEST_F(FinalBoard, AWinTurnsBothGlowsAndBringsConfettiAfterASecond) {
    board->SetTitle(1);
    EXPECT_TRUE(board->gameObject()->activeSelf());
    EXPECT_TRUE(board->winEffect->isPlaying());
    EXPECT_TRUE(board->win->activeSelf());
    EXPECT_FALSE(board->lose->activeSelf());
    EXPECT_TRUE(vibration->isBusy);
    EXPECT_FLOAT_EQ(vibration->vibrationMonitor.GetInterval(), 0.2f);

    // Brackets the one-second delay: nothing plays at 0.9 s, and the confetti is running at 0.9 +
    // 0.12 = 1.02 s.
    RunFor(0.9);
    EXPECT_FALSE(confetti->ConfettiExplosionSphere->isPlaying());
    RunFor(0.12);  // just past one second
    EXPECT_TRUE(confetti->ConfettiExplosionSphere->isPlaying());
    // Five degrees every quarter second, adding up.
    EXPECT_NEAR(board->win_glow1->localRotation(), 20.3f, 0.5f);
    // The second glow mirrors the first. At 1.02 s four quarter seconds have passed, giving 4 x 5
    // = 20 degrees, and the half-degree tolerance absorbs the start of the fifth.
    EXPECT_NEAR(board->win_glow2->localRotation(), -20.3f, 0.5f);
    RunFor(1);
    EXPECT_NEAR(board->win_glow1->localRotation(), 40.3f, 0.5f);

    // A second title does not speed the glows up.
    const float before = board->win_glow1->localRotation();
    // Half a second at the normal rate is 2 x 5 = 10 degrees. If the second call stacked new
    // tweens on the running ones, the glow would turn about 20.
    board->SetTitle(1);
    RunFor(0.5);
    EXPECT_NEAR(board->win_glow1->localRotation() - before, 10, 0.5f);

    board->gameObject()->SetActive(false);  // disabling kills the glows' tweens
    board->gameObject()->SetActive(true);
    // Read after the board is active again, so an unchanged angle one second later shows that
    // enabling it does not restart the glows.
    const float stopped = board->win_glow1->localRotation();
    RunFor(1);
    EXPECT_FLOAT_EQ(board->win_glow1->localRotation(), stopped);
}

TEST_F(FinalBoard, ALossStopsTheEffectAndTurnsOnlyTheLoseGlowSlowly) {
    board->SetTitle(0);
    EXPECT_FALSE(board->winEffect->isPlaying());
    EXPECT_TRUE(board->winEffect->gameObject()->activeSelf());
    EXPECT_TRUE(board->lose->activeSelf());
    // Two seconds give the lose glow 10 degrees, a quarter of the win glows' rate. The wait also
    // runs past the one-second mark at which a win would have started the confetti.
    RunFor(2.01);
    EXPECT_NEAR(board->lose_glow->localRotation(), 10, 0.2f);
    EXPECT_FLOAT_EQ(board->win_glow1->localRotation(), 0);
    EXPECT_FALSE(confetti->ConfettiExplosionSphere->isPlaying());
}

TEST_F(FinalBoard, ScoresShowTheClientAndLeftValuesTruncated) {
    // The 99s must show up in neither text. The negative value tells truncation from rounding
    // down: -2.9 becomes -2, not -3.
    board->SetScores(3.7f, 99, -2.9f, 99);
    EXPECT_EQ(board->ClientTeamScore->text(), "Your Team Point : 3");
    EXPECT_EQ(board->OpponentTeamScore->text(), "Opponents Point : -2");
}

// The board in a table scene over a frame scene holding the scene loader.
class FinalBoardFlow : public korvel::test::UiFixture {
protected:
    // The scenes must be registered before they are loaded, because the builders run on loading
    // and fill in loader and board. The frame scene is loaded additively beside the table, so the
    // loader outlives a table reload.
    void SetUp() override {
        UiFixture::SetUp();
        engine::SceneManager::RegisterScene("frame", [this](engine::Scene&) {
            loader = GameObject::Create("Managers")->AddComponent<SceneLoader>();
            loader->m_LobbySceneName = "lobby_scene";
        });
        engine::SceneManager::RegisterScene("lobby_scene", [](engine::Scene&) { korvel::test::MakeCanvas("Lobby"); });
        engine::SceneManager::RegisterScene("korvel_game_scene", [this](engine::Scene&) {
            // Runs on every load of the table, so after a reload board points to the new board and
            // the old pointer is gone.
            board = BasicFinalScoreBoard::Build(korvel::test::MakeCanvas("Table")->transform());
        });
        engine::SceneManager::LoadScene("frame", engine::LoadMode::Additive);
        engine::SceneManager::LoadScene("korvel_game_scene", engine::LoadMode::Additive);
        Step();
        loader->OnSceneReplace.Add([this](std::string from, std::string to) { replaced.push_back(from + ">" + to); });
    }
    SceneLoader* loader = nullptr;
    BasicFinalScoreBoard* board = nullptr;
    std::vector<std::string> replaced;
};

TEST_F(FinalBoardFlow, PlayAgainReloadsTheTableAndTheLobbyButtonLeavesAfterAWinOrALoss) {
    board->SetTitle(0);
    RunFor(0.2);
    ASSERT_TRUE(Click(board->PlayAgainBtn->gameObject()));
    // Waits for the replacement to be reported, up to a limit, instead of assuming how long a
    // scene change takes.
    ASSERT_TRUE(RunUntil([&] { return replaced.size() == 1; }, 10));
    EXPECT_EQ(replaced[0], "korvel_game_scene>korvel_game_scene");

    board->SetTitle(1);  // the reloaded table's board
    RunFor(0.2);
    ASSERT_TRUE(Click(board->LobbyButton->gameObject()));
    // The win effect has to stop with the click itself, before the scene is replaced.
    EXPECT_FALSE(board->winEffect->isPlaying());
    ASSERT_TRUE(RunUntil([&] { return replaced.size() == 2; }, 10));
    EXPECT_EQ(replaced[1], "korvel_game_scene>lobby_scene");
}

TEST_F(BasicPanels, MessageBoxOpensUpThenAcrossAndFadesItsTextIn) {
    BasicMessageBox* box = BasicMessageBox::Build(canvas->transform());
    box->SetMessage("Hello");
    // An empty message is ignored and leaves the earlier text in place.
    box->SetMessage("");
    EXPECT_EQ(box->Message->text(), "Hello");
    box->HideMessage();  // nothing shown yet: nothing to do
    EXPECT_FALSE(box->gameObject()->activeSelf());

    box->ShowMessage();
    EXPECT_TRUE(box->gameObject()->activeSelf());
    // The opening runs in stages. At 0.12 s the height is still growing while the width is held at
    // 0.2; at 0.32 s the height is full and the text still invisible; by 0.72 s width and text are
    // both complete.
    RunFor(0.12);
    EXPECT_NEAR(box->transform()->localScale().x, 0.2f, 0.001f);
    EXPECT_GT(box->transform()->localScale().y, 0.3f);
    EXPECT_LT(box->transform()->localScale().y, 1);
    RunFor(0.2);
    EXPECT_FLOAT_EQ(box->transform()->localScale().y, 1);
    EXPECT_FLOAT_EQ(box->Message->color().a, 0);
    RunFor(0.4);
    EXPECT_FLOAT_EQ(box->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(box->Message->color().a, 1);
    EXPECT_TRUE(box->MySequence.IsActive());  // kept to be played backwards

    // Closing plays the opening in reverse, so the text is already fading at 0.3 s, and by 0.8 s
    // the box is inactive and its sequence released.
    box->HideMessage();
    RunFor(0.3);
    EXPECT_LT(box->Message->color().a, 1);
    RunFor(0.5);
    EXPECT_FALSE(box->gameObject()->activeSelf());
    EXPECT_FALSE(box->MySequence.IsActive());
}

TEST_F(BasicPanels, MessageBoxHiddenWhileOpeningFinishesTheOpeningFirst) {
    BasicMessageBox* box = BasicMessageBox::Build(canvas->transform());
    box->SetMessage("Wait");
    box->ShowMessage();
    RunFor(0.1);
    box->HideMessage();
    // Hiding came at 0.1 s, so this is 0.6 s, just before the end. Had the box turned back at
    // once, it would have closed long before now.
    RunFor(0.5);  // the opening ends at 0.65 s
    EXPECT_TRUE(box->gameObject()->activeSelf());
    EXPECT_GT(box->transform()->localScale().x, 0.2f);
    ASSERT_TRUE(RunUntil([&] { return box->Message->color().a == 1; }, 1));
    ASSERT_TRUE(RunUntil([&] { return !box->gameObject()->activeSelf(); }, 2));
    EXPECT_FALSE(box->MySequence.IsActive());

    box->ShowMessage();  // opens again from the start
    RunFor(0.7);
    EXPECT_FLOAT_EQ(box->transform()->localScale().x, 1);
}

// Names match by exact case, so "ok", "Double" and the empty string show nothing. One panel serves
// all the cases, so buttons left from the previous case must disappear too.
TEST_F(BasicPanels, ChallengePromptShowsOnlyTheExactlyNamedButtons) {
    KorvelCommonPanel* panel = KorvelCommonPanel::Build(canvas->transform());
    struct Case {
        std::vector<std::string> names;
        std::vector<bool> shown;  // double, show, redouble, set, single, ok, cancel
    };
    const Case cases[] = {
        {{"OK", "ok"}, {false, false, false, false, false, true, false}},
        {{"DOUBLE", "", "CANCEL", "Double"}, {true, false, false, false, false, false, true}},
        {{"SHOW", "REDOUBLE", "SET", "SINGLE"}, {false, true, true, true, true, false, false}},
        {{}, {false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.empty() ? "none" : c.names[0]);
        int continued = 0;
        panel->HidePanel([&] { ++continued; });
        panel->Showpanel("DOUBLE ?", "Lina bid 20", c.names, [&] { ++continued; });
        // Both continuations have run without any time passing, even for the first HidePanel,
        // which comes before the panel was ever shown.
        EXPECT_EQ(continued, 2);
        // The order must follow the columns of Case::shown, since the two are compared by index.
        const engine::Handle<engine::Button>* buttons[] = {&panel->DoubleBtn, &panel->ShowBtn,   &panel->RedoubleBtn,
                                                           &panel->SetBtn,    &panel->SingleBtn, &panel->OkBtn,
                                                           &panel->CloseBtn};
        for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ((*buttons[i])->gameObject()->activeSelf(), c.shown[i]) << i;
    }
    EXPECT_EQ(panel->Title->text(), "DOUBLE ?");
    EXPECT_EQ(panel->Message->text(), "Lina bid 20");
}

TEST_F(BasicPanels, ChallengePromptListenerIsTheOnlyActionOfOkAndCancel) {
    KorvelCommonPanel* panel = KorvelCommonPanel::Build(canvas->transform());
    int old = 0, now = 0;
    panel->OkBtn->onClick.AddListener([&] { ++old; });
    // Replaces the listener already on OK, so old stays at 0. DOUBLE is shown and clicked as well
    // but is not wired to this action, which leaves two calls: one from OK and one from CANCEL.
    panel->AddListenerToBtns([&] { ++now; });
    panel->Showpanel("", "", {"OK", "CANCEL", "DOUBLE"}, {});
    Step();
    ASSERT_TRUE(Click(panel->OkBtn->gameObject()));
    ASSERT_TRUE(Click(panel->CloseBtn->gameObject()));
    ASSERT_TRUE(Click(panel->DoubleBtn->gameObject()));
    EXPECT_EQ(old, 0);
    EXPECT_EQ(now, 2);
}

}  // namespace
