/*
 * Holds the animators, the name labels and the name list through which the calls work together:
 * FinishMatchMakingAnimation fills the list, and the three setters read it by position, so they
 * show the new names only after that call.
 */
#pragma once
// The matchmaking search and found animations; the found animation writes the three opponents' names.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/ui/Text.h"

namespace engine {
class Animator;
}

namespace KorvelMP {

class MatchMakingAnimationScript final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<MatchMakingAnimationScript> Instance;

    engine::Handle<engine::Animator> matchMakingAnimator;
    std::vector<engine::Handle<engine::Animator>> allPlayersAnimators;
    engine::Handle<engine::Text> rightSideTablePlayerNameText, topTablePlayerNameText, leftSideTablePlayerNameText,
        bottomSideTablePlayerNameText;
    /// Right, top, left.
    std::vector<std::string> opponentNameList;

    void StartMatchMakingAnimation();
    // Replaces the whole list, even with no animator to play. The order passed in decides the
    // seat: first right, second top, third left.
    void FinishMatchMakingAnimation(const std::vector<std::string>& opponentNames);
    void SetRightTablePlayerName();
    void SetTopTablePlayerName();
    void SetLeftTablePlayerName();

private:
    void Awake() override;
    void OnDestroy() override;
    void WriteName(engine::Handle<engine::Text>& text, std::size_t index);
};

}  // namespace KorvelMP
