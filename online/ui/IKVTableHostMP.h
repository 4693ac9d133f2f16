#pragma once
// What the online table's HUD, score keeper and emote buttons ask of the match state, the seats and the sender,
// which sit above them. The scene installs one implementation over the table it builds.

#include <optional>
#include <string>

namespace KorvelMP {

class IKVTableHostMP {
public:
    /// A seated player as the HUD names it.
    struct Seat {
        std::string username;
        int indexInPlayerPool = 0;  ///< the local seat
    };

    virtual ~IKVTableHostMP() = default;

    /// The installed host, or null.
    static IKVTableHostMP* Get();
    /// Installs `host` (null uninstalls); a host removes itself with Uninstall when it goes.
    static void Install(IKVTableHostMP* host);
    static void Uninstall(const IKVTableHostMP* host);

    // Match state and seats.
    /// KVGameMP.DisableEmojiPanel when the match state exists.
    virtual void DisableEmojiPanel() = 0;
    /// The first seat of KVGameMP.players whose myPid is `pid`.
    virtual std::optional<Seat> FindSeatByPid(const std::string& pid) = 0;
    /// GameManagerMP.myClientGlobalIndex.
    virtual int MyClientGlobalIndex() = 0;
    /// Shows GameManagerMP's finalScoreBoard and calls ShowFinalScore on its finalScoreMp.
    virtual void ShowFinalScoreBoard(int status, int clientscore, int opponentscore) = 0;
    /// Hides KVGameMP.eyeTrumpObj.
    virtual void HideEyeTrump() = 0;
    /// Hides the match state's trump card holder.
    virtual void HideTrumpCardHolder() = 0;
    virtual int SingleHandCaller() = 0;
    virtual void SetSingleHandCaller(int indexPool) = 0;
    /// When the device seat holds the seventh card: its view at seventhCardIndex turns face up over 0.25 s and is
    /// enabled, hasSeventhCard is cleared and the match state's trumpCardType becomes NONE.
    virtual void RevealDeviceSeventhCard() = 0;
    /// Disables the card views of a local seat: only the revealed ones, or all.
    virtual void DisableSeatCards(int localSeat, bool revealedOnly) = 0;
    /// gameChallenge of GameManagerMP, and of the match state too when `matchStateToo`.
    virtual void SetGameChallenge(const std::string& word, bool matchStateToo) = 0;

    // The table's sender (KorvelGameControllerMP).
    virtual void SendChallengeType(const std::string& challenge) = 0;
    virtual void SendGameAckMsg(const std::string& msg) = 0;
    virtual void SendEmoteAckMsg(const std::string& msg) = 0;
};

}  // namespace KorvelMP
