#pragma once
// What the match state's reconnection, dismissal and room-expiry handlers call of the HUD and the score keeper
// beyond the seats' interfaces. The HUD and the score keeper implement these; the match state finds them on its
// scene references.

#include <functional>
#include <string>

namespace KorvelMP {

class IKVRestoreHud {
public:
    using Action = std::function<void()>;
    virtual ~IKVRestoreHud() = default;
    virtual void ShowDRSS_panel(const std::string& t1, const std::string& t2, const std::string& action,
                                Action callback, bool interact) = 0;
    /// The last-hand panel filled from the match state's last trick.
    virtual void SetLastHandPanelOnReconnection() = 0;
    /// The lobby scene again.
    virtual void ReturnToMainMenu() = 0;
};

class IKVRestoreScoreKeeper {
public:
    virtual ~IKVRestoreScoreKeeper() = default;
    virtual void OnReconnectionSetChallengeInUI(int score, const std::string& bidWinnerPid, bool isTrumpRevealed,
                                                bool isSeventhCardTrump) = 0;
};

}  // namespace KorvelMP
