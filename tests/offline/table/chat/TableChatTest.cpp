// Emotes, bot chat and the table effects on the real offline table scene, stepped on the fake clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/chat/ChatManager.h"
#include "app/chat/KVEmojiPanel.h"
#include "app/chat/KorvelParticalController.h"
#include "app/table/AvatarUI.h"
#include "app/table/BasicSettingsPanel.h"
#include "app/util/GameRandom.h"
#include "app/util/ShakeController.h"
#include "cardgame/kit/Round.h"
#include "cardgame/rules/KorvelPlayerPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ObjectPath.h"
#include "engine/render/PostEffectState.h"
#include "offline/KorvelGame.h"
#include "offline/KorvelPlayer.h"
#include "offline/table/KorvelUIManager.h"
#include "scenes/OfflineTableScene.h"
#include "tests/support/UiTestHelpers.h"

namespace {

using CHAT_SYSTEM::ChatManager;
using CHAT_SYSTEM::EmotionIDs;
using CHAT_SYSTEM::EmotionValues;
using Korvel::KorvelUIManager;

// Runs the chat tests on a whole table scene with its random choices scripted. SetUp builds the
// scene, waits for the seats and makes the chat manager take its random numbers from draws, front
// first. A test that cares about a choice fills draws before the action that makes it.
class TableChat : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A classic table dealt from a fixed seed: the seats sit down and the first deal waits for the player's bid.
        Korvel::GameRandom::Seed(kSeed);
        Korvel::OfflineSession::CurrentGameMode = Korvel::GameMode::CLASSIC;
        scenes::BuildOfflineTableScene(*engine::SceneManager::GetActiveScene());
        Step();
        ui = engine::GameObject::FindWithTag(KorvelUIManager::kTag)->GetComponent<KorvelUIManager>();
        ASSERT_NE(ui, nullptr);
        // The seats are not there right after the build, so the clock runs until the first and the
        // last have come, for at most 10 seconds. The helpers below dereference a seat without
        // asking whether it exists.
        ASSERT_TRUE(RunUntil([this] { return Seat(0) && Seat(3); }, 10));
        chat = ChatManager::instance.get();
        ASSERT_NE(chat, nullptr);
        chat->RandomDraw = [this] {
            // A script that runs out gives 0 and does not fail, so a test that lists too few
            // numbers goes on with 0 for the rest.
            if (draws.empty()) return 0.0f;
            const float x = draws.front();
            draws.pop_front();
            return x;
        };
    }
    void TearDown() override {
        // This hook is static and would outlive the fixture, so it is cleared here for the tests
        // that follow.
        Korvel::KorvelPlayerPool::isShowingLiveMatch = nullptr;
        UiFixture::TearDown();
    }
    Korvel::KorvelPlayer* Seat(int s) const { return ui->game->Seat(s); }
    /// The names of the emotes and texts on show at a seat.
    std::vector<std::string> ShownAt(int s) const {
        std::vector<std::string> names;
        for (const auto& element : Seat(s)->GetChatVisual()->AllChatElements)
            if (element && element->gameObject()->activeSelf()) names.push_back(element->Name);
        return names;
    }
    // Gives nullptr for an object that is hidden, which is how the tests below check that a button
    // or panel is away.
    static engine::GameObject* At(const std::string& path) { return engine::ObjectPath::FindActive(path); }

    /// Its first deal is dismissed behind a banner that waits for a tap.
    static constexpr std::uint32_t kSeed = 10;
    KorvelUIManager* ui = nullptr;
    ChatManager* chat = nullptr;
    std::deque<float> draws;
};

TEST_F(TableChat, EverySeatHasItsOwnEmoteViewWithAnElementForEachMood) {
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        CHAT_SYSTEM::ChatVisual* view = Seat(s)->GetChatVisual();
        ASSERT_NE(view, nullptr);
        for (EmotionIDs mood : CHAT_SYSTEM::kAllEmotions) EXPECT_NE(view->GetEmotions(mood), "");
    }
    EXPECT_EQ(Seat(0)->IsClientPlayer(), true);
    EXPECT_EQ(Seat(1)->IsClientPlayer(), false);
}

TEST_F(TableChat, ThePlayerSendsAQuickChatTextFromThePanelAndABotAnswers) {
    RunFor(0.3);  // the deal begins 0.25 s late while no achievements manager is ready, and clears the table first
    ui->SetEmojiButton(true);
    Step();
    // Four chat players, one for each seat, have to be known before the pick, since the answering
    // bot is chosen among them.
    ASSERT_EQ(chat->ChatPlayers().size(), 4u);
    ASSERT_TRUE(ClickPath("TableOverlay/EmojiPanel/EmojiButton"));
    RunFor(0.5);
    EXPECT_NE(At("TableOverlay/EmojiPanel/EmojiClose"), nullptr);
    EXPECT_EQ(At("TableOverlay/EmojiPanel/EmojiButton"), nullptr);
    // The reaction: a draw of 0.8, no delay, the first bot (seat 1), its calm mood picks SARCASTIC, shown.
    draws = {0.8f, 0.0f, 0.0f, 0.1f, 0.99f, 0.9f};
    ASSERT_TRUE(ClickPath("TableOverlay/EmojiPanel/Panel/Window/Shortcuts/TEXTS"));  // the texts' page
    RunFor(0.2);
    ASSERT_TRUE(ClickPath("TableOverlay/EmojiPanel/Panel/Window/List/Content/Text_Well played!"));
    // The player's own text is up as soon as the click returns; no time is run in between, unlike
    // for the bot's answer.
    EXPECT_EQ(ShownAt(0), std::vector<std::string>{"Well played!"});
    RunFor(0.5);
    EXPECT_NE(At("TableOverlay/EmojiPanel/EmojiButton"), nullptr) << "a pick closes the panel";
    // With the half second above this makes 1.1 seconds since the pick, by which time the bot's
    // answer must be on show.
    RunFor(0.6);
    const std::vector<std::string> answer = ShownAt(1);
    ASSERT_EQ(answer.size(), 1u);
    // The name is used to look the element up and its tag is compared, so the test does not depend
    // on which SARCASTIC element the draws picked.
    EXPECT_EQ(Seat(1)->GetChatVisual()->Find(answer[0])->EmotionTag, EmotionIDs::SARCASTIC);
}

TEST_F(TableChat, TheDealEngineMovesEachSeatsMoodAfterATrick) {
    ui->SetEmojiButton(true);
    // Without these numbers the empty queue would answer 0 to each draw, which may lead to another
    // choice than 0.5 does.
    draws.assign(16, 0.5f);  // HAPPY or SAD each time, nothing shown
    ui->game->SetEmotions(1);
    // The sum is compared because either light mood will do: HAPPY 1 with SARCASTIC 0 passes, and
    // so does the reverse, but both at once would give 2. Seats 1 and 3 are partners, so they turn
    // light together while 0 and 2 turn dark.
    EXPECT_EQ(Seat(1)->GetEmotions().HAPPY + Seat(1)->GetEmotions().SARCASTIC, 1);
    EXPECT_EQ(Seat(3)->GetEmotions().HAPPY + Seat(3)->GetEmotions().SARCASTIC, 1);
    EXPECT_EQ(Seat(0)->GetEmotions().SAD + Seat(0)->GetEmotions().ANGRY, 1);
    EXPECT_EQ(Seat(2)->GetEmotions().SAD + Seat(2)->GetEmotions().ANGRY, 1);
    for (int s = 0; s < 4; ++s) EXPECT_TRUE(ShownAt(s).empty()) << s;
}

TEST_F(TableChat, TrickResultsDecideWhichSideIsGlad) {
    struct Case {
        const char* what;
        int bidder, bid, bidders, defenders, winner;
        int gladSide;  // the parity of the seats that turn light
    };
    // In the first two rows the trick's winner sits on the side that is not glad: seat 1 wins but
    // side 0 has made its bid of 20, then seat 0 wins but its bid is lost. A rule that looked at
    // the winner alone would fail there. The last two rows are still open, so the winner's parity
    // decides: 2 gives side 0, 3 gives side 1.
    const Case cases[] = {
        {"the bid is made", 0, 20, 20, 3, 1, 0},
        {"the bid can no longer be made", 0, 20, 12, 9, 0, 1},
        {"still open: the trick's winner", 1, 16, 5, 3, 2, 0},
        {"still open, the bidder wins the trick", 3, 18, 10, 8, 3, 1},
    };
    ui->SetEmojiButton(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Moods stay with a seat from one case to the next, so they are zeroed to make the sums
        // below come from this case alone.
        for (int s = 0; s < 4; ++s) Seat(s)->SetEmotions({});
        auto& game = *ui->game;
        game.highestBidder = c.bidder;
        game.highestBid = c.bid;
        game.allTeamData.Of(c.bidder).score = c.bidders;
        // The seat after the bidder stands for the defenders. Bidder 0 gives 1, and bidder 3 gives
        // 4, which Of has to take for the other team as well.
        game.allTeamData.Of(c.bidder + 1).score = c.defenders;
        game.JustifyEmotions(c.winner);
        for (int s = 0; s < 4; ++s) {
            const EmotionValues v = Seat(s)->GetEmotions();
            const int light = v.HAPPY + v.SARCASTIC, dark = v.SAD + v.ANGRY;
            EXPECT_EQ(light, s % 2 == c.gladSide ? 1 : 0) << "seat " << s;
            EXPECT_EQ(dark, s % 2 == c.gladSide ? 0 : 1) << "seat " << s;
        }
    }
}

TEST_F(TableChat, AWaitingPlayersOpponentShowsAnAnnoyedEmoteAtOnceAndKeepsItsMood) {
    ui->SetEmojiButton(true);
    ui->ShowEmotion(3, "ANNOYED", true);
    ASSERT_EQ(ShownAt(3).size(), 1u);
    EXPECT_EQ(Seat(3)->GetChatVisual()->Find(ShownAt(3)[0])->EmotionTag, EmotionIDs::ANNOYED);
    // Showing an emote and changing a mood are separate: the mood still equals a default
    // EmotionValues after the emote is up.
    EXPECT_EQ(Seat(3)->GetEmotions(), EmotionValues{});
    ui->ShowEmotion(1, "SLEEPY", true);
    // For this word nothing comes up at all, so no default emote is put in its place.
    EXPECT_TRUE(ShownAt(1).empty());
}

TEST_F(TableChat, TheEmoteButtonComesWithPlayAndThePanelClosesWhenAsked) {
    EXPECT_EQ(At("TableOverlay/EmojiPanel"), nullptr);
    ui->SetEmojiButton(true);
    ASSERT_TRUE(ClickPath("TableOverlay/EmojiPanel/EmojiButton"));
    EXPECT_TRUE(ui->EmojiPanel->isShown);
    ui->HideEmojiPanel();
    EXPECT_FALSE(ui->EmojiPanel->isShown);
    // No frame is stepped after HideEmojiPanel, so the open button has to be back at once and not
    // after an animation.
    EXPECT_NE(At("TableOverlay/EmojiPanel/EmojiButton"), nullptr);
    ui->SetEmojiButton(false);
    EXPECT_EQ(At("TableOverlay/EmojiPanel"), nullptr);
}

TEST_F(TableChat, TurnsReachTheSeatAvatarsAndTheSettingsPanelStopsTheTurnBurst) {
    auto* effects = Korvel::KorvelParticalController::Get();
    ASSERT_NE(effects, nullptr);
    ASSERT_EQ(effects->timeBurstParticles.size(), 4u);
    std::vector<int> turns;
    // The callback list is static and the listener writes to the local vector, so it must be
    // removed by its token before this test returns.
    const auto token = Korvel::AvatarUI::PlayerTurnCallback.Add([&](int seat) { turns.push_back(seat); });
    effects->PlayTimeBurst(0);
    effects->PlayTimeBurst(2);
    // Seat 0 still plays although seat 2 was started after it: a new burst does not stop the
    // others.
    EXPECT_TRUE(effects->timeBurstParticles[0]->isPlaying());
    Korvel::BasicSettingsPanel::action.Raise();
    EXPECT_FALSE(effects->timeBurstParticles[0]->isPlaying());
    effects->StopTimeBurst();
    Korvel::AvatarUI::PlayerTurnCallback.Remove(token);
    // The two starts report their seats and the end of the turn reports -1. It comes once,
    // although the bursts are stopped twice, by the settings action and by StopTimeBurst.
    EXPECT_EQ(turns, (std::vector<int>{0, 2, -1}));
}

TEST_F(TableChat, AWonTricksTrailRunsTowardsTheWinnersHand) {
    auto* effects = Korvel::KorvelParticalController::Get();
    const engine::Vector3 tail = static_cast<ZUNDRA_KIT::CardPool*>(Seat(1)->cardPool.get())->GetTargetTailPosition();
    // Seat 1's hand must lie right of the centre, or the sign check on the trail's x below would
    // say nothing about its direction.
    EXPECT_GT(tail.x, 0);
    ZUNDRA_KIT::Round::PlayCardTailParticle.Raise({tail.x, tail.y});
    RunFor(0.8);
    EXPECT_TRUE(effects->tailParticle->isPlaying());
    EXPECT_GT(effects->tailParticle->transform()->localPosition().x, 0);
    // The trail is still running at 0.8 seconds and must be over by 1.2.
    RunFor(0.4);
    EXPECT_FALSE(effects->tailParticle->isPlaying());
}

TEST_F(TableChat, TheTrumpRevealRipplesTheTableAndFlashesTheTrumpSlot) {
    // The player passes every question, and closes a dismissed deal's banner, until its first card turn.
    Korvel::KorvelPlayer* client = ui->game->ClientSeat();
    // The condition does the playing too: it runs again and again while the clock moves, and each
    // time answers whatever the client seat is asked. Without these answers the deal would stand
    // still at the first question and run into the limit of 120 seconds.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (client->IsWaitingForBid()) client->AnswerBid(0);
            if (client->IsWaitingForTrump()) client->AnswerTrump(0);
            if (client->IsWaitingForPrompt()) client->AnswerPrompt(false);
            if (At("TableOverlay/KorvelDRSS/ContinueBtn")) ClickPath("TableOverlay/KorvelDRSS/ContinueBtn");
            return client->IsWaitingForCard();
        },
        120));
    auto* effects = Korvel::KorvelParticalController::Get();
    ASSERT_NE(Korvel::ShakeController::instance.get(), nullptr);
    // The bidding above may have left the shake or the particles on. Both are put out first, so
    // that what is seen after RevealTrump comes from that call.
    Korvel::ShakeController::instance->Friquency = 0;
    effects->trumpCardAtTrumpBtn->Stop(true);
    ui->game->RevealTrump({});
    EXPECT_GT(Korvel::ShakeController::instance->Friquency, 0);
    EXPECT_TRUE(effects->trumpCardAtTrumpBtn->isPlaying());
    Step();
    Step();  // the shake's push of one frame is drawn the next
    EXPECT_NE(engine::render::PostEffectState::ripple.amount, 0);
}

}  // namespace
