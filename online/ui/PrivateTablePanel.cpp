/*
 * Wires the close and paste buttons, copies the clipboard into the code input, and counts both
 * actions.
 */
#include "online/ui/PrivateTablePanel.h"

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "gameserver/room/RoomJoin.h"
#include "platform/device/Device.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

void PrivateTablePanel::Start() {
    privateTableCanvasGroup = GetComponent<engine::CanvasGroup>();
    if (crossButton) crossButton->onClick.AddListener(engine::Bind(this, &PrivateTablePanel::Close));
    editor.clear();
    if (PasteButton) {
        // Cleared first so that one press does not also run listeners added earlier.
        PasteButton->onClick.RemoveAllListeners();
        PasteButton->onClick.AddListener(engine::Bind(this, &PrivateTablePanel::PasteDataFromClipBoard));
    }
}

void PrivateTablePanel::Close() {
    HidePanel();
    editor.clear();
    QZ::Count({.counter = "button", .kingdom = "exit_private"});
}

// The input receives the text whether or not it is a valid code; validity decides only what the
// counter row carries.
void PrivateTablePanel::PasteDataFromClipBoard() {
    editor = platform::Device::GetClipboardText();
    if (roomCodeInput) roomCodeInput->SetText(editor);
    // Whatever else the clipboard held stays out of telemetry.
    QZ::Count({.counter = "button", .kingdom = "paste", .classs = RoomJoin::IsRoomCodeValid(editor) ? editor : ""});
}

// Only deactivates the object; Close also empties the kept text and counts the exit.
void PrivateTablePanel::HidePanel() {
    gameObject()->SetActive(false);
}

}  // namespace Korvel
