#pragma once
// The older animated message box: it opens by stretching up and then across, fades its text in, and closes by
// playing that opening backwards.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace Korvel {

class BasicMessageBox final : public engine::Behaviour {
public:
    /// A box of 860 x 300 centred on `parent`, inactive.
    static BasicMessageBox* Build(engine::Transform* parent);

    /// Nothing for an empty text.
    void SetMessage(const std::string& text);
    void ShowMessage();
    /// Plays the opening backwards, then deactivates the box; an opening still running finishes first.
    void HideMessage();
    void KillThyTween();

    engine::Handle<engine::Text> Message;
    engine::Sequence MySequence;
};

}  // namespace Korvel
