#pragma once
// The table's deck: the device player's cards and 32 face-down placeholders, whose views the builder makes once
// at the start of a game while the frame pacing is lowered.

#include "engine/core/Behaviour.h"
#include "online/model/KVCardMP.h"

namespace KorvelMP {

class KVDeckMP final : public engine::Behaviour {
public:
    static constexpr int kPlaceholders = 32;

    /// Appends the placeholders to `clientCard`, has the builder make every view and returns the list.
    CardList& Build(CardList& clientCard);
    CardList& NewDeckBuild(CardList& clientCard) { return Build(clientCard); }
};

}  // namespace KorvelMP
