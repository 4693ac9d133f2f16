#pragma once
// The online table's match state: the four seats and their avatar views in local order, the deal's cards, the
// trump, the highest bid and bidder, the dealer and starter, the challenge and the tricks, which the seats read
// and write. The server decides all of it; this only holds and lays out what the room reports.

#include <functional>
#include <string>
#include <vector>

#include "cardgame/rules/KVCardType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/InterfaceRef.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "online/model/KVCardMP.h"
#include "online/seats/IKVTableHud.h"

namespace KorvelMP {

class AvatarUIMP;
class KVCardBuilderMP;
class KVCardVisualMP;
class KVPlayerMP;
class KVRoundMP;

class KVGameMP final : public engine::Behaviour, public IKVSeatTable {
public:
    static constexpr int DISTRIBUTION_PER_PLAYER = 4;
    static inline engine::SceneInstance<KVGameMP> instance;

    // Scene references.
    engine::Handle<KVCardBuilderMP> kvCardBuilderMp;
    engine::InterfaceRef<IKVTableHud> kvuiManagerMp;
    engine::Handle<KVCardBuilderMP> myKVCardBuilderMP;
    engine::Handle<KVRoundMP> round;
    /// The shuffle animation; its component comes with the dealing work.
    engine::Handle<engine::GameObject> Shuffler;
    engine::Handle<engine::GameObject> TrumpSuitPos;
    engine::Handle<engine::Button> TrumpBtn;
    engine::Handle<engine::Button> TrumpEyeBtn;
    engine::Handle<engine::GameObject> eyeTrumpObj;
    engine::InterfaceRef<IKVScoreKeeper> kvGameScoreKeeperMp;
    /// The four seats in local order.
    std::vector<engine::Handle<KVPlayerMP>> players;
    /// The four avatar views in local order.
    std::vector<engine::Handle<AvatarUIMP>> avatars;
    engine::Handle<engine::GameObject> allPlayedCardsHolder;

    // State.
    CardList cards;
    KVCardType SeventhCardType = KVCardType::NONE;
    KVCardType trumpCardType = KVCardType::NONE;
    CardRef seventhCard;
    engine::Handle<KVCardVisualMP> Trumpcard;
    bool trumpAssign = false;
    bool hasTrumpShown = false;
    bool trumpRevealed = false;
    std::string gameChallenge;
    std::string roomInstanceID;
    std::string roomId;
    int leadNo = 1;
    int highestBid = 0;
    bool clientTurnOn = false;
    bool isGameEnd = false;
    int dealerIndex = 0;
    int gameStarterIndex = 0;
    int singleHandCallerlayerIndex = 0;
    int highestBidder = -1;
    std::string highestBidderPid;
    std::string playerPid;
    std::vector<engine::Handle<engine::GameObject>> playedCardPositions;
    CardList playedCardsInRound;
    CardList playedCardsInLastRound;
    int count = 0;
    int challengeScore = 0;

    // IKVSeatTable
    KVPlayerMP* SeatAt(int index) const override;
    int SeatCount() const override { return static_cast<int>(players.size()); }
    /// Writes the seating's dealer (GameManagerMP::dealerIndex).
    void SetDealerIndex(int localIndex) override;

    /// The avatar view at local seat `index`, or null.
    AvatarUIMP* AvatarAt(int index) const;

    /// First wave of a deal: keeps the deck and the starter, then runs `callback`. The dealing animation comes
    /// with the dealing work.
    void Init(CardList deck, int _gameStarterIndex, std::function<void()> callback);
    /// Second wave: hides the emoji panel, then runs `callback`. The dealing animation comes with the dealing work.
    void SecondWaveCardDistributionFunc(const CardList& secondWaveCards, std::function<void()> callback);
    /// Hides the emoji panel when there is one.
    void DisableEmojiPanel();
    engine::Routine DelayedAction(float delay, std::function<void()> action);

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace KorvelMP
