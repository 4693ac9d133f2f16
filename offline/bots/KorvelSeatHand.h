#pragma once
// A seat's hand kept as four suit lists, strongest first, and the bot's decisions on it: the bidding estimate,
// the challenge judgements and the card choice. The seat component (KorvelPlayer) derives from this class and
// supplies the hand list; everything here works on cards and the table state a bot may read.

#include <array>
#include <optional>

#include "cardgame/kit/ICard.h"
#include "cardgame/kit/RoundData.h"
#include "cardgame/rules/KVCardType.h"
#include "cardgame/rules/KVData.h"
#include "cardgame/rules/KorvelCard.h"

namespace Korvel {

/// On what a bot based its latest estimate.
struct BidBasis {
    bool totalPoints = false;
    bool marriage = false;
    bool opponentScore = false;
    bool maxCardNum = false;
    bool luck = false;
};

/// The challenges a bot means to raise, recorded while estimating.
struct SeatChallenges {
    bool shouldChallengeDouble = false;
    bool shouldChallengeReDouble = false;
    bool shouldChallengeSet = false;
};

/// The deal state a bot reads (the hidden trump included).
struct BotTable {
    KVCardType trump = KVCardType::NONE;
    bool trumpShown = false;
    int highestBidder = 0;
    int highestBid = 0;
    bool playSingleHand = false;
    int singleHandPlayerIndex = -1;
    int topDownPoints = 0;    ///< match points of seats 0 and 2
    int leftRightPoints = 0;  ///< match points of seats 1 and 3
    int partnerCall = -1;
    bool miniMode = false;
};

/// A bot's card turn: the chosen cards, and what the seat must do before handing them over.
struct BotPlay {
    ZUNDRA_KIT::CardList played;
    bool revealTrump = false;      ///< ask for the trump first; hand the cards over when it is shown
    bool dismiss = false;          ///< only the hidden seventh card is left to lead: the deal is thrown away
    bool tookSeventhBack = false;  ///< the hidden seventh card went back into the hand
    bool placeholder = false;      ///< the single-hand partner sits the trick out
};

class KorvelSeatHand {
public:
    virtual ~KorvelSeatHand() = default;

    static constexpr std::array<int, 8> cardSequenceInVal{11, 9, 14, 10, 13, 12, 8, 7};

    ZUNDRA_KIT::CardList clubList, diamondList, heartList, spadeList;
    KorvelCardRef seventhCard;
    bool hasSeventhCard = false;
    bool hasMarriage = false;
    ZUNDRA_KIT::CardType notSafeCardType = ZUNDRA_KIT::CardType::CLUB;
    KVCardType preferedTrumpCardType = KVCardType::CLUB;
    int MinimumCallAllowed = 16;
    int MinCallToGive = 16;
    int myInitialCall = 0;
    BidBasis myBidBasis;
    SeatChallenges myChallenges;

    /// The seat's hand list.
    virtual ZUNDRA_KIT::CardList& Hand() = 0;
    virtual const ZUNDRA_KIT::CardList& Hand() const = 0;
    /// Replaces the hand by a new list.
    virtual void ReplaceHand(ZUNDRA_KIT::CardList cards) = 0;
    virtual int SeatIndex() const = 0;
    /// The seat's current call.
    virtual int CurrentCall() const = 0;

    // Hand keeping.
    /// Sorts the hand by strength within suits and rebuilds the suit lists; the hand becomes a new list.
    void SortAndPopulateIndividualCardsLists();
    void RemoveCardFromRightCollection(const ZUNDRA_KIT::CardRef& card);
    ZUNDRA_KIT::CardList& ListOf(ZUNDRA_KIT::CardType suit);
    /// Puts the hidden seventh card back into the hand and sorts; false when none is held.
    bool TakeSeventhCardBack();
    /// The not-safe suit: a suit of five or more cards, NONE when none (or when it is this bidder's own trump).
    void UpdateNotSafeCardType(bool isHighestBidder, KVCardType trump);

    // Queries.
    bool HasTrumpCard(ZUNDRA_KIT::CardType suit) const;
    bool AreAllRestCardsTrumps(ZUNDRA_KIT::CardType suit) const;
    KVData GetData() const;
    bool HasCardWithPoint() const;
    bool HasMoreThanOneCardType() const;
    /// Holds exactly the queen and the king among the suit's twelves and thirteens; false for NONE and SEVENTH.
    bool HasMarriagePairInTrump(KVCardType suit) const;

    // Bidding and challenges.
    int CalculateCall(const BotTable& table);
    void SetPreferedTrumpByLuck(float number, bool onlySeventh);
    void ResetBidBasis() { myBidBasis = {}; }
    void ResetChallenges() { myChallenges = {}; }
    bool ShouldChallengeDouble(const BotTable& table) const;
    bool ShouldChallengeReDouble(const BotTable& table) const;
    bool ShouldChallengeSet() const { return myChallenges.shouldChallengeSet; }

    // Card play.
    BotPlay ChooseCards(const BotTable& table, const ZUNDRA_KIT::RoundList& previous,
                        const ZUNDRA_KIT::RoundData& current);
    static int GetNormalPlayCardIndex(const ZUNDRA_KIT::CardList& list, bool cut, int hp, int hv);
    static int GetTrumpPlayCardIndex(const ZUNDRA_KIT::CardList& list, bool cut, int hp, int hv);
    ZUNDRA_KIT::CardRef PlayLowestCard(ZUNDRA_KIT::CardList& list);
    ZUNDRA_KIT::CardRef PlayAnyLowestCard(KVCardType trump, bool trumpShown);
    ZUNDRA_KIT::CardRef PlayLogicalHighCardWRToTrump(KVCardType trump) const;
    static int CheckPrevData(const ZUNDRA_KIT::CardList& list, const ZUNDRA_KIT::RoundList& previous,
                             ZUNDRA_KIT::CardType suit);
    bool OpponentHasTrumpAssumption(const ZUNDRA_KIT::RoundList& previous, KVCardType trump) const;
    /// The list's strongest card is master: every stronger card of its suit was played in an earlier trick.
    static bool IsMaster(const ZUNDRA_KIT::CardList& list, const ZUNDRA_KIT::RoundList& previous);

private:
    struct Turn;
    void PlayLogicalCard(Turn& turn, ZUNDRA_KIT::CardList& list);
    void PlayWRtoTeamMate(Turn& turn, ZUNDRA_KIT::CardList& list);
    void PlayFirstLogicalCard(Turn& turn, ZUNDRA_KIT::CardList& list);
    void DiscardOrTrump(Turn& turn);
    void PlayTrumpCard(Turn& turn);
    void CheckTrumpRevealNeed(Turn& turn);
    void Lead(Turn& turn);
};

}  // namespace Korvel
