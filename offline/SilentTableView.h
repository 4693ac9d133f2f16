/*
 * Lets the table's flow run with no display. A call that carries a completion action runs it
 * before returning, so the next step of the flow starts inside the call that asked for the
 * display. The other calls do nothing, and a question put to the player gets a fixed answer.
 */
#pragma once
// A table view that shows nothing: every display completes at once. Used where no screen is attached
// (a table run without its screen controller).

#include "offline/IKorvelTableView.h"

namespace Korvel {

// Not final, and Run is protected, so a derived view can override single displays and still
// complete the others at once.
class SilentTableView : public IKorvelTableView {
public:
    // `done` runs inside this call, so a caller must have its own state ready before calling, not
    // after.
    void HandleBidSequence(int, int, Action done) override { Run(done); }
    void ActivateBidIndicators(bool) override {}
    void SetTopBidderIndicator(int, bool, const std::string&, int) override {}
    void SetDealerIndicator(int, bool) override {}
    void StartShuffle(int, Action done) override { Run(done); }
    void ShowTrumpPanel() override {}
    void AnnounceSeventhCard(Action done) override { Run(done); }
    void SetSeventhCardInPanel(int, ZUNDRA_KIT::CardType, Action closed) override { Run(closed); }
    // There is no card view to hand back, so callers have to cope with null.
    ZUNDRA_KIT::CardVisual* SetTrumpCard(const ZUNDRA_KIT::ICard&) override { return nullptr; }
    void SetTrumpSlot(bool) override {}
    void SetEyeButton(bool) override {}
    void SeeTrump() override {}
    // This action is dropped, unlike the completion actions: running it would act as a button
    // press that nobody made.
    void SetTrumpButton(bool, Action) override {}
    void SetTrumpGlow(bool) override {}
    void SetNewCommonPanel(const std::string&) override {}
    void SetChallengerNameOffline(const std::string&) override {}
    void ChallengerPlayerName(const std::string&, int, bool) override {}
    void SetGlowInAvatar(int, bool) override {}
    void ShowDRSS_panel(const std::string&, const std::string&, const std::string&, Action closed, bool) override {
        Run(closed);
    }
    void ClearOldShields() override {}
    void SetTurnIndicator(bool) override {}
    void SetSkipButton(bool) override {}
    void SetEmojiButton(bool) override {}
    void HideEmojiPanel() override {}
    void ShowAvatarLoad(int) override {}
    void HideAvatarLoad(int) override {}
    void ShowMarriageIcon(int) override {}
    void HideAllMarriageIcons() override {}
    void ShowMarriagePanel(const std::string&, const std::string&, Action closed) override { Run(closed); }
    void SetLastHandButton(bool) override {}
    void SetLastHandPanel(const std::array<ZUNDRA_KIT::CardRef, 4>&) override {}
    void ShowEmotion(int, const std::string&, bool) override {}
    void SetGameScoreUI(const std::string&, int, bool) override {}
    void ShowScoreKeeper(bool) override {}
    void SetStateInTopDownTeam(const std::string&, bool) override {}
    void SetStateInLeftRightTeam(const std::string&, bool) override {}
    void SetTopDownTeamPointInUI(int, bool, bool, bool) override {}
    void SetLeftRightTeamPointInUI(int, bool, bool, bool) override {}
    void ShowScoreBoard(int, int, int) override {}
    void ShowMiniRules(Action closed) override { Run(closed); }
    void ShowPlusRules(Action closed) override { Run(closed); }
    void ShowLuckyPanel(KVCardType, int, const std::string&) override {}
    // Answers true straight away, since there is no window in which to choose.
    void ResumeWindow(std::function<void(bool)> answer) override {
        if (answer) answer(true);
    }
    void SetAvatar(int, int, const std::string&) override {}

protected:
    // An empty action is skipped, because calling an empty std::function throws.
    static void Run(const Action& action) {
        if (action) action();
    }
};

}  // namespace Korvel
