#pragma once
// One partnership's match points as two cards: a cover card on a point card (red above zero, black at zero or
// below), the cover slid and turned aside by a fixed step per point of the absolute score, up to six.

#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Korvel {

class KorvelTeamScoreView final : public engine::Behaviour {
public:
    /// Local x, local y and z rotation of the cover card, by min(|points|, 6).
    using ScoreRow = std::array<int, 3>;
    using ScoreTable = std::array<ScoreRow, 7>;

    static constexpr float kMoveDuration = 0.25f;

    /// A marker card pair of the table's size under `parent`, at its centre.
    static KorvelTeamScoreView* Build(engine::Transform* parent, bool isTopDown, const std::string& name);

    KorvelTeamScoreView();

    void SetTeamPointInUI(int points, bool isGain, bool playSound, bool playAnim);
    /// The same without any sound.
    void SetTeamPointInUIMP(int points, bool isGain, bool playSound, bool playAnim);
    void SetState(const std::string& text, bool visible);

    /// The row a score uses.
    static int RowOf(int points);
    const ScoreRow& CoverPlacement(int points) const;

    engine::Handle<engine::Transform> TeamScoreHolder;
    engine::Handle<engine::Transform> TeamScoreCover;
    engine::Handle<engine::GameObject> TeamRedPoint;
    engine::Handle<engine::GameObject> TeamBlackPoint;
    bool isTopDown = true;
    engine::Handle<engine::Text> State;
    engine::Handle<engine::Image> cardBG;

    ScoreTable TopDownTeamScorer;
    ScoreTable LeftRightScorer;

private:
    void Start() override;
    void ShowPoints(int points, bool isGain, bool playSound, bool playAnim);

    engine::Sequence pulse_;
};

}  // namespace Korvel
