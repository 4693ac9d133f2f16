#pragma once
// One trick: each seat plays in turn from the starter; then the winner is found and the played cards are
// dimmed, gathered and taken to the winner before the trick is reported.

#include <functional>

#include "cardgame/kit/Player.h"
#include "cardgame/kit/RoundData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace ZUNDRA_KIT {

class Round : public engine::Behaviour {
public:
    /// The save after a card: the finished tricks and the trick in progress; either may be absent (null).
    using HandCallback = std::function<void(const RoundList* previousRounds, const RoundRef& currentRound)>;
    using RoundCallback = std::function<void(const RoundRef& finishedRound)>;

    void Init(const RoundList& previousRounds, RoundRef currentRound, const PlayerList& seats, int starter,
              int handCount, HandCallback handCallback, RoundCallback roundCallback);
    void ResetRound();
    /// The seat's turn; its cards are stored in the trick, then `continuation` runs.
    void NextHand(int seat, std::function<void()> continuation);
    void SavePlayedCards(const CardList& cards);
    void OnHandComplete();
    void MoveCards();

    virtual void OnRoundInitialized() {}
    virtual void StartRound();
    virtual void onAllHandCompleted();
    virtual void TakeAwayPlayedCards();
    virtual int GetWinnerPlayerIndex() = 0;

    RoundRef currentRoundData = NewRoundData();
    RoundList previousRoundsData;
    PlayerList players;
    RoundCallback roundCompleteCallback;
    HandCallback handFinishCallback;
    int handCount = 0;
    int currentPlayerIndex = 0;
    int lastRoundWinnerIndex = 0;

    static inline engine::Event<engine::Vector2> PlayCardTailParticle;
    static inline engine::Event<engine::Vector2> PlayTrampCardParticle;
    static inline CardType trumpCardType = CardType::NONE;
    static inline bool isRevealTrump = false;

protected:
    Round() = default;
    Round(const Round&) = default;

    CardPoolBase* PoolOf(int seat) const;
};

}  // namespace ZUNDRA_KIT
