#pragma once
// The device player's emote buttons: a press sends the button's position in the list as the emote's number and
// closes the emote panel.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

namespace KorvelMP {

class KVEmote final : public engine::Behaviour {
public:
    /// A button's position in the list is its emote's number.
    std::vector<engine::Handle<engine::Button>> emoteBtns;

    /// Replaces every button's listeners by the one press handler.
    void AddEmoteBtnlistener();

private:
    void Start() override;
    void OnEmotePressed(int number);
};

}  // namespace KorvelMP
