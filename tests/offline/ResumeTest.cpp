// A classic match saved at any save point of a deal comes back with the same deal, and plays on; every file a
// match writes is one its reader takes.

#include <set>

#include "engine/storage/Log.h"
#include "tests/cardgame/rules/CardCodes.h"
#include "tests/offline/OfflineTable.h"

using namespace offline_test;
using Korvel::GameMode;
using Korvel::KorvelGameData;

namespace {

class ResumeTest : public OfflineTable {
protected:
    void TearDown() override {
        engine::Debug::SetSink(nullptr);
        OfflineTable::TearDown();
    }
    /// Keeps the session file's text after every save while `keep` holds.
    void RecordSaves() {
        engine::Debug::SetSink([this](engine::Debug::Level, const std::string& line) {
            if (line.find("Gamedata Saved") == std::string::npos || !recording) return;
            if (auto text = engine::FileIO::ReadAllText(SessionPath())) snapshots.push_back(*text);
        });
    }
    /// A fresh engine and table with `text` as the session file; the player answers Resume.
    void Reopen(const std::string& text) {
        engine::Debug::SetSink(nullptr);
        OfflineTable::TearDown();
        view = RecordingView{};
        OfflineTable::SetUp();
        ASSERT_TRUE(engine::FileIO::WriteAllText(SessionPath(), text).Ok());
        view.resumeAnswer = true;
        Build(GameMode::CLASSIC, 99);
    }
    /// The device player bids whenever it may, takes the seventh card as trump and otherwise answers as `Drive`.
    bool PlaySeventhCardBidder(const std::function<bool()>& done, double limit = 4000) {
        return RunUntil(
            [&] {
                Korvel::KorvelPlayer* client = game ? game->ClientSeat() : nullptr;
                if (client && client->IsWaitingForTrump())
                    client->AnswerTrump(static_cast<int>(Korvel::KVCardType::SEVENTH));
                else if (client && client->IsWaitingForBid())
                    client->AnswerBid(client->MinCallToGive);
                else
                    Drive();
                return done();
            },
            limit, 0.05f);
    }
    static std::multiset<std::string> CodesOf(const ZUNDRA_KIT::CardList& cards) {
        std::multiset<std::string> out;
        for (const auto& c : cards) out.insert(cardcodes::Codes({c}));
        return out;
    }
    std::vector<std::string> snapshots;
    bool recording = true;
};

TEST_F(ResumeTest, EverySavePointOfADealResumesWithTheSameDealAndPlaysOn) {
    Build(GameMode::CLASSIC, 21);
    RecordSaves();
    // The second deal: the match has a finished deal and a game id, so its saves are offered for resuming.
    ASSERT_TRUE(Play([&] { return controller->mGameData && controller->mGameData->AllGameData().size() >= 1; }));
    snapshots.clear();
    ASSERT_TRUE(Play([&] { return controller->mGameData->AllGameData().size() >= 2 || MatchOver(); }));
    recording = false;
    const std::vector<std::string> saves = snapshots;

    int resumed = 0;
    for (std::size_t i = 0; i < saves.size(); ++i) {
        KorvelGameData saved;
        std::string error;
        ASSERT_TRUE(saved.Deserialize(saves[i], error)) << error;
        const bool inProgress = !saved.NonPlayedCards().empty() && !saved.notSafeCardType.empty();
        const std::size_t finished = saved.AllGameData().size();
        Reopen(saves[i]);
        ASSERT_TRUE(Play([&] { return view.Has("resume window"); }, 10)) << "save " << i;
        RunFor(0.3);  // a deal starts 0.25 s late while no achievements manager is ready
        if (!inProgress) {
            // Saved at a deal's set-up: the same order is dealt again (the first wave is the order's bottom half).
            if (saved.LastBuiltDeck && saved.LastBuiltDeck->size() == 32) {
                std::multiset<std::string> wave, dealt;
                for (std::size_t k = 16; k < 32; ++k) wave.insert(cardcodes::Codes({(*saved.LastBuiltDeck)[k]}));
                for (int s = 0; s < 4; ++s)
                    for (const auto& code : CodesOf(Seat(s)->Hand())) dealt.insert(code);
                EXPECT_EQ(dealt, wave) << "save " << i;
            }
            // Between deals or at a deal's set-up: a new deal is dealt.
            ASSERT_TRUE(Play([&] { return controller->mGameData->AllGameData().size() > finished || MatchOver(); }));
            continue;
        }
        ++resumed;
        SCOPED_TRACE("save " + std::to_string(i));
        EXPECT_TRUE(game->resumeGameState);
        for (const auto& [seat, hand] : saved.NonPlayedCards())
            EXPECT_EQ(CodesOf(Seat(seat)->Hand()), CodesOf(*hand)) << "seat " << seat;
        EXPECT_EQ(game->trumpCardType, saved.trumpCardType);
        EXPECT_EQ(game->hasTrumpShown, saved.hasTrumpRevealed);
        EXPECT_EQ(ZUNDRA_KIT::Round::isRevealTrump, saved.hasTrumpRevealed);
        EXPECT_EQ(game->highestBidder, saved.topBidderIndex);
        EXPECT_EQ(game->highestBid, saved.heighestBid);
        EXPECT_EQ(game->marriageHolderIndex, saved.MarriageHolderIndex);
        EXPECT_EQ(game->allTeamData, saved.teamData);
        EXPECT_EQ(game->dealerIndex, saved.lastDealerIndex);
        EXPECT_EQ(game->gameChallenges, saved.gameChallanges);
        EXPECT_EQ(game->GetRoundCount(), static_cast<int>(saved.PreviousRoundData().size()));
        const auto& trick = saved.CurrentRoundData();
        if (trick && !trick->playedCards.empty()) {
            const int next = (trick->playedCards.front().first + static_cast<int>(trick->playedCards.size())) % 4;
            EXPECT_EQ(round->currentPlayerIndex, next);
            EXPECT_FALSE(trick->playedCards.contains(round->currentPlayerIndex));
        }
        // The resumed deal plays on: past its current trick, and from every fifth save to its end.
        const int tricks = game->GetRoundCount();
        auto dealOver = [&] { return controller->mGameData->AllGameData().size() > finished || MatchOver(); };
        if (i % 5 == 0)
            ASSERT_TRUE(Play(dealOver)) << "save " << i;
        else
            ASSERT_TRUE(Play([&] { return dealOver() || game->GetRoundCount() > tricks; })) << "save " << i;
    }
    EXPECT_GT(resumed, 10);
}

// A dismissal while the saved match holds the bidder's seventh card is followed by a redeal with a rebuilt deck:
// every file of the match, the redeal's set-up save included, is one its reader takes.
TEST_F(ResumeTest, EveryFileWrittenAroundADismissalOfAHiddenSeventhCardIsReadBack) {
    policy.askForTrump = false;
    Build(GameMode::CLASSIC, 3);
    RecordSaves();
    // A dismissal while the saved match still holds the bidder's seventh card; the redeal rebuilds the deck.
    std::size_t dismissedAt = 0;
    view.onBanner = [&](const std::string& title) {
        KorvelGameData last;
        std::string error;
        if (title == "GAME DISMISSED !" && !dismissedAt && !snapshots.empty() &&
            last.Deserialize(snapshots.back(), error) && last.seventhCardOfPlayers.contains(game->highestBidder))
            dismissedAt = snapshots.size();
    };
    ASSERT_TRUE(
        PlaySeventhCardBidder([&] { return (dismissedAt && snapshots.size() > dismissedAt + 1) || MatchOver(); }));
    ASSERT_TRUE(dismissedAt) << "no dismissal of a seventh card";
    ASSERT_GT(snapshots.size(), dismissedAt + 1);
    std::string error;
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        KorvelGameData read;
        EXPECT_TRUE(read.Deserialize(snapshots[i], error)) << "save " << i << ": " << error;
    }
    // The redeal's set-up save holds the new deck order, and opening it deals that order again.
    const std::string setUp = snapshots[dismissedAt + 1];
    KorvelGameData redeal;
    ASSERT_TRUE(redeal.Deserialize(setUp, error)) << error;
    ASSERT_EQ(redeal.LastBuiltDeck->size(), 32u);
    EXPECT_TRUE(redeal.seventhCardOfPlayers.empty());
    // Closed before the redeal's first card, the match is offered again with its finished deals.
    Reopen(setUp);
    ASSERT_TRUE(Play([&] { return view.Has("resume window") && Seat(0)->Hand().size() == 4; }, 10));
    EXPECT_EQ(controller->mGameData->AllGameData().size(), redeal.AllGameData().size());
}

}  // namespace
