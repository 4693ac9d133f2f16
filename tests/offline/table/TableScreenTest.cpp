// The offline table's screen on the real scene: the panels' buttons clicked through the event system, timers on
// the fake clock, and the seats' answers read back from the deal engine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/BackButtonPressHandler.h"
#include "app/shell/ConfirmationPanel.h"
#include "app/shell/SceneLoader.h"
#include "app/table/AvatarLoader.h"
#include "app/table/AvatarUI.h"
#include "app/table/DoubleRedoubleShield.h"
#include "app/table/KVFinalScoreBoard.h"
#include "app/table/KorvelDRSS.h"
#include "app/table/KorvelMarriageIcons.h"
#include "app/table/KorvelNewCommonPanel.h"
#include "app/table/KorvelTeamScoreView.h"
#include "app/util/GameRandom.h"
#include "cardgame/kit/CardPool.h"
#include "cardgame/kit/CardVisual.h"
#include "cardgame/kit/Round.h"
#include "cardgame/rules/KorvelPlayerPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ObjectPath.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/profile/LastFiveMatchData.h"
#include "offline/IOfflineServices.h"
#include "offline/KorvelGame.h"
#include "offline/KorvelPlayer.h"
#include "offline/table/KorvelUIManager.h"
#include "offline/table/ShuffleAnimation.h"
#include "scenes/BootScene.h"
#include "scenes/OfflineTableScene.h"
#include "scenes/Scenes.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/UiTestHelpers.h"

namespace {

using Korvel::KorvelUIManager;

// Opens the offline table either straight from its scene builder or through the boot scene, then
// acts on it by object path and reads the state back from the deal engine behind ui. Open or
// OpenThroughTheAppFrame has to run before any helper that uses ui. The windows read by Asked and
// Answer need the second way, since they come with the app frame.
class TableScreen : public korvel::test::UiFixture {
protected:
    void TearDown() override {
        // These are statics and outlive the scene, so a revealed trump or a live-match hook left
        // by one test would otherwise reach the next one.
        Korvel::KorvelPlayerPool::isShowingLiveMatch = nullptr;
        ZUNDRA_KIT::Round::isRevealTrump = false;
        ZUNDRA_KIT::Round::trumpCardType = ZUNDRA_KIT::CardType::NONE;
        UiFixture::TearDown();
    }
    void Open(Korvel::GameMode mode) {
        // The mode is a static that the table takes its title and rules card from, so it is set
        // before the scene is built.
        Korvel::OfflineSession::CurrentGameMode = mode;
        scenes::BuildOfflineTableScene(*engine::SceneManager::GetActiveScene());
        Step();
        ui = engine::GameObject::FindWithTag(KorvelUIManager::kTag)->GetComponent<KorvelUIManager>();
        ASSERT_NE(ui, nullptr);
    }
    /// The mini table with its rules card put away without starting the match: no deal runs.
    void Idle() {
        Open(Korvel::GameMode::MINI);
        // The action goes first, because closing the card is what lets the match start. With these
        // two lines swapped a deal could begin under a test that expects a still table.
        ui->PostRulesAction = nullptr;
        ui->HideMiniRules();
        RunFor(0.4);
    }
    /// The table loaded by the app frame of the real boot scene, as the game does.
    void OpenThroughTheAppFrame(Korvel::GameMode mode) {
        scenes::RegisterAllScenes();
        // Leaving the table asks for the lobby. With that scene unregistered the request ends as a
        // log line, which the exit test looks for, and no lobby gets built.
        engine::SceneManager::UnregisterScene("lobby_scene");
        ASSERT_NE(engine::SceneManager::LoadScene(scenes::kBootScene), nullptr);
        Step();
        // The additive load below starts only after the boot scene's own replacing has finished.
        // Additive mode keeps the app frame loaded next to the table, and with it the confirmation
        // window.
        ASSERT_TRUE(Settled());
        Korvel::OfflineSession::CurrentGameMode = mode;
        engine::SceneManager::LoadSceneAsync(scenes::kOfflineTableScene, engine::LoadMode::Additive);
        ASSERT_TRUE(RunUntil([] { return engine::GameObject::FindWithTag(KorvelUIManager::kTag) != nullptr; }, 5));
        ui = engine::GameObject::FindWithTag(KorvelUIManager::kTag)->GetComponent<KorvelUIManager>();
        ASSERT_NE(ui, nullptr);
    }
    // Reads SceneLoader::instance without a null check, so the boot scene has to be loaded first.
    bool Settled() {
        return RunUntil([] { return !Korvel::SceneLoader::instance->IsReplacing(); }, 10);
    }
    // A missing or closed window gives an empty string, so comparing with a question also proves
    // that the window is open.
    static std::string Asked() {
        auto* panel = Korvel::ConfirmationPanel::instance.get();
        return panel && panel->IsActive() ? panel->MessageText->text() : "";
    }
    // Gives false when there is no window, when it has not reached its full size within 2 s or
    // when the click does not land, so callers assert on the result.
    bool Answer(bool yes) {
        auto* panel = Korvel::ConfirmationPanel::instance.get();
        // Taps once the window has sprung to its size: while it grows the buttons move under the finger.
        return panel && RunUntil([panel] { return panel->window->localScale().x == panel->ScaleTo.x; }, 2) &&
               Click((yes ? panel->positiveBtn : panel->negativeBtn)->gameObject());
    }
    // An object that is hidden gives null just like one that does not exist, so a null check here
    // means "not on show".
    static engine::GameObject* At(const std::string& path) { return engine::ObjectPath::FindActive(path); }
    bool Tap(const std::string& path) { return ClickPath(path); }
    Korvel::KorvelPlayer* Seat(int s) const { return ui->game->Seat(s); }
    std::string BidText(int seat) const { return ui->bidTextList[seat]->text(); }
    /// The deal engine puts the token of `trump` on the slot for the bid of `bidder`.
    void Token(int bidder, Korvel::KVCardType trump) {
        // AssignTrumpCard takes no arguments and works from the game's own fields, so the bidder
        // and the trump have to be in place before the call.
        ui->game->highestBidder = bidder;
        ui->game->trumpCardType = trump;
        ui->game->AssignTrumpCard();
    }
    /// Which side of a card view shows: "face", "back", or "turning" while neither is whole.
    static std::string Side(const ZUNDRA_KIT::CardVisual* card) {
        if (!card) return "none";
        // A flip squeezes one side to zero width and widens the other to one. The comparisons are
        // exact, so "face" and "back" are reported only when the flip has fully ended.
        const float front = card->m_Front->localScale().x, back = card->m_Back->localScale().x;
        if (front == 1 && back == 0) return "face";
        if (front == 0 && back == 1) return "back";
        return "turning";
    }

    KorvelUIManager* ui = nullptr;
};

TEST(TableScreenTexts, BidTextsAndModeTitles) {
    struct Case {
        int call, minimum;
        const char* text;
    };
    // A call of -1 shows dashes, 15 against a minimum of 16 is a pass and 16 against 16 is shown
    // as a number. The last two rows have a minimum under 16, and there even 18 against 15 reads
    // PASS.
    for (const Case c : {Case{-1, 16, "---"}, Case{15, 16, "PASS"}, Case{0, 16, "PASS"}, Case{16, 16, "16"},
                         Case{21, 19, "21"}, Case{18, 15, "PASS"}, Case{0, 0, "PASS"}})
        EXPECT_EQ(KorvelUIManager::BidText(c.call, c.minimum), c.text) << c.call << " " << c.minimum;
    // The comparison is exact down to the spacing: two spaces part the words in the mini title,
    // three in the lucky round title. A mode without an offline title gives an empty string.
    EXPECT_EQ(KorvelUIManager::ModeTitle(Korvel::GameMode::MINI), "K O R V E L  M I N I");
    EXPECT_EQ(KorvelUIManager::ModeTitle(Korvel::GameMode::LUCKY_ROUND), "K O R V E L   L U C K Y   R O U N D");
    EXPECT_EQ(KorvelUIManager::ModeTitle(Korvel::GameMode::MULTIPLAYER), "");
}

TEST_F(TableScreen, TheMiniRulesCardHoldsTheMatchUntilPlayThenThePlayerPassesOnTheBidPanel) {
    Open(Korvel::GameMode::MINI);
    EXPECT_EQ(ui->GameModeName->text(), "K O R V E L  M I N I");
    RunFor(3);
    EXPECT_EQ(At("TableOverlay/BidPanel"), nullptr) << "no deal before the card closes";
    ASSERT_TRUE(Tap("TableOverlay/RulesMini/Window/Close"));
    RunFor(0.5);
    EXPECT_EQ(At("TableOverlay/RulesMini"), nullptr);
    EXPECT_TRUE(ui->PostRulesAction == nullptr);

    // The bots may bid before the player, so the wait is long; it ends as soon as the panel is on
    // show.
    ASSERT_TRUE(RunUntil([&] { return At("TableOverlay/BidPanel") != nullptr; }, 120));
    RunFor(0.5);
    Korvel::KorvelPlayer* client = ui->game->ClientSeat();
    ASSERT_TRUE(client->IsWaitingForBid());
    // Read before the answer, while the player's turn is still open. The thirteen buttons run from
    // 16 to 28 at index bid - 16, so with a minimum of 19 the indexes 0 to 2 are closed and 3 to
    // 12 are open.
    const int minimum = client->MinCallToGive;
    for (int bid = 16; bid <= 28; ++bid)
        EXPECT_EQ(ui->BidPanel->AllBidButtons[bid - 16]->interactable(), bid >= minimum) << bid;
    ASSERT_TRUE(Tap("TableOverlay/BidPanel/Window/Pass"));
    EXPECT_FALSE(client->IsWaitingForBid());
    EXPECT_EQ(BidText(0), "PASS");
    RunFor(0.5);
    EXPECT_EQ(At("TableOverlay/BidPanel"), nullptr);
}

TEST_F(TableScreen, TheBidPanelNamesTheStandingBidAndOpensOnlyTheBidsFromTheMinimum) {
    Idle();
    struct Case {
        int minCall, seat;
        const char* holder;
    };
    // The opening bid has no holder, given as seat -1, and uses the first title bar. Later bids
    // use the second one with the holder's name, where seat 1 is an opponent of the player in seat
    // 0 and seat 2 the partner.
    for (const Case c : {Case{16, -1, ""}, Case{21, 1, "Opponent"}, Case{19, 2, "Your Partner"}}) {
        SCOPED_TRACE(c.minCall);
        std::vector<int> answers;
        ui->BidPanel->ShowPanel(c.minCall, ui->SeatAvatar(c.seat), c.seat, c.minCall,
                                [&](int bid) { answers.push_back(bid); });
        RunFor(0.4);
        EXPECT_EQ(ui->BidPanel->TitleBarFirst->activeSelf(), c.minCall == 16);
        EXPECT_EQ(ui->BidPanel->TitleBarSecond->activeSelf(), c.minCall > 16);
        // The press one below the minimum is tried only here, since the buttons begin at 16 and an
        // opening panel has none for 15. With a minimum of 21 it presses 20: the tap lands, but no
        // answer arrives.
        if (c.minCall > 16) {
            const std::string title = ui->BidPanel->HighestBidderAvatar->AvatarName->text();
            EXPECT_NE(title.find(std::string("(") + c.holder + ")"), std::string::npos) << title;
            EXPECT_NE(title.find(":</color> " + ui->SeatName(c.seat) + "  ("), std::string::npos) << title;
            EXPECT_NE(title.find("BID :</color> " + std::to_string(c.minCall)), std::string::npos) << title;
            // A bid below the minimum does nothing.
            ASSERT_TRUE(Tap("TableOverlay/BidPanel/Window/Bid" + std::to_string(c.minCall - 1)));
            EXPECT_TRUE(answers.empty());
        }
        ASSERT_TRUE(Tap("TableOverlay/BidPanel/Window/Bid" + std::to_string(c.minCall)));
        ASSERT_TRUE(Tap("TableOverlay/BidPanel/Window/Pass"));  // the panel is closing: a second press is ignored
        EXPECT_EQ(answers, std::vector<int>{c.minCall});
        RunFor(0.4);
    }
    std::vector<int> answers;
    // In the loop a bid always came before the pass, so the pass needs a freshly opened panel. It
    // answers 0, which the bid text shows as PASS.
    ui->BidPanel->ShowPanel(24, ui->SeatAvatar(3), 3, 24, [&](int bid) { answers.push_back(bid); });
    RunFor(0.4);
    ASSERT_TRUE(Tap("TableOverlay/BidPanel/Window/Pass"));
    EXPECT_EQ(answers, std::vector<int>{0});
}

TEST_F(TableScreen, TheChallengePromptShowsItsOfferAndPassesWhenItsTimeRunsOut) {
    Idle();
    Korvel::KorvelNewCommonPanel* prompt = ui->NewCommonPanel;
    ASSERT_NE(prompt, nullptr);
    ui->SetNewCommonPanel("PASS");
    RunFor(0.5);
    EXPECT_TRUE(ui->IsPromptOpen());
    EXPECT_FALSE(prompt->CommonButton->gameObject()->activeInHierarchy()) << "another word: Pass only";
    EXPECT_TRUE(prompt->PassButton->gameObject()->activeInHierarchy());
    ui->SetNewCommonPanel("DOUBLE");
    RunFor(0.5);
    ASSERT_TRUE(prompt->CommonButton->gameObject()->activeInHierarchy());
    EXPECT_EQ(prompt->CommonButton->label()->text(), "Double");
    EXPECT_TRUE(prompt->PassButton->gameObject()->activeInHierarchy());
    // With the half second above, the offer has been open for 9 s here and for 11 s after the next
    // wait. The ring's time limit has to fall between the two.
    RunFor(8.5);
    EXPECT_TRUE(ui->IsPromptOpen());
    RunFor(2);
    EXPECT_FALSE(prompt->PassButton->gameObject()->activeInHierarchy()) << "the ring ran out and passed";
}

TEST_F(TableScreen, BannersRunTheirContinuationOnceTimedOrOnTheirButton) {
    Idle();
    int timed = 0, tapped = 0, first = 0;
    // The last argument decides how a banner ends: false lets it close by itself, true keeps it
    // until the button is pressed. The counters show that each continuation runs exactly once,
    // since a second run would carry the deal on twice.
    ui->ShowDRSS_panel(
        "SET", "Round is worth 6", "SET", [&] { ++first; }, false);
    ui->ShowDRSS_panel(
        "DOUBLE", "Round is worth 2", "DOUBLE", [&] { ++timed; }, false);
    // No time passes between the two banners, so the first continuation has to run inside the
    // second call. If it were dropped, the deal waiting on it would stop.
    EXPECT_EQ(first, 1) << "a banner shown over an open one lets the first go on";
    EXPECT_EQ(ui->DRSS_panel->text1->text(), "DOUBLE");
    RunFor(6);
    EXPECT_EQ(timed, 1);
    ui->ShowDRSS_panel(
        "GAME DISMISSED !", "No one called", "GDISMISS", [&] { ++tapped; }, true);
    RunFor(6);
    EXPECT_EQ(tapped, 0) << "waits for the player";
    ui->DRSS_panel->UserOnClick();
    RunFor(2);
    EXPECT_EQ(tapped, 1);
    // Waits past the usual closing time again, so that a timer left over from either banner would
    // show up as an extra count.
    RunFor(5);
    EXPECT_EQ(timed + tapped, 2);
    EXPECT_EQ(first, 1);

    int pairs = 0;
    ui->ShowMarriagePanel("Right has the pair", "BID 20", [&] { ++pairs; });
    RunFor(4);
    EXPECT_EQ(pairs, 1);
    int sevenths = 0;
    ui->AnnounceSeventhCard([&] { ++sevenths; });
    RunFor(6);
    EXPECT_EQ(sevenths, 1);
}

TEST_F(TableScreen, TheTrumpPanelClosesOnAChoiceAndThePeekIsOnlyTheBiddersOwn) {
    Idle();
    ui->ShowTrumpPanel();
    ASSERT_NE(At("TableOverlay/TrumpPanel"), nullptr);
    ASSERT_TRUE(Tap("TableOverlay/TrumpPanel/Window/SPADE"));  // no trump was asked: it only closes
    EXPECT_EQ(At("TableOverlay/TrumpPanel"), nullptr);

    // Seat 2 is the partner. Even a request to show the eye is refused, because only a bid held by
    // seat 0 makes the trump the player's own.
    ui->game->highestBidder = 2;
    ui->SetEyeButton(true);
    EXPECT_EQ(At("KorvelTable/Eye"), nullptr) << "the partner's trump is not the player's to see";
    Token(0, Korvel::KVCardType::HEART);
    ZUNDRA_KIT::CardVisual* card = ui->game->Trumpcard.get();
    ui->SetEyeButton(true);
    ui->SeeTrump();
    ASSERT_TRUE(Tap("KorvelTable/Eye"));
    EXPECT_FALSE(card->Flipped()) << "the peek turns the token itself";
    EXPECT_EQ(At("KorvelTable/Eye"), nullptr) << "hidden during the peek";
    // The peek runs on one clock from the tap: the face is up after 0.25 s, the turn back starts
    // at 1.25 s and ends at 1.5 s. The checks fall at 0.27, 1.22, 1.28 and 1.53 s. Flipped()
    // changes as a turn starts while Side() waits for its end, so at 1.28 s the card already
    // counts as flipped but the eye is still away.
    RunFor(0.27);
    EXPECT_EQ(Side(card), "face");
    EXPECT_EQ(card->m_Icon0->sprite, "suit/H");
    RunFor(0.95);  // 1.22 s: the face still shows, the eye still hidden
    EXPECT_EQ(Side(card), "face");
    EXPECT_EQ(At("KorvelTable/Eye"), nullptr);
    RunFor(0.06);  // turning back from 1.25 s
    EXPECT_TRUE(card->Flipped());
    EXPECT_EQ(At("KorvelTable/Eye"), nullptr) << "not before the flip back ends";
    RunFor(0.25);
    EXPECT_EQ(Side(card), "back");
    EXPECT_NE(At("KorvelTable/Eye"), nullptr);
    EXPECT_EQ(ui->TrumpSlot->GetComponent<engine::Image>()->sprite, "ui/round") << "the slot is only the mat";
}

TEST_F(TableScreen, TheTrumpTokenIsASimpleTwoOfTheTrumpThatPopsInFaceDownOnTheSlot) {
    Idle();
    Token(1, Korvel::KVCardType::SPADE);
    ZUNDRA_KIT::CardVisual* card = ui->game->Trumpcard.get();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card, ui->TrumpCardVisual.get());
    // The object's name carries suit and value, so finding it by path also shows that the view was
    // renamed for this trump.
    EXPECT_NE(At("KorvelTable/TrumpSlot/Card SPADE 2"), nullptr);
    EXPECT_EQ(card->transform()->parent(), ui->TrumpSlot->transform());
    EXPECT_EQ(card->cardValue, 2);
    EXPECT_EQ(card->cardType, ZUNDRA_KIT::CardType::SPADE);
    EXPECT_TRUE(card->m_MiddleImage->gameObject()->activeSelf()) << "the simple face: the suit, no pips";
    EXPECT_FALSE(card->m_PatternParent->activeSelf());
    EXPECT_EQ(Side(card), "back") << "face down at once";
    EXPECT_EQ(card->transform()->anchoredPosition().x, 0);
    EXPECT_EQ(card->transform()->anchoredPosition().y, -7);
    EXPECT_EQ(card->transform()->localScale().x, 0);
    // The token grows from nothing to 0.55 in about half a second. The check at 0.25 s only asks
    // for a size in between, while the one at 0.52 s asks for the exact end value.
    RunFor(0.25);
    EXPECT_GT(card->transform()->localScale().x, 0.05f);
    EXPECT_LT(card->transform()->localScale().x, 0.5f);
    RunFor(0.27);
    EXPECT_FLOAT_EQ(card->transform()->localScale().x, 0.55f);
    EXPECT_FLOAT_EQ(card->transform()->localScale().y, 0.55f);
    EXPECT_EQ(ZUNDRA_KIT::Round::trumpCardType, ZUNDRA_KIT::CardType::SPADE);
    EXPECT_FALSE(ZUNDRA_KIT::Round::isRevealTrump);

    // The next deal's token is the same view set up again: the revealed spade goes face down as a diamond.
    ui->game->RevealTrump({});
    RunFor(3);
    EXPECT_EQ(Side(card), "face");
    // Put back by hand, since no new deal runs here to start from an unrevealed trump.
    ui->game->hasTrumpShown = false;
    Token(1, Korvel::KVCardType::DIAMOND);
    // The same pointer as before: the view is used again, so anything the earlier trump left on
    // it, such as the open face, has to be reset when it is set up.
    EXPECT_EQ(ui->game->Trumpcard.get(), card);
    EXPECT_EQ(card->cardType, ZUNDRA_KIT::CardType::DIAMOND);
    EXPECT_NE(At("KorvelTable/TrumpSlot/Card DIAMOND 2"), nullptr);
    EXPECT_EQ(Side(card), "back");

    // Without a trump the token is a blank card, not the simple face.
    Token(1, Korvel::KVCardType::NONE);
    EXPECT_EQ(card->cardValue, 0);
    EXPECT_FALSE(card->m_MiddleImage->gameObject()->activeSelf());
}

TEST_F(TableScreen, TheRevealTurnsTheTokenInAQuarterSecondGrowsItThenPutsItBack) {
    Idle();
    Token(2, Korvel::KVCardType::CLUB);
    ZUNDRA_KIT::CardVisual* card = ui->game->Trumpcard.get();
    ASSERT_NE(card, nullptr);
    RunFor(0.2);  // the reveal may come while the token still pops in
    ui->game->RevealTrump({});
    EXPECT_FALSE(card->Flipped());
    const auto scale = [card] { return card->transform()->localScale().x; };
    const auto y = [card] { return card->transform()->anchoredPosition().y; };
    // Measured from the reveal, the token turns, rises from -7 to 55 and grows to 1.15 within 0.27
    // s, stays large until at least 1.97 s, is shrinking at 2.12 s and is back at 0.55 and -7 by
    // 2.27 s. Unlike after a peek, it stays face up at the end.
    RunFor(0.1);
    EXPECT_EQ(Side(card), "turning");
    EXPECT_GT(y(), -7);
    EXPECT_LT(y(), 55);
    RunFor(0.17);
    EXPECT_EQ(Side(card), "face");
    EXPECT_FLOAT_EQ(scale(), 1.15f);
    EXPECT_FLOAT_EQ(y(), 55);
    RunFor(1.7);  // 1.97 s: still shown large
    EXPECT_FLOAT_EQ(scale(), 1.15f);
    RunFor(0.15);
    EXPECT_LT(scale(), 1.15f);
    EXPECT_GT(scale(), 0.55f);
    RunFor(0.15);
    EXPECT_FLOAT_EQ(scale(), 0.55f);
    EXPECT_FLOAT_EQ(y(), -7);
    EXPECT_EQ(card->transform()->anchoredPosition().x, 0);
    EXPECT_EQ(Side(card), "face");
}

TEST_F(TableScreen, ScoreKeeperLinesAndTheFinalBoard) {
    Idle();
    ui->SetGameScoreUI("Right (17)", 0, true);
    // The keeper has four lines, as the list below shows, so row 7 has no line and the call has to
    // leave the others alone.
    ui->SetGameScoreUI("ignored", 7, false);
    EXPECT_EQ(ui->gameScoreList[0]->text(), "Right (17)");
    // False does not hide the keeper here: it puts the lines back to their blanks with the
    // new-round text at the bottom, and the keeper stays on show.
    ui->ShowScoreKeeper(false);
    std::vector<std::string> lines;
    for (const auto& line : ui->gameScoreList) lines.push_back(line->text());
    EXPECT_EQ(lines, (std::vector<std::string>{"___", "___", "___", "New Round ..."}));
    EXPECT_TRUE(ui->GameScoreKeeper->activeSelf());

    ui->ShowScoreBoard(1, 6, 2);
    RunFor(1);
    EXPECT_TRUE(ui->FinalScoreBoard->gameObject()->activeInHierarchy());
    EXPECT_EQ(ui->FinalScoreBoard->ClientTeamScore->text(), "Your Team Point : 6");
    EXPECT_EQ(ui->FinalScoreBoard->OpponentTeamScore->text(), "Opponents Point : 2");
}

TEST_F(TableScreen, TheResumeRestartAndExitWindowsAskThroughTheAppFrame) {
    // Created before anything loads, so that it also catches the line logged when the exit asks
    // for the lobby.
    korvel::test::LogCapture log;
    OpenThroughTheAppFrame(Korvel::GameMode::PLUS);
    RunFor(0.5);
    ASSERT_TRUE(Tap("TableOverlay/RulesPlus/Window/Close"));  // the card over the table's buttons
    // Cleared before the wait, so that no match starts behind the windows this test opens.
    ui->PostRulesAction = nullptr;
    RunFor(0.5);
    std::vector<bool> answers;
    ui->ResumeWindow([&](bool resume) { answers.push_back(resume); });
    EXPECT_EQ(Asked(), "Resume Last Game ?");
    EXPECT_EQ(Korvel::ConfirmationPanel::instance->positiveBtn->GetComponentInChildren<engine::Text>()->text(),
              "Resume");
    ASSERT_TRUE(Answer(false));
    RunFor(0.6);
    EXPECT_EQ(answers, std::vector<bool>{false});

    ui->ShowRetryWindow();
    EXPECT_EQ(Asked(), "Are you sure you want to restart the game ?");
    ASSERT_TRUE(Answer(false));
    RunFor(0.6);
    ASSERT_TRUE(Tap("KorvelTable/Exit"));
    EXPECT_EQ(Asked(), "Are you sure you want to exit?");
    // An empty handler stands in for whatever the table had put on the back key. Leaving has to
    // remove it, or the key would go on calling into a table that is gone.
    Korvel::BackButtonPressHandler::CustomAction = [] {};
    ASSERT_TRUE(Answer(true));
    RunFor(3);
    EXPECT_FALSE(Korvel::BackButtonPressHandler::CustomAction);
    EXPECT_NE(log.Text().find("scene \"lobby_scene\" is not registered"), std::string::npos);
    // The exit is counted, then its advert, shown or not, under the mode's placement.
    std::vector<std::string> rows;
    // Other events are recorded too, so only the exit button and the exit advert are kept. Without
    // a stats controller the list stays empty and the size check stops the test before it indexes
    // the rows.
    if (auto* stats = QZ::StatsController::GetInstance())
        for (const auto& row : stats->GetRecordedRows())
            if (row.find("exit_btn") != std::string::npos || row.find("Offline_Game_Exit_") != std::string::npos)
                rows.push_back(row);
    ASSERT_EQ(rows.size(), 2u);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(rows[0].rfind("button,1,exit_btn,,yes,PLUS,", 0), 0u) << rows[0];
    EXPECT_TRUE(rows[1].rfind("ads,1,complete,", 0) == 0 || rows[1].rfind("ads,1,failed,", 0) == 0) << rows[1];
    EXPECT_NE(rows[1].find(",interstitial,Offline_Game_Exit_PLUS,"), std::string::npos) << rows[1];
}

TEST_F(TableScreen, NewGameOnTheResumePromptRecordsAStartAndForgetsTheSavedGamesReminder) {
    OpenThroughTheAppFrame(Korvel::GameMode::PLUS);
    RunFor(0.5);
    ASSERT_TRUE(Tap("TableOverlay/RulesPlus/Window/Close"));
    ui->PostRulesAction = nullptr;
    RunFor(0.5);
    auto* notifications = QZ::LocalNotificationController::Instance();
    ASSERT_NE(notifications, nullptr);
    // Both answers start from the same state: a saved game id and a switched-off back key.
    // Resuming keeps the id and leaves the match list as it was; a new game clears the id and
    // changes the list. The list is read again in each pass, so the second comparison does not
    // depend on the first.
    for (const bool resume : {true, false}) {
        notifications->classicGameID = "g-7";
        const std::string before = Profile::LastFiveMatchData::Get().GetLastFiveMatch();
        Korvel::BackButtonPressHandler::disableBack = true;
        ui->ResumeWindow([](bool) {});
        ASSERT_TRUE(Answer(resume));
        RunFor(0.6);
        EXPECT_FALSE(Korvel::BackButtonPressHandler::disableBack) << "the back key is on again";
        EXPECT_EQ(notifications->classicGameID, resume ? "g-7" : "") << resume;
        EXPECT_EQ(Profile::LastFiveMatchData::Get().GetLastFiveMatch() == before, resume) << "a new game is a start";
    }
}

TEST_F(TableScreen, TheTrumpGlowShowsAtTheRevealAndIsGoneWithTheNextDealsSlot) {
    Idle();
    auto alpha = [&] { return ui->TrumpGlow->GetComponent<engine::CanvasGroup>()->alpha(); };
    EXPECT_FLOAT_EQ(alpha(), 0);
    ui->SetTrumpSlot(true);
    ui->SetTrumpGlow(true);
    RunFor(0.5);
    EXPECT_NEAR(alpha(), 1, 0.01);
    // Only the slot is switched off, with no call to SetTrumpGlow(false): putting the slot away
    // has to take the glow with it, or it would still shine at the next deal.
    ui->SetTrumpSlot(false);
    RunFor(0.5);
    EXPECT_NEAR(alpha(), 0, 0.01);
}

TEST_F(TableScreen, TheTitleAndBadgeFollowTheMode) {
    Open(Korvel::GameMode::PLUS);
    EXPECT_EQ(ui->GameModeName->text(), "K O R V E L  P L U S");
    ASSERT_FALSE(ui->GameModeImages.empty());
    EXPECT_EQ(ui->GameModeImages[0]->sprite, ui->GameModeSprites[2]);
}

TEST_F(TableScreen, ATeamStateShowsOnOneMarkerAtATime) {
    Idle();
    // The left-right state is set first on purpose. Setting the other team's state has to hide
    // that marker and also empty its text.
    ui->SetStateInLeftRightTeam("SET", true);
    ui->SetStateInTopDownTeam("DOUBLE", true);
    EXPECT_TRUE(ui->TopDownTeamScoreView->State->gameObject()->activeInHierarchy());
    EXPECT_EQ(ui->TopDownTeamScoreView->State->text(), "DOUBLE");
    EXPECT_FALSE(ui->LeftRightTeamScoreView->State->gameObject()->activeInHierarchy());
    EXPECT_EQ(ui->LeftRightTeamScoreView->State->text(), "");

    ui->ShowExtraMessage("ignored", 1);
    EXPECT_TRUE(ui->ExtraMsg->gameObject()->activeSelf());
    RunFor(1.6);
    EXPECT_FALSE(ui->ExtraMsg->gameObject()->activeSelf()) << "it fades out and is put away";
}

}  // namespace

namespace {

TEST_F(TableScreen, ARedoublesShieldsGoToTheChallengersAndTheDealsEndClearsThem) {
    // A real deal is used because the shields travel to the seats. The waiting bid panel keeps the
    // deal still while the test names seat 3 the bidder and raises the challenges itself.
    Open(Korvel::GameMode::MINI);  // dealt and waiting on the player's bid, with the seats in place
    RunFor(1);
    ASSERT_TRUE(Tap("TableOverlay/RulesMini/Window/Close"));
    ASSERT_TRUE(RunUntil([&] { return At("TableOverlay/BidPanel") != nullptr; }, 120));
    auto* shields = ui->DRSS_panel->shield.get();
    ASSERT_NE(shields, nullptr);
    ui->game->highestBidder = 3;
    Seat(2)->ChallengeDouble([] {}, [] {});  // the partner doubles the left bot's bid
    RunFor(2);
    Seat(3)->ChallengeReDouble([] {}, [] {});  // and the bidder redoubles
    RunFor(3);
    ASSERT_EQ(shields->shields.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The targets share the challengers' seat numbers: shield 0, from the partner's double,
        // rests at position 2 and shield 1, from the bidder's redouble, at position 3. The half
        // unit of tolerance covers the end of the flight.
        const auto target = shields->positions[i + 2]->localPosition();
        const auto at = shields->shields[i]->transform()->localPosition();
        EXPECT_NEAR(at.x, target.x, 0.5f) << "shield " << i;
        EXPECT_NEAR(at.y, target.y, 0.5f) << "shield " << i;
    }
    ui->ClearOldShields();  // as at the end of every deal and at the single-hand accept
    Step();
    EXPECT_TRUE(shields->shields.empty());
}

TEST_F(TableScreen, TheRevealHidesThePeekForTheRestOfTheDeal) {
    Idle();
    Token(0, Korvel::KVCardType::HEART);
    ui->SetEyeButton(true);
    ui->SeeTrump();
    ASSERT_NE(At("KorvelTable/Eye"), nullptr);
    ui->game->RevealTrump([] {});
    EXPECT_EQ(At("KorvelTable/Eye"), nullptr);
    RunFor(3);
    EXPECT_EQ(At("KorvelTable/Eye"), nullptr);

    // The reveal is tried at three moments: with no peek running, half a second into one while the
    // face shows, and during the turn back. In each the peek's own ending must neither show the
    // eye again nor turn the token face down.
    ui->game->hasTrumpShown = false;  // a peek under way when the trump is revealed
    ui->SetEyeButton(true);
    ASSERT_TRUE(Tap("KorvelTable/Eye"));
    RunFor(0.5);
    ui->game->RevealTrump([] {});
    RunFor(3);
    EXPECT_EQ(At("KorvelTable/Eye"), nullptr) << "it stays hidden after the peek";
    EXPECT_EQ(Side(ui->game->Trumpcard.get()), "face") << "the peek does not turn a revealed trump back";

    ui->game->hasTrumpShown = false;  // revealed while the peek turns the token back
    Token(0, Korvel::KVCardType::HEART);
    ui->SetEyeButton(true);
    ASSERT_TRUE(Tap("KorvelTable/Eye"));
    // The turn back runs from 1.25 to 1.5 s after the tap, so at 1.3 s the reveal meets a flip
    // already on its way to the back and has to win over it.
    RunFor(1.3);
    ui->game->RevealTrump([] {});
    RunFor(3);
    EXPECT_EQ(Side(ui->game->Trumpcard.get()), "face");
    EXPECT_EQ(At("KorvelTable/Eye"), nullptr);
}

TEST_F(TableScreen, ClearingTheTableBeforeADealHidesThePairIconsAndTheTeamStates) {
    Idle();
    // Everything that clearing should put away is switched on first, so that the checks below
    // cannot pass merely because the table started out empty.
    ui->ShowMarriageIcon(1);
    ui->SetStateInTopDownTeam("DOUBLE", true);
    ui->SetLastHandButton(true);
    ui->SetGameScoreUI("Right (17)", 0, false);
    ui->ActivateBidIndicators(true);
    ui->game->ClearUI();
    auto* icons = ui->MarriageController.get();
    for (auto* icon : {icons->ClientMarriageIcon.get(), icons->RightPlayerMarriageIcon.get(),
                       icons->TopPlayerMarriageIcon.get(), icons->LeftPlayerMarriageIcon.get()})
        EXPECT_FALSE(icon->activeSelf());
    for (auto* marker : {ui->TopDownTeamScoreView.get(), ui->LeftRightTeamScoreView.get()}) {
        EXPECT_FALSE(marker->State->gameObject()->activeInHierarchy());
        EXPECT_EQ(marker->State->text(), "");
    }
    EXPECT_FALSE(ui->BidTextHolder->activeSelf());
    EXPECT_FALSE(ui->LastHandButton->gameObject()->activeSelf());
    EXPECT_EQ(ui->gameScoreList[0]->text(), "___");
    EXPECT_EQ(ui->gameScoreList[3]->text(), "New Round ...");
}

}  // namespace

namespace {

TEST_F(TableScreen, ABotsBiddingTurnRunsItsRingUntilTheRevealAndTheBiddingsEndKeepsTheTexts) {
    Idle();
    Korvel::AvatarLoader* ring = ui->SeatLoader(1);
    ASSERT_NE(ring, nullptr);
    int revealed = 0;
    // The seat shows dots and its ring runs until the bid is revealed through the callback. By
    // then the ring has to be stopped and empty, or it would run on into the next seat's turn.
    ui->HandleBidSequence(1, 16, [&] { ++revealed; });
    EXPECT_EQ(BidText(1), "...");
    RunFor(0.3);
    EXPECT_TRUE(ring->myTween.IsActive()) << "the seat's timer ring runs while the bot thinks";
    ASSERT_TRUE(RunUntil([&] { return revealed == 1; }, 2));
    EXPECT_FALSE(ring->myTween.IsActive());
    EXPECT_FLOAT_EQ(ring->loader->fillAmount(), 0);

    // Seat -1 means that nobody is left to bid. The callback still has to come, since the deal
    // goes on from it, but no seat gets a ring and the bid texts stay.
    ui->HandleBidSequence(-1, 16, [&] { ++revealed; });
    RunFor(0.1);
    EXPECT_EQ(revealed, 2);
    EXPECT_TRUE(ui->BidTextHolder->activeSelf()) << "the end of the bidding leaves the bids on show";
}

TEST_F(TableScreen, TheShuffleShrinksAwayAfterItsContinuation) {
    Idle();
    engine::Transform* deck = ui->Shuffle->transform();
    for (int dealer : {1, 2}) {  // the next deal's shuffle is whole again
        // The size is taken inside the continuation, so a value above zero shows that the deck was
        // still visible when the deal began. One step of 0.05 s later it is smaller but not gone,
        // and 0.1 s after that it is put away. The second dealer's pass shows that the size is
        // restored for the next shuffle.
        float size = 0;
        bool dealt = false;
        ui->StartShuffle(dealer, [&] {
            dealt = true;
            size = deck->localScale().x;
            EXPECT_TRUE(ui->Shuffle->gameObject()->activeSelf()) << "still on the table when the deal begins";
        });
        ASSERT_TRUE(RunUntil([&] { return dealt; }, 5));
        EXPECT_GT(size, 0);
        Step(0.05f);
        EXPECT_GT(deck->localScale().x, 0);
        EXPECT_LT(deck->localScale().x, size);
        RunFor(0.1);
        EXPECT_FALSE(ui->Shuffle->gameObject()->activeSelf());
    }
}

}  // namespace

namespace {

// Gives null when the seat's pool is not a CardPool or holds no view for the card, so callers
// check it first. The pointer is borrowed: the pool keeps the view.
ZUNDRA_KIT::CardVisual* ViewOf(Korvel::KorvelPlayer* seat, const ZUNDRA_KIT::CardRef& card) {
    auto* pool = dynamic_cast<ZUNDRA_KIT::CardPool*>(seat->cardPool.get());
    const auto* view = pool ? pool->InstantiatedCards().Get(card) : nullptr;
    return view ? view->get() : nullptr;
}

TEST_F(TableScreen, ThePlayersCardsThatMayNotBePlayedAreGreyedSoARefusedTapShows) {
    // A fixed seed set before the table opens makes the deal repeatable, so the number of turns
    // until a card is greyed does not change from run to run.
    Korvel::GameRandom::Seed(7);
    Open(Korvel::GameMode::CLASSIC);
    Korvel::KorvelPlayer* client = ui->game->ClientSeat();
    int greyedTurns = 0, turns = 0;
    ZUNDRA_KIT::CardRef refused;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Each question the deal can put to the player gets a plain answer, and banners that
            // wait for a press are continued. Without this the match would stop before it reached
            // a card turn.
            if (client->IsWaitingForBid()) client->AnswerBid(0);
            if (client->IsWaitingForTrump()) client->AnswerTrump(0);
            if (client->IsWaitingForPrompt()) client->AnswerPrompt(false);
            if (At("TableOverlay/KorvelDRSS/ContinueBtn")) Tap("TableOverlay/KorvelDRSS/ContinueBtn");
            // Cards are compared only while the seat really may play; during a halt the overlays
            // may not fit the rules yet. Returning false keeps the clock running.
            if (!client->IsWaitingForCard() || client->HaltPlaying) return false;
            ++turns;
            ZUNDRA_KIT::CardRef playable;
            bool greyed = false;
            for (const auto& card : client->Hand()) {
                auto* view = ViewOf(client, card);
                if (!view) continue;
                // The overlay and the engine's rule have to agree for every card in the hand, in
                // both directions. A playable card shown grey would be as wrong as a refused one
                // shown normally.
                EXPECT_EQ(view->Disabled(), !client->IsCardEnabled(card)) << "turn " << turns;
                EXPECT_EQ(view->m_DisabledOverlay->activeSelf(), view->Disabled());
                if (view->Disabled()) {
                    greyed = true;
                    refused = card;
                } else if (!playable) {
                    playable = card;
                }
            }
            if (greyed) {
                ++greyedTurns;
                // The tap goes through the card's own view, as a player's would, and the turn has
                // to stay open. The turn is then ended through the engine with a card that is
                // allowed, so a deal without greyed cards so far can go on to its next turn.
                Click(ViewOf(client, refused)->gameObject());
                EXPECT_TRUE(client->IsWaitingForCard()) << "a greyed card is not played";
            }
            EXPECT_TRUE(playable && client->ChooseCard(playable));
            for (const auto& card : client->Hand())
                if (auto* view = ViewOf(client, card)) {
                    EXPECT_FALSE(view->Disabled()) << "no overlay after the turn";
                }
            return greyedTurns >= 1;
        },
        600))
        << turns << " turns, " << greyedTurns << " with greyed cards";
}

TEST_F(TableScreen, ASeventhCardPutBackStaysGreyedForTwoAndAHalfSecondsThenTurnsUp) {
    Korvel::GameRandom::Seed(7);
    Open(Korvel::GameMode::CLASSIC);
    Korvel::KorvelPlayer* client = ui->game->ClientSeat();
    // Plays one card first, so that the deal is complete and the cards have views. That leaves
    // seven of the eight cards, and the wait ends once a card has been accepted.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (client->IsWaitingForBid()) client->AnswerBid(0);
            if (client->IsWaitingForTrump()) client->AnswerTrump(0);
            if (client->IsWaitingForPrompt()) client->AnswerPrompt(false);
            if (!client->IsWaitingForCard() || client->HaltPlaying) return false;
            for (const auto& card : client->Hand())
                if (client->IsCardEnabled(card)) return client->ChooseCard(card);
            return false;
        },
        120));
    ASSERT_NE(ViewOf(client, client->Hand().front()), nullptr);
    // The hand's first card stands in for a hidden seventh card, out of the hand and face down.
    auto card = std::static_pointer_cast<Korvel::KorvelCard>(client->Hand().front());
    ZUNDRA_KIT::CardVisual* view = ViewOf(client, card);
    // The remaining six cards are copied before the hand is replaced, as the range reads from that
    // same hand. Putting the seventh card back then brings the count to seven again.
    ZUNDRA_KIT::CardList rest(client->Hand().begin() + 1, client->Hand().end());
    client->ReplaceHand(rest);
    client->seventhCard = card;
    client->hasSeventhCard = true;
    // A turn of zero length puts the card face down at once, so that no running flip disturbs the
    // timing measured below.
    if (!view->Flipped()) view->Flip(0);
    // The card is in the hand at once, but greyed and face down until 2.5 s have passed. The
    // checks at 2.4 and 2.9 s stand on either side of that moment and leave time for the turn
    // itself.
    client->AddSeventhCardBackAgain();
    EXPECT_EQ(client->Hand().size(), 7u);
    EXPECT_TRUE(view->Disabled());
    RunFor(2.4);
    EXPECT_TRUE(view->Disabled()) << "still greyed just before 2.5 s";
    EXPECT_TRUE(view->Flipped());
    RunFor(0.5);
    EXPECT_FALSE(view->Disabled());
    EXPECT_FALSE(view->Flipped()) << "face up once it is back";
}

}  // namespace
