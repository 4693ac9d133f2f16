#pragma once
// The ring round one seat's avatar at the online table: the turn countdown, the first word of the player's name,
// the bid bubble, the highest-bid star, the spinner while the seat waits for a player, and the seat's moves in
// and out of the versus intro.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace Korvel {
class AvatarLoader;
}

namespace KorvelMP {

class KVAvatarLoaderMP final : public engine::Behaviour {
public:
    static constexpr float kMoveSeconds = 0.8f;
    static constexpr float kPulseSeconds = 0.35f;
    static constexpr const char* kSearchingName = "Searching";
    static constexpr const char* kPassText = "PASS";

    // Scene data.
    engine::Handle<Korvel::AvatarLoader> avatarLoader;
    engine::Handle<engine::Text> AvatarName;
    engine::Handle<engine::GameObject> loading;
    /// Its first child carries the bid text.
    engine::Handle<engine::GameObject> star;
    engine::Handle<engine::GameObject> playerBidHolder;
    engine::Handle<engine::Text> playerBidHolderTxt;
    /// Local seat 0..3.
    int avatarIndex = 0;
    /// Runs the join particles of the seat at this index (the match state's seat), after seat 0's move.
    std::function<void(int)> playJoinParticle;

    void SetBidHolderState(bool state);
    /// "PASS" for 15 or less, else the bid.
    void SetBid(int bid);
    void SetHighestBidValue(int bid);
    void DisableStarObj();
    /// Keeps the first run of non-white-space characters of `name`.
    void SetAvatarName(const std::string& name);
    void StartSearchingAnim(bool state);
    void StartAvatarLoading(float time, std::function<void()> action);
    void StopAvatarLoading();

    void Move();
    void MoveIn();
    void MoveOut();
    void DoScaleUpDown(std::function<void()> action, bool isClient);
    /// `ind` is not used.
    void ChangeScale(int ind);

    /// The first word of `name` (empty when there is none).
    static std::string FirstWord(const std::string& name);

private:
    void OnEnable() override;
    void OnDisable() override;
    void KillMoves();

    engine::Subscription bidHolderState_;
    engine::Sequence moveTween_;
    engine::Sequence scaleTween_;
};

}  // namespace KorvelMP
