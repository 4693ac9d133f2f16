/*
 * Replaces the parts of the card table that need a person, a screen or real rules, and leaves the
 * sequence of play to the framework under test. Seats, bidding and scoreboard call back before
 * they return, so a chain of turns can run inside one call; the hand layouts answer after a delay
 * on the fake clock. Each fake appends a word to one shared journal, and a log listener adds the
 * saves and deletions. Tests change a few public fields before starting, then compare the journal.
 */
#pragma once
// A small table for the match framework: seats that play their first card at once, hand layouts whose motions
// finish on the fake clock, a deal of two tricks, and a journal of what happened in order.

#include <functional>
#include <string>
#include <vector>

#include "cardgame/kit/Call.h"
#include "cardgame/kit/CardPoolBase.h"
#include "cardgame/kit/Deck.h"
#include "cardgame/kit/Game.h"
#include "cardgame/kit/GameController.h"
#include "cardgame/kit/IPlayerCall.h"
#include "cardgame/kit/Player.h"
#include "cardgame/kit/Round.h"
#include "cardgame/rules/KorvelCard.h"
#include "cardgame/rules/KorvelDeck.h"
#include "cardgame/rules/KorvelGameData.h"
#include "cardgame/rules/KorvelGameDataController.h"
#include "engine/core/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

namespace harness {

// Inline, so the fakes and the tests that include this header share one list. Entries combine a
// word with a seat, such as "p2" or "bid1"; the fixture empties it before every test.
inline std::vector<std::string> journal;

inline std::string Joined() {
    std::string out;
    for (const auto& e : journal) out += (out.empty() ? "" : " ") + e;
    return out;
}

class FakePool final : public ZUNDRA_KIT::CardPoolBase {
public:
    int seat = 0;
    void ResetPool(std::function<void()> done) override {
        journal.push_back("reset" + std::to_string(seat));
        // The completion is copied into the delayed call because the parameter is gone by the time
        // it runs. The test of a skipped deal counts on these 0.25 s.
        Invoke("reset", 0.25f, [done] {
            if (done) done();
        });
    }
    void SimulatePlayedCards(const ZUNDRA_KIT::CardList& cards) override {
        journal.push_back("table" + std::to_string(seat));
    }
    void DisabledPlayedCard() override { ++dimmed; }
    void PopPlayedCard(std::function<void()> callback, float duration, float delay) override {
        // Wait and pulse are added into one delay: 0.4 s after a wait of 0.1 s calls back at 0.5
        // s.
        Invoke("pop", duration + delay, [callback] { callback(); });
    }
    void MovePlayedCards(engine::Vector3, float) override {}
    void TakeAwayPlayedCards(engine::Vector3, std::function<void()> done) override {
        Invoke("take", 0.2f, [done] {
            if (done) done();
        });
    }
    engine::Vector3 getTargetPosition() const override { return {0, -200, 0}; }
    // This point and the next differ on purpose, so a test can tell from the coordinates which of
    // them an effect received.
    engine::Vector3 GetTargetTailPosition() const override { return {1, 2, 0}; }
    engine::Vector3 getPlayedCardPos() const override { return {3, 4, 0}; }
    // Grows with every dimming and is not reset between tricks.
    int dimmed = 0;
};

// Player and bidder in one component. It plays the front card of its hand without looking at suit
// or trick, which makes the order of play predictable.
class FakeSeat final : public ZUNDRA_KIT::Player, public ZUNDRA_KIT::IPlayerCall {
public:
    int Call() const override { return call; }
    void Call(int value) override { call = value; }
    void BidCall(std::function<void()> done) override { done(); }
    void OnCardsSet() override {}
    void GetPlayingCards(const ZUNDRA_KIT::RoundList&, const ZUNDRA_KIT::RoundRef&, CardsCallback chosen) override {
        journal.push_back("p" + std::to_string(indexInPlayerPool));
        // The callback is stored and not called, so the deal stands still at this seat until
        // something else ends it.
        if (hold) {
            held = std::move(chosen);
            return;
        }
        ZUNDRA_KIT::CardList card;
        if (!distributedCards->empty()) {
            card.push_back(distributedCards->front());
            // The card leaves the hand before the callback runs, since that call may go on to the
            // next turns before it returns. With an empty hand the callback still comes, with an
            // empty list.
            distributedCards->erase(distributedCards->begin());
        }
        chosen(card);
    }
    // Stays at -1 until a bid is set, so a restored bid is easy to tell apart.
    int call = -1;
    bool hold = false;
    CardsCallback held;
};

class FakeCall final : public ZUNDRA_KIT::Call {
public:
    // Completes at once without asking the seats, whose calls keep the value they had. The journal
    // shows which seat would have opened.
    void StartCallIteration(const ZUNDRA_KIT::PlayerList&, int start, std::function<void()> completion) override {
        journal.push_back("bid" + std::to_string(start));
        completion();
    }
};

/// The lead's left-hand neighbour wins every trick.
class FakeRound final : public ZUNDRA_KIT::Round {
public:
    int GetWinnerPlayerIndex() override {
        // The first entry of the ordered map is the lead: seat 3 leading gives (3 + 1) % 4 = 0.
        // The check for an empty trick protects the access to that first entry.
        return currentRoundData->playedCards.empty() ? 0 : (currentRoundData->playedCards.front().first + 1) % 4;
    }
};

/// Two cards a seat, two tricks a deal.
class FakeGame final : public ZUNDRA_KIT::Game {
public:
    void DistributeCards() override {
        // Seat n takes cards 2n and 2n + 1, so seat 3 gets 6 and 7 and four seats use up the
        // eight-card pack exactly. A smaller pack would make at() throw.
        for (int seat = 0; seat < SeatCount(); ++seat)
            players[seat]->SetCards(ZUNDRA_KIT::NewCardList({cards->at(2 * seat), cards->at(2 * seat + 1)}));
    }
    // Finished tricks are counted, restored ones included: with a limit of 2, one finished trick
    // goes on and two end the deal.
    bool ProceedToNextRound() override { return previousRoundData.size() < tricks; }
    bool CheckGameValidity() override { return valid; }
    ZUNDRA_KIT::OrderedMap<int, int> CalculateScore(const ZUNDRA_KIT::RoundList& rounds) override {
        // Kept so that tests can look at the tricks as they stood when scored.
        scoredRounds = rounds;
        return {{0, static_cast<int>(rounds.size())}, {1, 0}};
    }
    void ShowScoreboard(std::function<void()> callback) override {
        journal.push_back("score");
        // Fake-clock time of each score; the length of this list also tells how often a deal was
        // completed.
        scoreboardTimes.push_back(engine::Time::time());
        callback();
    }
    bool valid = true;
    std::size_t tricks = 2;
    std::vector<double> scoreboardTimes;
    ZUNDRA_KIT::RoundList scoredRounds;
};

class FakeController final : public ZUNDRA_KIT::GameController {
public:
    // Compares all recorded deals with the limit, including those read from a session file. A
    // session with five deals therefore needs a limit of six to play one more.
    bool ProceedToNextGame() override { return static_cast<int>(mGameData->AllGameData().size()) < deals; }
    void FinalScoreCalculation() override { journal.push_back("final"); }
    void PromptPreviousGameDataLoaded(std::function<void(bool)> answer) override {
        journal.push_back("resume?");
        answer(resumeAnswer);
    }
    int deals = 2;
    bool resumeAnswer = true;
};

/// Eight cards, the top of the sorted pack; the base shuffle.
class EightCardDeck final : public ZUNDRA_KIT::Deck {
public:
    ZUNDRA_KIT::SharedCardList Build() override {
        ++builds;
        auto all = Korvel::KorvelDeck::MakeSortedDeck();
        // A new list for every build. Its first eight cards come in a fixed order, before the base
        // class shuffles them.
        return ZUNDRA_KIT::NewCardList(ZUNDRA_KIT::CardList(all->begin(), all->begin() + 8));
    }
    int builds = 0;
};

class MatchTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        journal.clear();
        // Saves and deletions are recognised by their log lines, so rewording those messages would
        // remove "saved" and "deleted" from every journal.
        engine::Debug::SetSink([](engine::Debug::Level, const std::string& line) {
            if (line.find("Gamedata Saved") != std::string::npos) journal.push_back("saved");
            if (line.find("Data Deleted") != std::string::npos) journal.push_back("deleted");
        });
        auto* table = engine::GameObject::Create("Table");
        game = engine::GameObject::Create("Game", table)->AddComponent<FakeGame>();
        round = engine::GameObject::Create("Round", table)->AddComponent<FakeRound>();
        call = table->AddComponent<FakeCall>();
        game->m_Round = round;
        game->m_CallSystemObject = call;
        controller = table->AddComponent<FakeController>();
        controller->m_Game = game;
        controller->m_saveFilename = "KorvelGData";
        controller->resumeGame = true;
        controller->gameDataController = table->AddComponent<Korvel::KorvelGameDataController>();
        deck = table->AddComponent<EightCardDeck>();
        // Builds the pack once, so the counter is already at 1 when a test begins.
        deck->Init();
        for (int i = 0; i < 4; ++i) {
            auto* object = engine::GameObject::Create("Seat" + std::to_string(i), table);
            auto* seat = object->AddComponent<FakeSeat>();
            pools[i] = object->AddComponent<FakePool>();
            pools[i]->seat = i;
            // The same index goes to layout and seat, so "reset2" and "p2" in the journal speak of
            // the same place.
            seat->indexInPlayerPool = i;
            seat->cardPool = pools[i];
            seats.emplace_back(seat);
        }
    }
    void TearDown() override {
        // The listener is taken off before the objects are torn down, so later log lines don't
        // reach the journal. The trump settings are static and would otherwise carry over into the
        // next test.
        engine::Debug::SetSink(nullptr);
        ZUNDRA_KIT::Round::isRevealTrump = false;
        ZUNDRA_KIT::Round::trumpCardType = ZUNDRA_KIT::CardType::NONE;
        EngineFixture::TearDown();
    }

    // The part before the underscore has to equal the save name given to the controller in the
    // setup.
    std::string SessionPath() const { return engine::Storage::persistentDataPath() + "/KorvelGData_sessionData.sav"; }
    void WriteSession(const Korvel::KorvelGameData& data) {
        ASSERT_TRUE(engine::FileIO::WriteAllText(SessionPath(), data.Serialize()).Ok());
    }
    // May return with cards already played, since the fake seats answer without waiting for a
    // frame.
    void Start() { controller->Init(seats, deck); }
    /// Steps until the journal stops growing for two seconds of fake time.
    void Settle(double limit = 60) {
        std::size_t size = journal.size();
        double quiet = 0;
        // A pause of two seconds counts as the end, so it must be longer than the longest gap
        // between entries, such as the 1.5 s after a skip. The limit stops a match that never
        // falls quiet.
        for (double t = 0; t < limit && quiet < 2; t += 0.1) {
            RunFor(0.1);
            if (journal.size() == size) {
                quiet += 0.1;
            } else {
                size = journal.size();
                quiet = 0;
            }
        }
    }

    // Plain pointers to components on the table's objects, kept so that tests can reach the fakes'
    // own fields.
    FakeGame* game = nullptr;
    FakeRound* round = nullptr;
    FakeCall* call = nullptr;
    FakeController* controller = nullptr;
    EightCardDeck* deck = nullptr;
    FakePool* pools[4] = {};
    ZUNDRA_KIT::PlayerList seats;
};

}  // namespace harness
