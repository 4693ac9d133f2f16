#pragma once
// The older per-deal score board: a scrolling list of deal rows, the four seats' totals, and a button that runs
// the caller's action once. It slides in with "Forward" and out with "Backward".

#include <array>
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace Korvel {

class AvatarUI;
class BasicScoreHandler;

class BasicScoreBoard final : public engine::Behaviour {
public:
    /// The board over `parent` (a 1080 x 1920 canvas), inactive, with its row template.
    static BasicScoreBoard* Build(engine::Transform* parent);

    /// A new row at the end of the list, scrolled into view.
    void SetScoreinUI(const std::string& client, const std::string& top, const std::string& left,
                      const std::string& right);
    void SetTotalScores(const std::string& client, const std::string& top, const std::string& left,
                        const std::string& right);
    void ClearScoreItems();
    /// Opens the board; its button runs `action` on the first press only.
    void ScoreBtnCallback(std::function<void()> action);
    void HidePanel();
    /// The end of the slide-out: deactivates the board.
    void HandleEvent();
    /// Shows the avatar holder in place of the texts holder (the pictures are not used).
    void SetPlayerAvatars(engine::Image* client, engine::Image* top, engine::Image* left, engine::Image* right);
    /// The top, right and left seats' names into their avatars' name labels (the client's is not used).
    void SetPlayerNames(engine::Text* client, engine::Text* right, engine::Text* top, engine::Text* left);

    engine::Handle<engine::GameObject> Content;
    engine::Handle<BasicScoreHandler> ScorePrefab;
    engine::Handle<engine::Button> ScoreBtn;
    /// client, top, left, right
    std::array<engine::Handle<engine::Text>, 4> TotalScores;
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::ScrollRect> m_ScrollRect;
    engine::Handle<engine::GameObject> ScorerTextzHolder, ScorerAvatarHolder;
    engine::Handle<AvatarUI> ClientAvatar, TopPlayerAvatar, RightPlayerAvatar, LeftPlayerAvatar;

private:
    void Awake() override;
    void Start() override;
    void ResetContent();
};

}  // namespace Korvel
