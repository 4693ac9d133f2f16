#pragma once
// The bidding duel: the seat holding the highest bid faces one challenger at a time; a challenger must bid
// higher, the holder may match to keep the hold, and whoever passes is out. Ends by calling the completion
// with the winning bid in largestCallData, or, when nobody bid, by dismissing the deal.

#include <functional>

#include "cardgame/kit/Call.h"
#include "cardgame/kit/CallData.h"
#include "cardgame/kit/IPlayerCall.h"

namespace Korvel {

class KorvelCallSystem final : public ZUNDRA_KIT::Call {
public:
    void StartCallIteration(const ZUNDRA_KIT::PlayerList& players, int startIndex,
                            std::function<void()> completion) override;
    void ResumeCallIteration(const ZUNDRA_KIT::PlayerList& players, int dealer, int startIndex, int highestCall,
                             int holder, bool mustHigher, std::function<void()> completion);
    void NextCall(int seat);
    void OnCallComplete();
    void MoveToNextPlayer();

    int currentCallingPlayerIndex = 0;
    int dealingPlayerIndex = 0;
    ZUNDRA_KIT::PlayerList players;
    bool mustCallHeigher = false;
    ZUNDRA_KIT::CallData largestCallData;
    std::function<void()> CallCompletionAction;
    int MinCallToGive = 16;
    int MinCall = 16;

private:
    ZUNDRA_KIT::IPlayerCall* SeatCall(int seat) const;
    int Count() const { return static_cast<int>(players.size()); }
};

}  // namespace Korvel
