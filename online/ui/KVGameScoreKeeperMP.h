#pragma once
// The online table's score corner: the deal's challenge multiplier, the highest bidder with the bid, and the two
// teams' points. It also announces a declared challenge, applies what a single-hand round changes on the table and
// acknowledges the announcement to the server when its panel closes.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/ui/Text.h"
#include "online/match/IKVRestoreHud.h"
#include "online/seats/IKVTableHud.h"

namespace KorvelMP {

class KVGameScoreKeeperMP final : public engine::Behaviour, public IKVScoreKeeper, public IKVRestoreScoreKeeper {
public:
    /// One row of the challenge table, by the deal's worth.
    struct Challenge {
        const char* word;        ///< "DOUBLE", "SINGLE", "REDOUBLE" or ""
        const char* multiplier;  ///< the multiplier label
        const char* title;       ///< the announcement's title
        const char* text;        ///< the announcement's text
        const char* ack;         ///< the acknowledgement sent when the announcement closes
    };
    static Challenge ChallengeOf(int score);

    engine::Handle<engine::Text> highestBiderText;
    engine::Handle<engine::Text> challengeTxt;
    engine::Handle<engine::Text> opponentPointTxt;
    engine::Handle<engine::Text> clientPointTxt;
    int highestBid = 0;

    static inline engine::SceneInstance<KVGameScoreKeeperMP> instance;

    std::string ClientPoint() const override;
    std::string OpponentPoint() const override;

    void ResetGameScoreKeeper() override;
    void SetHighestBidderInUI(const std::string& name, int bid) override;
    void SetChallengerPid(const std::string& pid, bool isDouble) override;
    void SetChallengerPid(const std::string& pid) override;
    void SetChallengeInUI(int score, const std::string& gameId) override;
    void OnReconnectionSetChallengeInUI(int score, const std::string& bidWinnerPid, bool isTrumpRevealed,
                                        bool isSeventhCardTrump) override;
    void SetTeamScoreInUI(bool isNorthTeam, int score, int indexInPlayerPool) override;
    void SetTeamScoreInUIRec(bool isNorthTeam, int score, int indexInPlayerPool) override;
    void OnReconnectionUpdateTeamPoint(int northTeam, int southTeam);

private:
    void Awake() override;
    void OnDestroy() override;

    /// The single-hand steps: the trump holder and eye hidden, the device's seventh card shown, and the cards of
    /// the single-hand seat disabled (only the revealed ones for a declared challenge).
    void ApplySingleHand(bool revealedOnly);
    /// The deal's challenge word on the match state and the seating, which the dismissal and the trump rules read.
    static void RecordChallenge(const std::string& word);
    /// The local seat of the single-hand caller: 0..3 as it is, other even values 2, other odd values 3.
    static int SingleHandSeat(int index);
    bool IsDeviceTeam(bool isNorthTeam) const;
};

}  // namespace KorvelMP
