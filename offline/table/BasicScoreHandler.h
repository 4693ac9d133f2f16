#pragma once
// One row of the basic score board: the four seats' texts of a deal.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace Korvel {

class BasicScoreHandler final : public engine::Behaviour {
public:
    /// A row of 900 x 80 under `parent` with four columns: client, top, left, right.
    static BasicScoreHandler* Build(engine::Transform* parent, const std::string& name = "ScoreRow");

    void SetScores(const std::string& client, const std::string& top, const std::string& left,
                   const std::string& right);

    engine::Handle<engine::Text> ClientScore, TopScore, LeftScore, RightScore;
};

}  // namespace Korvel
