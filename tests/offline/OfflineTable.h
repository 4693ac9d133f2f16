/*
 * Lets a test play a match frame by frame without a screen or a person. Build creates and links
 * the objects, Play then steps the frames, and before each check of the test's condition Drive
 * answers the question the device player's seat is waiting on. The game reports to a view that
 * writes text entries and finishes its callbacks without animation, so tests read the course of a
 * match from that log. Several switches are static and outlive a test, which is why TearDown
 * resets them.
 */
#pragma once
// An offline table for tests: the deal engine, trick, bidding, seats, match controller and scene root wired as
// in the table scene, a table view and app services that record what they are asked, and an autopilot that
// answers the device player's questions through the seat's own input operations.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/SAFManager.h"
#include "app/util/GameRandom.h"
#include "cardgame/kit/CardBuilder.h"
#include "cardgame/kit/CardPool.h"
#include "cardgame/kit/GameManager.h"
#include "cardgame/rules/KorvelDeck.h"
#include "cardgame/rules/KorvelGameDataController.h"
#include "cardgame/rules/KorvelPlayerPool.h"
#include "cardgame/rules/KorvelRound.h"
#include "engine/core/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "offline/IOfflineServices.h"
#include "offline/KorvelCallSystem.h"
#include "offline/KorvelGame.h"
#include "offline/KorvelGameController.h"
#include "offline/KorvelPlayer.h"
#include "offline/SilentTableView.h"
#include "platform/vendors/AnalyticsStandIn.h"
#include "tests/support/EngineFixture.h"

namespace offline_test {

// Tests compare the log entries literally, so changing the wording of an entry here changes what
// they find. Callbacks are passed on through Run, because the game waits for them before it takes
// its next step.
class RecordingView : public Korvel::SilentTableView {
public:
    std::vector<std::string> log;
    // When set, the resume question is answered inside the call that asks it. When empty, the
    // callback is kept in pendingResume for the test to call.
    std::optional<bool> resumeAnswer;
    std::function<void(bool)> pendingResume;
    // Runs before the shuffle is reported as done, so a test can look at or change the cards
    // before the deal goes on.
    std::function<void()> onShuffle;
    std::function<void(const std::string& title)> onBanner;

    // Matches a whole entry, while CountOf matches the beginning of entries.
    bool Has(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
    int CountOf(const std::string& prefix) const {
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }

    void HandleBidSequence(int seat, int minCall, Action done) override {
        log.push_back("bid " + std::to_string(seat) + " " + std::to_string(minCall));
        Run(done);
    }
    void StartShuffle(int dealer, Action done) override {
        log.push_back("shuffle " + std::to_string(dealer));
        if (onShuffle) onShuffle();
        Run(done);
    }
    void ShowTrumpPanel() override { log.push_back("trump panel"); }
    // There is no card picture to hand back, so the caller gets a null pointer.
    ZUNDRA_KIT::CardVisual* SetTrumpCard(const ZUNDRA_KIT::ICard& card) override {
        log.push_back("token " + std::string(ZUNDRA_KIT::CardTypeName(card.GetCardType())) + " " +
                      std::to_string(card.GetValue()));
        return nullptr;
    }
    void SetSeventhCardInPanel(int value, ZUNDRA_KIT::CardType suit, Action closed) override {
        log.push_back("seventh panel " + std::to_string(value));
        Run(closed);
    }
    void SetNewCommonPanel(const std::string& offer) override { log.push_back("prompt " + offer); }
    void ShowDRSS_panel(const std::string& title, const std::string& text, const std::string& word, Action closed,
                        bool hasInput) override {
        log.push_back("banner " + title + "|" + text + "|" + word);
        if (onBanner) onBanner(title);
        Run(closed);
    }
    // Only showing the button is logged; hiding it leaves no entry.
    void SetSkipButton(bool on) override {
        if (on) log.push_back("skip shown");
    }
    void ShowMarriagePanel(const std::string& text, const std::string& bidText, Action closed) override {
        log.push_back("pair " + text + "|" + bidText);
        Run(closed);
    }
    void SetGameScoreUI(const std::string& text, int line, bool) override {
        if (line == 3) log.push_back("stake " + text);
    }
    // A change without sound gets the ending " quiet", as in "topdown 5 gain quiet".
    void SetTopDownTeamPointInUI(int score, bool isGain, bool sound, bool) override {
        log.push_back("topdown " + std::to_string(score) + (isGain ? " gain" : " loss") + (sound ? "" : " quiet"));
    }
    void SetLeftRightTeamPointInUI(int score, bool isGain, bool sound, bool) override {
        log.push_back("leftright " + std::to_string(score) + (isGain ? " gain" : " loss") + (sound ? "" : " quiet"));
    }
    // Writes the status and the points of both teams, as in "board 1 6 2". MatchOver looks for
    // this entry.
    void ShowScoreBoard(int status, int c, int o) override {
        log.push_back("board " + std::to_string(status) + " " + std::to_string(c) + " " + std::to_string(o));
    }
    void ShowLuckyPanel(Korvel::KVCardType trump, int bid, const std::string& word) override {
        log.push_back("lucky " + std::string(Korvel::KVCardTypeName(trump)) + " " + std::to_string(bid) + " " + word);
    }
    void ResumeWindow(std::function<void(bool)> answer) override {
        log.push_back("resume window");
        if (resumeAnswer)
            answer(*resumeAnswer);
        else
            pendingResume = std::move(answer);
    }
};

class RecordingServices final : public Korvel::IOfflineServices {
public:
    bool inputOn = true;
    // Counts every call that turns the input off, including repeated ones while it is already off.
    int freezes = 0;
    void ToggleInput(bool on) override {
        inputOn = on;
        if (!on) ++freezes;
    }
};

/// The analytics events the features hub passed on.
inline std::vector<platform::vendors::AnalyticsEvent> Events(const std::string& name) {
    std::vector<platform::vendors::AnalyticsEvent> out;
    for (const auto& e : platform::vendors::AnalyticsStandIn::Shared().events())
        if (e.name == name) out.push_back(e);
    return out;
}

// Returns the first parameter with this name as text. Integers become decimal digits, other number
// types only the word "<number>", and a missing parameter "<absent>", which keeps it apart from an
// empty value.
inline std::string Param(const platform::vendors::AnalyticsEvent& event, const std::string& key) {
    for (const auto& p : event.parameters)
        if (p.name == key) {
            if (const auto* text = std::get_if<std::string>(&p.value)) return *text;
            if (const auto* number = std::get_if<std::int64_t>(&p.value)) return std::to_string(*number);
            return "<number>";
        }
    return "<absent>";
}

/// How the test answers for the device player.
struct ClientPolicy {
    bool bid = true;  ///< bid the smallest allowed bid when the estimate reaches it, else pass
    bool acceptPrompts = false;
    bool askForTrump = true;  ///< void while the trump is hidden: ask for it (else discard)
};

// The base of the match tests. A test calls Build once, may then adjust the linked objects before
// the first frame, and moves the match on with Play.
class OfflineTable : public korvel::test::EngineFixture {
protected:
    void TearDown() override {
        // The installed pointer refers to a member of this fixture and must not outlive it.
        Korvel::IOfflineServices::Install(nullptr);
        Korvel::KorvelPlayerPool::isShowingLiveMatch = nullptr;
        StandaloneFeatures::AnalyticsManager::isFirebeseAnalyticsReady = false;
        platform::vendors::AnalyticsStandIn::Shared().Reset();
        // The trump state is static in the round class, so a trump revealed in one test would
        // still be revealed in the next.
        ZUNDRA_KIT::Round::isRevealTrump = false;
        ZUNDRA_KIT::Round::trumpCardType = ZUNDRA_KIT::CardType::NONE;
        EngineFixture::TearDown();
    }

    /// The features hub with its analytics, passing events on to the vendor stand-in at once.
    void InstallAnalytics() {
        // Earlier events are dropped, so the counts in a test begin with this call.
        platform::vendors::AnalyticsStandIn::Shared().Reset();
        StandaloneFeatures::AnalyticsManager::isFirebeseAnalyticsReady = true;
        auto* features = engine::GameObject::Create("Features");
        features->AddComponent<StandaloneFeatures::AnalyticsManager>();
        features->AddComponent<StandaloneFeatures::SAFManager>();
    }

    /// Builds the table; the match starts on the first frame.
    void Build(Korvel::GameMode mode, std::uint32_t seed, bool allBots = false, bool handsOnScreen = false) {
        Korvel::OfflineSession::CurrentGameMode = mode;
        Korvel::OfflineSession::CurrentGameID = "KV-test";
        // Seeding before the table exists makes shuffles and other draws from this source repeat
        // for the same seed.
        Korvel::GameRandom::Seed(seed);
        Korvel::IOfflineServices::Install(&services);
        InstallAnalytics();
        auto* root = engine::GameObject::Create("Table");
        manager = root->AddComponent<ZUNDRA_KIT::GameManager>();
        auto* gameObject = engine::GameObject::Create("Game", root);
        game = gameObject->AddComponent<Korvel::KorvelGame>();
        round = gameObject->AddComponent<Korvel::KorvelRound>();
        calls = gameObject->AddComponent<Korvel::KorvelCallSystem>();
        // The round is linked twice, under its general and its game-specific field, and both must
        // point to the same object.
        game->m_Round = round;
        game->kvRound = round;
        game->m_CallSystemObject = calls;
        game->uiManager = &view;
        round->SetGame(game);
        controller = root->AddComponent<Korvel::KorvelGameController>();
        controller->m_Game = game;
        controller->m_saveFilename = "KorvelGData";
        // Makes the controller look for a saved session at the start. Tests that write the file at
        // SessionPath beforehand depend on it.
        controller->resumeGame = true;
        controller->uiManager = &view;
        controller->gameDataController = root->AddComponent<Korvel::KorvelGameDataController>();
        pool = engine::GameObject::Create("Seats", root)->AddComponent<Korvel::KorvelPlayerPool>();
        // Without this option the four hand handles stay empty and the match runs on card data
        // alone.
        if (handsOnScreen) {
            engine::GameObject::Create("Cards", root)->AddComponent<ZUNDRA_KIT::CardBuilder>();
            // The list holds addresses of the handles, so the loop below fills the pool's own
            // fields and not copies.
            engine::Handle<ZUNDRA_KIT::CardPoolBase>* hands[] = {&pool->KVcardPool_0, &pool->KVcardPool_1,
                                                                 &pool->KVcardPool_2, &pool->KVcardPool_3};
            for (int s = 0; s < 4; ++s)
                *hands[s] =
                    engine::GameObject::Create("Hand" + std::to_string(s), root)->AddComponent<ZUNDRA_KIT::CardPool>();
        }
        // This static hook turns all four seats into bots. TearDown removes it, or the next test
        // would have no player seat.
        if (allBots) Korvel::KorvelPlayerPool::isShowingLiveMatch = [] { return true; };
        game->isTvMatch = allBots;
        deck = root->AddComponent<Korvel::KorvelDeck>();
        manager->m_Deck = deck;
        manager->m_PlayerPool = pool;
        manager->m_GameController = controller;
    }

    Korvel::KorvelPlayer* Seat(int s) const { return game->Seat(s); }
    // The controller's save name with the ending of the session file; it must follow
    // m_saveFilename in Build.
    std::string SessionPath() const { return engine::Storage::persistentDataPath() + "/KorvelGData_sessionData.sav"; }

    /// Answers whatever the device player is asked right now.
    void Drive() {
        Korvel::KorvelPlayer* client = game ? game->ClientSeat() : nullptr;
        if (!client) return;
        if (client->IsWaitingForBid()) {
            const int estimate = client->Call();
            // With a minimum of 18, an estimate of 20 bids 18 and an estimate of 17 answers 0,
            // which is a pass. The bid never goes above the minimum.
            client->AnswerBid(policy.bid && estimate >= client->MinCallToGive ? client->MinCallToGive : 0);
        } else if (client->IsWaitingForTrump()) {
            client->AnswerTrump(static_cast<int>(client->preferedTrumpCardType));
        } else if (client->IsWaitingForPrompt()) {
            client->AnswerPrompt(policy.acceptPrompts);
        } else if (client->IsWaitingForCard()) {
            // When the seat could ask for the trump, that was this frame's action. The card is
            // chosen in a later call, when the seat waits for one again.
            if (policy.askForTrump && client->AskForTrump()) return;
            // Plays the first allowed card in hand order. It returns right after the choice,
            // because playing a card may change the hand the loop is walking through.
            for (const auto& card : client->Hand())
                if (client->IsCardEnabled(card)) {
                    client->ChooseCard(card);
                    return;
                }
        }
    }

    /// Frames of 50 ms, answering for the device player, until `done` holds.
    bool Play(const std::function<bool()>& done, double limit = 4000) {
        return RunUntil(
            [&] {
                Drive();
                return done();
            },
            limit, 0.05f);
    }
    bool MatchOver() const { return view.CountOf("board ") > 0; }

    // The game and the controller hold plain pointers to this view, so it has to stay in place
    // while the table runs.
    RecordingView view;
    RecordingServices services;
    ClientPolicy policy;
    // Build sets these pointers. The objects belong to the engine's object tree, so they are not
    // deleted here and must not be used after the table is torn down.
    ZUNDRA_KIT::GameManager* manager = nullptr;
    Korvel::KorvelGame* game = nullptr;
    Korvel::KorvelRound* round = nullptr;
    Korvel::KorvelCallSystem* calls = nullptr;
    Korvel::KorvelGameController* controller = nullptr;
    Korvel::KorvelPlayerPool* pool = nullptr;
    Korvel::KorvelDeck* deck = nullptr;
};

}  // namespace offline_test
