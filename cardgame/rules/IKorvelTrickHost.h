#pragma once
// The deal engine's side of an offline trick: the deal state the trick reads and the steps it asks for.
// The deal engine (KorvelGame, on the scene object "Game") implements it, together with the screen and sound
// calls it forwards to the table's screen controller, which lives above the rules, and the reports (telemetry,
// crash log, achievements) that the rules leave to the game.

#include <functional>
#include <string>

#include "cardgame/kit/RoundData.h"
#include "cardgame/rules/KVCardType.h"
#include "cardgame/rules/TeamData.h"

namespace Korvel {

class IKorvelTrickHost {
public:
    virtual ~IKorvelTrickHost() = default;

    virtual KVCardType TrumpCardType() const = 0;
    /// Tricks finished in the deal; 0 during the first.
    virtual int RoundCount() const = 0;
    virtual BothTeamData& AllTeamData() = 0;
    virtual const Challenges& GameChallenges() const = 0;
    /// The table shows a watched live match.
    virtual bool IsTvMatch() const = 0;
    virtual bool IsLuckyRound() const = 0;
    /// The match's deal number for telemetry.
    virtual int LeadNo() const = 0;
    /// The running mode's name ("CLASSIC", "MINI", ...) for crash reports.
    virtual std::string GameModeName() const = 0;

    virtual void SetGameStarterIndex(int seat) = 0;
    virtual void SetLastHandData(const ZUNDRA_KIT::RoundRef& trick) = 0;
    virtual void SetTeamScoresInUI(int winner) = 0;
    virtual void JustifyEmotions(int winner) = 0;
    /// Records the deal's result now.
    virtual void SaveGameData() = 0;
    /// Forces the next deal's starter on the match controller.
    virtual void SetStarterForced(int seat) = 0;
    /// Skips the rest of the deal.
    virtual void SkipCurrentGame() = 0;

    /// The deal-event banner; `proceed` runs at its continuation.
    virtual void ShowDRSS_panel(const std::string& title, const std::string& message, const std::string& action,
                                bool allowInput, std::function<void()> proceed) = 0;
    /// The clip the table plays when a single hand is lost.
    virtual void PlayOhNo() = 0;
    /// The first trick of a deal began: the crash log's "-match_start-" line (when the SDK's variant asks for it)
    /// and the "match_start" row.
    virtual void ReportMatchStart() = 0;
    /// The player's single hand was lost: counts a single-hand play towards the achievements.
    virtual void CountSingleHandPlay() = 0;
};

}  // namespace Korvel
