#pragma once
// The lobby's private-table panel: pastes a room code from the clipboard into the code input and closes. The
// paste's telemetry row carries the pasted text only when it is a valid room code.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"

namespace Korvel {

class PrivateTablePanel final : public engine::Behaviour {
public:
    void PasteDataFromClipBoard();
    void HidePanel();

    engine::Handle<engine::InputField> roomCodeInput;
    engine::Handle<engine::Button> crossButton;
    engine::Handle<engine::Button> PasteButton;
    /// The text the last paste took from the clipboard.
    std::string editor;
    engine::Handle<engine::CanvasGroup> privateTableCanvasGroup;

private:
    void Start() override;
    void Close();
};

}  // namespace Korvel
