#pragma once
// What the seats and the match state call of the table's parts above them: the heads-up display, the score keeper
// and the table's seat list. The HUD and the score keeper implement these; the match state implements the table.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "gameserver/messages/Records.h"
#include "online/model/KVCardMP.h"

namespace KorvelMP {

class KVCardVisualMP;
class KVPlayerMP;

/// The HUD operations the seating, the seats and the match state use.
class IKVTableHud {
public:
    using Action = std::function<void()>;
    virtual ~IKVTableHud() = default;

    virtual void DoVSAnimIn() = 0;
    /// The versus pop; `action` runs as the pop ends.
    virtual void DoVSScaleUpDown(Action action) = 0;
    virtual void DoVSAnimOut() = 0;
    virtual void SetGlowInAvatar(int index, bool state) = 0;
    virtual void SetDealerIndicator(int index) = 0;
    virtual void SetDealerIconDisable(int index) = 0;
    virtual void SetPlayerBideHolderState(bool state) = 0;
    virtual void SetTrumpButton(bool state) = 0;
    virtual void SetTrumpSuit(bool state) = 0;
    virtual void SetMarriageIconState(bool state) = 0;
    virtual void SetLastHandBtnState(bool state) = 0;
    /// Shows the last-hand panel's card slot of a local seat again (a single-hand trick hid one).
    virtual void ShowLastHandCardSlot(int seat) = 0;
    virtual void EnablePrivateTableState(bool state) = 0;
    virtual void SetEmoteBtn(bool state) = 0;
    virtual bool IsEmoteBtnActive() const = 0;
    virtual bool IsReconnectPanelActive() const = 0;
    virtual void UnexpectedForceLeave(bool check) = 0;
    /// Leaves the room and goes back to the main menu.
    virtual void ForceLeaveGame() = 0;

    // Bidding, trump and challenges.
    virtual void SetChallengePanel(int score, int indexPool) = 0;
    virtual void DisableChallengePanel(bool forceDisable) = 0;
    virtual void HideTrumpPanel() = 0;
    virtual void AnnounceSeventhCard(Action callback) = 0;
    virtual void SetSeventhCardInPanel(int value, KVCardType cardType, Action callback) = 0;
    /// The trump card's view, set up to show `card`; null without a card builder.
    virtual KVCardVisualMP* SetTrumpCard(const KVCardMP& card) = 0;
    virtual void ShowMarriageIcon(int pIndex) = 0;
    virtual void UpdateMarriagePanelStatus(const std::string& lineOne, const std::string& lineTwo) = 0;

    // Turns, tricks and the ends of deals and games.
    virtual void SetTrumpGlow() = 0;
    virtual void SetSettingButtonState(bool state) = 0;
    /// The last trick's cards on the last-hand panel, each in the slot of the seat that played it.
    virtual void SetLastHandPanel(const std::vector<mg::common::PlayedCard>& playedCards, int cardsCount) = 0;
    /// The device's team's game score.
    virtual void SetNorthTeamPointInUI(int score, bool isGain, bool playSound, bool playAnim) = 0;
    /// The opponents' game score.
    virtual void SetSouthTeamPointInUI(int score, bool isGain, bool playSound, bool playAnim) = 0;
    /// Status 1 when the device's team won.
    virtual void SetFinalScoreBoard(int status, int clientscore, int opponentscore) = 0;
    virtual void SetDisconnectionPanel(bool state, const std::string& message) = 0;

    /// The installed HUD; null when the scene has none.
    static IKVTableHud* Get() { return installed_; }
    static void Install(IKVTableHud* hud) { installed_ = hud; }
    /// Clears the slot when `hud` holds it.
    static void Uninstall(const IKVTableHud* hud) {
        if (installed_ == hud) installed_ = nullptr;
    }

private:
    static inline IKVTableHud* installed_ = nullptr;
};

/// The score keeper's operations of a deal's reset and a bid turn.
class IKVScoreKeeper {
public:
    virtual ~IKVScoreKeeper() = default;
    virtual void ResetGameScoreKeeper() = 0;
    virtual void SetHighestBidderInUI(const std::string& name, int bid) = 0;
    /// A double (`isDouble`) or a redouble challenger.
    virtual void SetChallengerPid(const std::string& pid, bool isDouble) = 0;
    /// The single-hand challenger.
    virtual void SetChallengerPid(const std::string& pid) = 0;
    virtual void SetChallengeInUI(int score, const std::string& gameId) = 0;
    /// A team's running card points of the deal, in the device's team's text or the opponents'.
    virtual void SetTeamScoreInUI(bool isNorthTeam, int score, int indexInPlayerPool) = 0;
    virtual void SetTeamScoreInUIRec(bool isNorthTeam, int score, int indexInPlayerPool) = 0;
    /// The device's team's running card points, as shown.
    virtual std::string ClientPoint() const = 0;
    /// The opponents' running card points, as shown.
    virtual std::string OpponentPoint() const = 0;
};

/// The device's bid panel as the seats reach it: the top bidder it names.
class IKVBidPanel {
public:
    virtual ~IKVBidPanel() = default;
    virtual void SetLastHighestBidderInfo(const std::string& name, int bid, int playerIndex,
                                          const std::string& imageUrl) = 0;

    static IKVBidPanel* Get() { return installed_; }
    static void Install(IKVBidPanel* panel) {
        if (!installed_) installed_ = panel;
    }
    static void Uninstall(const IKVBidPanel* panel) {
        if (installed_ == panel) installed_ = nullptr;
    }

private:
    static inline IKVBidPanel* installed_ = nullptr;
};

/// The deal's state that the seats read and write on the match state.
struct KVSeatMatchState {
    KVCardType SeventhCardType = KVCardType::NONE;
    /// The trump as this device knows it.
    KVCardType trumpCardType = KVCardType::NONE;
    bool trumpAssign = false;
    bool hasTrumpShown = false;
    bool trumpRevealed = false;
    std::string gameChallenge;
    std::string roomId;
    int leadNo = 1;
    int highestBid = 0;
    bool clientTurnOn = false;
    int singleHandCallerlayerIndex = 0;
    int highestBidder = -1;
    std::string highestBidderPid;
    std::string playerPid;
    int challengeScore = 0;
    engine::Handle<engine::GameObject> eyeTrumpObj;
    /// The current trick's cards, in the order they were played.
    CardList playedCardsInRound;
    /// The last finished trick's cards, in the order they were played.
    CardList playedCardsInLastRound;
    /// The last finished trick as the server named it, each card with the pid that played it.
    std::vector<mg::common::PlayedCard> lastRoundPlays;
    bool firstTrumpCardPlayed = false;
};

/// The table a seat sits at: its four seats in local order, the deal's dealer and the match state's deal fields.
class IKVSeatTable : public KVSeatMatchState {
public:
    virtual ~IKVSeatTable() = default;
    /// The seat at local index `index`, or null.
    virtual KVPlayerMP* SeatAt(int index) const = 0;
    virtual int SeatCount() const = 0;
    /// Records the deal's dealer by local seat.
    virtual void SetDealerIndex(int localIndex) = 0;

    /// Places the hidden trump card of `trumpType` (NONE: a face-down card with no suit).
    virtual void AssignTrumpCard(KVCardType trumpType) = 0;
    virtual void ResetHighestBidderInfoInUI() = 0;
    virtual void DisableEmojiPanel() = 0;
    /// Where dealt cards start: the card pool of the dealer's seat.
    virtual engine::Handle<engine::Transform> GetDealerCardParent() const = 0;
    virtual engine::Handle<engine::Transform> GetDealerCardPivot() const = 0;
    /// The table's score keeper, or null.
    virtual IKVScoreKeeper* ScoreKeeper() const = 0;
    /// The device's cards of the deal's second wave, as the seating received them.
    virtual const CardList& SecondSetOfCards() const = 0;

    // Turns, tricks and the deal's end.
    /// The trump card's view, or null before one is placed.
    virtual KVCardVisualMP* TrumpCardView() const = 0;
    /// Arms the trump button: pressing it asks the server to reveal the trump.
    virtual void EnableRevealTrump() = 0;
    virtual void DisableRevealTrump() = 0;
    /// Binds the eye button to `callback`, replacing what it did before.
    virtual void OnClickTrumpBtn(std::function<void()> callback) = 0;
    /// Marks the trump shown and turns its card face up; with sound it also pops out.
    virtual void RevealTrump(bool sound) = 0;
    /// The deal's reset; `callback` runs when it is done and "MatchWinnerAck" goes out 1 s later.
    virtual void ResetOnMatchEnd(std::function<void()> callback) = 0;
    /// The running sum of the current trick's card points.
    virtual int TotalCardPoints() const = 0;
    virtual void SetTotalCardPoints(int points) = 0;
    /// The device's global seat; its team is north when it is even.
    virtual int MyClientGlobalIndex() const = 0;
    /// Hides every still active view among the card builder's returned cards.
    virtual void HideReturnedCards() = 0;

    // The sender.
    virtual void SendGameAckMsg(const std::string& ack) = 0;
    virtual void SendCardPlayed(const mg::common::ICard& card) = 0;

    // Reconnection.
    /// The re-deal from the server's view: the device's hand `hand` as given, the other seats as many face-down
    /// cards, laid out at once; `action` runs once the hand is laid out.
    virtual void RedealOnReconnection(const std::vector<mg::common::ICard>& hand,
                                      const std::vector<std::int32_t>& cardsInHandCount,
                                      const std::vector<std::string>& playedCardPids, const std::string& bidWinPid,
                                      bool isSeventhCardTrump, bool isTrumpRevealed,
                                      const std::optional<mg::common::ICard>& seventh,
                                      std::function<void()> action) = 0;
    /// Hides the shuffle animation's object.
    virtual void HideShuffler() = 0;
    /// Where the card of local seat `local` lies on the table; empty when the table has no such position.
    virtual engine::Handle<engine::Transform> PlayedCardPosition(int local) const = 0;
};

}  // namespace KorvelMP
