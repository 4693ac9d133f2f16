/*
 * Runs the bidding on the seats' own call values: -1 for a seat not yet asked, 0 for one that is
 * out, 16 or more for a live bid. NextCall asks one seat; when it has answered, OnCallComplete
 * judges the answer and picks who comes next, and MoveToNextPlayer either sets the new minimum and
 * asks again or ends the bidding. StartCallIteration or ResumeCallIteration must fill the seats
 * and the completion first.
 */
#include "offline/KorvelCallSystem.h"

#include <algorithm>
#include <string>
#include <utility>

#include "cardgame/kit/GameManager.h"
#include "engine/core/Bind.h"
#include "engine/storage/Log.h"
#include "offline/KorvelGame.h"
#include "offline/KorvelPlayer.h"
#include "offline/OfflineReports.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

ZUNDRA_KIT::IPlayerCall* KorvelCallSystem::SeatCall(int seat) const {
    if (seat < 0 || seat >= Count() || !players[seat]) return nullptr;
    return dynamic_cast<ZUNDRA_KIT::IPlayerCall*>(players[seat].get());
}

// An index outside the table wraps, so with four seats -1 becomes 3 and 4 becomes 0. An empty seat
// list returns before the modulo by Count(), and the completion does not run.
void KorvelCallSystem::StartCallIteration(const ZUNDRA_KIT::PlayerList& seats, int startIndex,
                                          std::function<void()> completion) {
    players = seats;
    CallCompletionAction = std::move(completion);
    if (players.empty()) return;
    currentCallingPlayerIndex = ((startIndex % Count()) + Count()) % Count();
    dealingPlayerIndex = currentCallingPlayerIndex == 0 ? Count() - 1 : currentCallingPlayerIndex - 1;
    largestCallData = {-1, 0};
    mustCallHeigher = false;
    engine::Debug::Log("__offline StartCallIteration _startIndex " + std::to_string(startIndex));
    NextCall(currentCallingPlayerIndex);
}

void KorvelCallSystem::ResumeCallIteration(const ZUNDRA_KIT::PlayerList& seats, int dealer, int startIndex,
                                           int highestCall, int holder, bool mustHigher,
                                           std::function<void()> completion) {
    players = seats;
    CallCompletionAction = std::move(completion);
    if (players.empty()) return;
    largestCallData = {((holder % Count()) + Count()) % Count(), highestCall};
    mustCallHeigher = mustHigher;
    currentCallingPlayerIndex = ((startIndex % Count()) + Count()) % Count();
    dealingPlayerIndex = dealer;
    NextCall(currentCallingPlayerIndex);
}

void KorvelCallSystem::NextCall(int seat) {
    engine::Debug::Log("__offline NextCall  " + std::to_string(seat));
    ZUNDRA_KIT::IPlayerCall* bidder = SeatCall(seat);
    if (!bidder) {
        engine::Debug::LogError(
            "KORVEL_CALLSYSTEM : Game has callsystem but Player did not implement IPlayerCall interface");
        return;
    }
    bidder->BidCall(engine::Bind(this, &KorvelCallSystem::OnCallComplete));
}

void KorvelCallSystem::OnCallComplete() {
    const int c = currentCallingPlayerIndex;
    ZUNDRA_KIT::IPlayerCall* asked = SeatCall(c);
    if (!asked) return;
    const int a = asked->Call();
    const int highest = largestCallData.call;
    const int holder = largestCallData.playerIndex;
    // With mustCallHeigher set only a raise counts, otherwise a match is enough. Against a highest
    // bid of 17, an answer of 17 is a pass for a challenger but keeps an outbid seat in.
    const bool pass = a < 16 || (mustCallHeigher && a <= highest) || (!mustCallHeigher && a < highest);
    if (pass) {
        asked->Call(0);
        PlayClip("PASS");
        int next = (c + 1) % Count();
        // A neighbour that was already asked is skipped by going on from the seat after the
        // holder. If seat 1 passes against holder 2, seat 2 already has a call, so seat 3 comes
        // next.
        if (auto* nextSeat = SeatCall(next); nextSeat && nextSeat->Call() != -1) next = (holder + 1) % Count();
        currentCallingPlayerIndex = next;
        MoveToNextPlayer();
        return;
    }
    const auto* seat = dynamic_cast<const ZUNDRA_KIT::Player*>(asked);
    const bool client = seat && seat->playerType == ZUNDRA_KIT::PlayerType::CLIENT;
    // A bot's figure only says that it stays in; its bid becomes the smallest one allowed. A bot
    // answering 20 against 17 bids 18 when it must raise and 17 when it may match. The device
    // player's figure stands as given.
    const int bid = client ? a : std::max(16, mustCallHeigher ? highest + 1 : highest);
    asked->Call(bid);
    largestCallData = {c, bid};
    if (holder == -1 || mustCallHeigher) PlayClip("CALL_" + std::to_string(bid));
    int next = (c + 1) % Count();
    if (holder != -1) {
        if (auto* previous = SeatCall(holder); previous && previous->Call() >= 16) {
            next = holder;
        } else if (previous) {
            previous->Call(0);
            PlayClip("PASS");
        }
    }
    currentCallingPlayerIndex = next;
    MoveToNextPlayer();
}

void KorvelCallSystem::MoveToNextPlayer() {
    if (currentCallingPlayerIndex >= Count()) currentCallingPlayerIndex = 0;
    const int c = currentCallingPlayerIndex;
    const int highest = largestCallData.call;
    ZUNDRA_KIT::IPlayerCall* seat = SeatCall(c);
    if (seat && seat->Call() != 0 && c != largestCallData.playerIndex) {
        const int call = seat->Call();
        // A seat without a bid has to raise. Say seat 1 holds 16 and seat 2 bids 17: seat 1's 16
        // is below 17, so it may match at 17. If it does, seat 2's 17 equals the highest and it
        // must offer 18.
        if (call <= 15) {
            mustCallHeigher = true;
            MinCall = highest + 1;
        } else if (call < highest && mustCallHeigher) {
            mustCallHeigher = false;
            MinCall = highest;
        } else {
            mustCallHeigher = true;
            MinCall = highest + 1;
        }
        if (auto* offline = dynamic_cast<KorvelPlayer*>(seat)) offline->MinCallToGive = std::max(MinCall, 16);
        NextCall(c);
        return;
    }
    // When every seat passes the highest bid is still 0, below this object's own floor of 16, so
    // the deal is dismissed and the completion does not run.
    if (highest < MinCallToGive) {
        auto* manager = ZUNDRA_KIT::GameManager::instance.get();
        QZ::Count({.counter = "match_dismiss",
                   .count = manager ? manager->LeadCount : 0,
                   .classs = "GAME DISMISSED :: " + std::to_string(highest) + " < " + std::to_string(MinCallToGive),
                   .genus = manager ? manager->MATCHID : ""});
        if (auto* game = KorvelGame::instance.get()) game->DismissCurrentGame();
        return;
    }
    if (auto* holder = SeatCall(largestCallData.playerIndex)) holder->Call(highest);
    std::string result = "__offline bidding done highest " + std::to_string(highest) + " holder " +
                         std::to_string(largestCallData.playerIndex);
    for (int s = 0; s < Count(); ++s)
        if (auto* each = SeatCall(s)) result += " seat " + std::to_string(s) + ": " + std::to_string(each->Call());
    engine::Debug::Log(result);
    if (CallCompletionAction) {
        // The copy keeps the function alive while it runs, even if the completion starts another
        // bidding and replaces CallCompletionAction.
        auto completion = CallCompletionAction;
        completion();
    }
}

}  // namespace Korvel
