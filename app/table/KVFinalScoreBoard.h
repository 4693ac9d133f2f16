#pragma once
// The end-of-match board: the two teams' match-point markers slide in, the mode title and pictures, the result,
// the teams' points, the win mark with confetti for a win, and five seconds later the play-again and lobby
// buttons, with the coins won or lost at an online stake table.

#include <string>
#include <vector>

#include "engine/anim/ParticleEmitter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Korvel {

class KorvelTeamScoreView;

class KVFinalScoreBoard final : public engine::Behaviour {
public:
    static constexpr const char* TweenID = "GlowRotationID";
    static constexpr float kButtonsDelay = 5;

    /// The whole board, hidden, stretched over `parent` (the 1080 x 1920 canvas), buttons wired.
    static KVFinalScoreBoard* Build(engine::Transform* parent);

    /// status 1: the device player's team won. cs and os: the two teams' match points.
    void ShowFinalScore(int status, int cs, int os);
    void SetModeText();
    void SetScores(int cs, int os);
    void SetConfetti();
    void SetButtons();
    /// Play again.
    void LoadCurrentGameScene();
    /// Back to the lobby.
    void LoadMainMenu();

    int status = -1;

    engine::Handle<engine::CanvasGroup> BG;
    engine::Handle<engine::Text> Game_Mode;
    engine::Handle<engine::Text> ClientTeamScore;
    engine::Handle<engine::Text> OpponentTeamScore;
    engine::Handle<engine::Text> Status;
    engine::Handle<KorvelTeamScoreView> ClientTeamSV;
    engine::Handle<KorvelTeamScoreView> OpponentTeamSV;
    engine::Handle<engine::Transform> Winner;
    engine::Handle<engine::Transform> clientWinIndicator;
    engine::Handle<engine::Transform> opponentWinIndicator;
    engine::Handle<engine::ParticleEmitter> winEffect;
    /// The burst played for a win.
    engine::Handle<engine::ParticleEmitter> confetti;
    engine::Handle<engine::Transform> PlayAgainBtn;
    engine::Handle<engine::Transform> LobbyButton;
    engine::Handle<engine::Text> CoinWon;
    engine::Handle<engine::GameObject> CoinPanel;
    std::vector<engine::Handle<engine::Image>> ModeImages;
    std::vector<std::string> ModeSprites;

    engine::Vector3 ClientScoreViewStartPos, OpponentScoreViewStartPos;
    engine::Vector3 ClientScoreViewEndPos, OpponentScoreViewEndPos;
    engine::Vector3 PlayAgainButtonStartPos, PlayAgainButtonEndPos;
    engine::Vector3 LobbyButtonStartPos, LobbyButtonEndPos;

private:
    void OnDisable() override;
    /// Leaves and disconnects the online game, if any.
    static void LeaveOnlineGame();
    void CountButton(const std::string& button);
    void StopWinEffect();

    engine::Sequence show_;
    engine::Tween buttonsCall_;
};

}  // namespace Korvel
