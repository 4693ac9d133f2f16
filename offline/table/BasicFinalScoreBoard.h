#pragma once
// The older end-of-match board: the result with turning glows, confetti for a win, the two teams' points, and
// the play-again and lobby buttons (a win passes through the rating prompt first).

#include <string>

#include "engine/anim/ParticleEmitter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Korvel {

class AvatarUI;

class BasicFinalScoreBoard final : public engine::Behaviour {
public:
    /// The board over `parent` (a 1080 x 1920 canvas), inactive, its buttons wired.
    static BasicFinalScoreBoard* Build(engine::Transform* parent);

    /// status 0: the client's team lost; any other: it won. Starts the glows and effects, then opens the board.
    void SetTitle(int status);
    void SetConfetti();
    void SetScores(float client, float top, float left, float right);
    /// Play again.
    void LoadCurrentGameScene();
    /// Back to the lobby.
    void LoadMainMenu();
    void SetPlayerAvatars() {}
    void SetPlayerNames() {}

    engine::Handle<engine::Text> ClientTeamScore, OpponentTeamScore;
    engine::Handle<engine::GameObject> win, lose, clientWinIndicator, opponentWinIndicator;
    engine::Handle<engine::Transform> win_glow1, win_glow2, lose_glow;
    engine::Handle<engine::ParticleEmitter> winEffect;
    engine::Handle<engine::Transform> PlayAgainBtn, LobbyButton;
    engine::Handle<AvatarUI> ClientAvatar, TopPlayerAvatar, RightPlayerAvatar, LeftPlayerAvatar;
    int status = -1;
    std::string TweenID = "GlowRotationID";

private:
    void OnDisable() override;
    /// After a win through the rating prompt, then `next`.
    void Leave(void (*next)());
    void Spin(const engine::Handle<engine::Transform>& glow, float degrees, float seconds);
};

}  // namespace Korvel
