#pragma once
// The private table's room-code panel: shows the room's code, copies it, and shares an invitation (an attribution
// link and the code) through the share sheet, the messaging app or the messenger. A link that fails or does not
// come shares nothing.

#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace KorvelMP {

class RoomCodeHandler final : public engine::Behaviour {
public:
    enum class Target { ShareSheet, MessagingApp, Messenger };

    void CopyText();
    void ShareRoomLink();
    void OnWatsappShare();
    void OnFBShare();

    /// The invitation's text for a link and a code.
    static std::string InvitationText(const std::string& link, const std::string& code);
    /// The invitation link's parameters for a code.
    static std::map<std::string, std::string> LinkParameters(const std::string& code);

    engine::Handle<engine::Text> roomCodeTxt;
    engine::Handle<engine::Button> shareBtn;
    engine::Handle<engine::Image> roomCodePanelBg;

private:
    void Start() override;
    void OnEnable() override;
    void Share(Target target);
};

}  // namespace KorvelMP
