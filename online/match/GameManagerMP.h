#pragma once
// The root of the online table scene: opens the table with the versus intro, seats the players as the room lists
// them (local seat = global seat - own global seat, mod 4), sends the device player's looks, puts every seat's
// avatar and frame in place, turns each card distribution into the first or second dealing wave and clears the
// table for every new deal.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/InterfaceRef.h"
#include "engine/routine/Routine.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "online/model/KVCardMP.h"
#include "online/seats/IKVTableHud.h"

namespace Korvel {
class DoubleRedoubleShield;
class KVFinalScoreBoard;
}  // namespace Korvel

namespace KorvelMP {

class KVDeckMP;
class KVGameMP;

class GameManagerMP final : public engine::Behaviour {
public:
    using Action = std::function<void()>;
    static constexpr int kSeats = 4;
    static constexpr float kIntroStepSeconds = 1;
    static constexpr const char* kQuickPlayRoom = "default";

    static inline engine::SceneInstance<GameManagerMP> Instance;

    // Scene references.
    engine::InterfaceRef<IKVScoreKeeper> _kvGameScoreKeeperMp;
    engine::Handle<KVDeckMP> deck;
    engine::Handle<KVGameMP> game;
    engine::Handle<engine::GameObject> finalScoreBoard;
    engine::Handle<Korvel::KVFinalScoreBoard> finalScoreMp;
    engine::Handle<Korvel::DoubleRedoubleShield> shield;

    // State.
    int totalCardPoints = 0;
    int dealerIndex = 0;
    std::string gameChallenge;
    int myClientGlobalIndex = 0;
    CardList firstSetOfCards;
    CardList secondSetOfCards;
    CardList newSetOfCards;
    CardList deckCards;
    bool IsFirstWaveOfCards = true;

    /// other - current, plus 4 when negative.
    static int GlobalToLocalPos(int otherPlayersGlobalPos, int currentPlayersGlobalPosition);
    int GetConvertedLocalIndex(int otherGlobalPos) const;

    void ReSetUI();
    void SetDistributedCardsFromServer(const KorvelGameRoom::Cards& cardList);
    void SetPlayerAvatar(const std::vector<mg::common::PlayerInfo>& playerDetails);
    void SetPlayerAvatarOnRec(const std::vector<mg::common::PlayerInfo>& playerDetails);
    void OnRoomJoinUpdatePlayerInfo(const mg::common::PlayerDisplayInfo& player,
                                    const std::vector<mg::common::PlayerDisplayInfo>& players);

    /// Rebuilds the deal after a reconnection or a repaired mismatch: the device's hand `clientCards` as given,
    /// the other seats as many face-down cards, laid out at once; `action` runs once the hand is laid out.
    void DistributedCardsOnReconnection(const KorvelGameRoom::Cards& clientCards,
                                        const std::vector<std::int32_t>& cardsInHandCount,
                                        const std::vector<std::string>& playedCardPids, const std::string& bidWinPid,
                                        bool isSeventhCardTrump, bool isTrumpRevealed,
                                        const std::optional<mg::common::ICard>& seventh, Action action);

    void MoveIn(Action action = {});
    void MoveOut(Action action = {});
    void Move(Action action = {});
    engine::Routine DelayedAction(float delay, Action action);

private:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// The four seat rings, through the match state's avatar views' seats, in local order.
    template <class Fn>
    void ForEachRing(Fn fn);
    void CloseIntro();

    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace KorvelMP
