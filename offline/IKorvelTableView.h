#pragma once
// What the offline deal engine and seats ask of the table on screen. The table's screen controller implements
// it; every operation only shows something, and a callback given to it runs once the display is done.

#include <array>
#include <functional>
#include <string>

#include "cardgame/kit/ICard.h"
#include "cardgame/rules/KVCardType.h"

namespace ZUNDRA_KIT {
class CardVisual;
}  // namespace ZUNDRA_KIT

namespace Korvel {

class IKorvelTableView {
public:
    using Action = std::function<void()>;
    virtual ~IKorvelTableView() = default;

    // Bidding. For a bot `done` runs after its call is shown; for the device player the bid panel opens
    // with `minCall` as the lowest offer and answers through the seat (KorvelPlayer::AnswerBid), `done` empty.
    // Seat -1 closes the bidding display, then `done`.
    virtual void HandleBidSequence(int seat, int minCall, Action done) = 0;
    virtual void ActivateBidIndicators(bool on) = 0;
    virtual void SetTopBidderIndicator(int seat, bool on, const std::string& bidText, int seats) = 0;
    virtual void SetDealerIndicator(int seat, bool on) = 0;
    virtual void StartShuffle(int dealerSeat, Action done) = 0;

    // Trump.
    /// The device player's trump choice; its buttons answer through the seat (KorvelPlayer::AnswerTrump).
    virtual void ShowTrumpPanel() = 0;
    virtual void AnnounceSeventhCard(Action done) = 0;
    virtual void SetSeventhCardInPanel(int value, ZUNDRA_KIT::CardType suit, Action closed) = 0;
    /// The trump slot's card view set up for `card` by the card builder, under the slot; null when the table has
    /// none. The deal engine turns, places and moves it.
    virtual ZUNDRA_KIT::CardVisual* SetTrumpCard(const ZUNDRA_KIT::ICard& card) = 0;
    virtual void SetTrumpSlot(bool shown) = 0;
    virtual void SetEyeButton(bool on) = 0;
    virtual void SeeTrump() = 0;
    virtual void SetTrumpButton(bool on, Action askForTrump) = 0;
    virtual void SetTrumpGlow(bool on) = 0;

    // Challenges and banners.
    /// The device player's timed prompt ("DOUBLE", "REDOUBLE", "SET", "SINGLE"); answered through the seat
    /// (KorvelPlayer::AnswerPrompt).
    virtual void SetNewCommonPanel(const std::string& offer) = 0;
    virtual void SetChallengerNameOffline(const std::string& name) = 0;
    /// The seat that raised a double (`isDouble`) or a redouble: the redouble's shields go to both.
    virtual void ChallengerPlayerName(const std::string& name, int seat, bool isDouble) = 0;
    virtual void SetGlowInAvatar(int seat, bool on) = 0;
    /// The deal-event banner; `closed` runs when it closes (at once when `hasInput` is false and nothing is shown).
    virtual void ShowDRSS_panel(const std::string& title, const std::string& text, const std::string& word,
                                Action closed, bool hasInput) = 0;
    virtual void ClearOldShields() = 0;

    // Play.
    virtual void SetTurnIndicator(bool on) = 0;
    virtual void SetSkipButton(bool on) = 0;
    virtual void SetEmojiButton(bool on) = 0;
    virtual void HideEmojiPanel() = 0;
    virtual void ShowAvatarLoad(int seat) = 0;
    virtual void HideAvatarLoad(int seat) = 0;
    virtual void ShowMarriageIcon(int seat) = 0;
    virtual void HideAllMarriageIcons() = 0;
    virtual void ShowMarriagePanel(const std::string& text, const std::string& bidText, Action closed) = 0;
    virtual void SetLastHandButton(bool on) = 0;
    virtual void SetLastHandPanel(const std::array<ZUNDRA_KIT::CardRef, 4>& cards) = 0;
    virtual void ShowEmotion(int seat, const std::string& emotion, bool immediate) = 0;

    // Scores.
    virtual void SetGameScoreUI(const std::string& text, int line, bool shake) = 0;
    virtual void ShowScoreKeeper(bool on) = 0;
    /// A state text on a team's marker; showing one side's clears and hides the other side's.
    virtual void SetStateInTopDownTeam(const std::string& text, bool state) = 0;
    virtual void SetStateInLeftRightTeam(const std::string& text, bool state) = 0;
    virtual void SetTopDownTeamPointInUI(int score, bool isGain, bool playSound, bool playAnimation) = 0;
    virtual void SetLeftRightTeamPointInUI(int score, bool isGain, bool playSound, bool playAnimation) = 0;
    virtual void ShowScoreBoard(int status, int clientPoints, int opponentPoints) = 0;

    // Match start.
    virtual void ShowMiniRules(Action closed) = 0;
    virtual void ShowPlusRules(Action closed) = 0;
    virtual void ShowLuckyPanel(KVCardType trump, int bid, const std::string& word) = 0;
    virtual void ResumeWindow(std::function<void(bool resume)> answer) = 0;
    virtual void SetAvatar(int seat, int avatarIndex, const std::string& name) = 0;
    /// The bot profile a seat shows: its picture index and name; false while the table has no profile source.
    virtual bool SeatProfile(int seat, int& avatarIndex, std::string& name) const { return false; }
};

}  // namespace Korvel
