/*
 * Plays the search animations for the table and the seats, then stores the opponents' names and
 * plays the found animation. Three setters each copy one stored name into its own label.
 */
#include "online/ui/MatchMakingAnimationScript.h"

#include "engine/anim/Animator.h"

namespace KorvelMP {

void MatchMakingAnimationScript::Awake() {
    Instance.Claim(this);
}

void MatchMakingAnimationScript::OnDestroy() {
    Instance.Release(this);
}

void MatchMakingAnimationScript::StartMatchMakingAnimation() {
    if (!matchMakingAnimator) return;
    matchMakingAnimator->Play("MatchMakingStart");
    for (auto& seat : allPlayersAnimators)
        if (seat) seat->Play("ProfilePicSearch");
}

void MatchMakingAnimationScript::FinishMatchMakingAnimation(const std::vector<std::string>& opponentNames) {
    opponentNameList = opponentNames;
    // The names are stored before this plays, so a setter called while it runs reads the new list.
    if (matchMakingAnimator) matchMakingAnimator->Play("MatchMakingFound");
}

// An index past the end leaves the label as it was: with two names stored, index 2 writes nothing.
void MatchMakingAnimationScript::WriteName(engine::Handle<engine::Text>& text, std::size_t index) {
    if (text && index < opponentNameList.size()) text->SetText(opponentNameList[index]);
}

void MatchMakingAnimationScript::SetRightTablePlayerName() {
    WriteName(rightSideTablePlayerNameText, 0);
}

void MatchMakingAnimationScript::SetTopTablePlayerName() {
    WriteName(topTablePlayerNameText, 1);
}

void MatchMakingAnimationScript::SetLeftTablePlayerName() {
    WriteName(leftSideTablePlayerNameText, 2);
}

}  // namespace KorvelMP
