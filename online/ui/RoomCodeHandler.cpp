/*
 * Shows the current room's code, copies it to the clipboard and sends invitations. The three share
 * buttons all lead to Share, which differs only by target: it requests a link for the code and,
 * once the link arrives, builds the text and hands it to the SDK. The room code is read from the
 * room info at each use and not kept in the panel.
 */
#include "online/ui/RoomCodeHandler.h"

#include "ads/features/SAFManager.h"
#include "app/ui/ToastNotification.h"
#include "engine/core/Bind.h"
#include "engine/storage/Log.h"
#include "gameserver/room/RoomJoin.h"
#include "platform/device/Device.h"
#include "sdk/core/QZSDK.h"
#include "telemetry/attribution/AppsFlyerManager.h"
#include "telemetry/stats/CounterRow.h"

namespace KorvelMP {

namespace {

std::string Code() {
    return RoomJoin::RoomInfo().roomCode;
}

}  // namespace

std::string RoomCodeHandler::InvitationText(const std::string& link, const std::string& code) {
    return "Hey! Come join my game in Lumora. Tap on " + link + " or enter my Code:" + code;
}

// The code travels in deep_link_value, the one entry that changes from room to room; the others
// are constant.
std::map<std::string, std::string> RoomCodeHandler::LinkParameters(const std::string& code) {
    return {{"deep_link_value", code},
            {"af_ad_type", "join_common"},
            {"media_source", "organic"},
            {"campaign", "private_room"}};
}

void RoomCodeHandler::Start() {
    if (roomCodeTxt) roomCodeTxt->SetText(Code());
}

void RoomCodeHandler::OnEnable() {
    // Read at each enabling, so a theme colour that has changed since the last time is picked up.
    if (roomCodePanelBg) roomCodePanelBg->SetColor(StandaloneFeatures::SAFManager::ThemeColor);
}

void RoomCodeHandler::CopyText() {
    const std::string code = Code();
    platform::Device::SetClipboardText(code);
    if (Korvel::ToastNotification* toast = Korvel::ToastNotification::instance.get())
        toast->Show("Copied \n" + code, true, 2);
    QZ::Count({.counter = "button", .kingdom = "share_code", .phylum = "copy", .classs = code});
}

void RoomCodeHandler::ShareRoomLink() {
    Share(Target::ShareSheet);
}

void RoomCodeHandler::OnWatsappShare() {
    Share(Target::MessagingApp);
}

void RoomCodeHandler::OnFBShare() {
    Share(Target::Messenger);
}

void RoomCodeHandler::Share(Target target) {
    // Read once and captured by the continuation, so the link and the text carry the same code
    // even if the room changes while the link is being made.
    const std::string code = Code();
    QZ::AppsFlyerManager::getInstance()
        .generateInviteLink(RoomJoin::LinkTemplateId(), LinkParameters(code))
        .Then(engine::Bind(this, [target, code](RoomCodeHandler*, const engine::Task<std::string>& link) {
            if (link.Failed()) {
                engine::Debug::LogWarning("Invitation link failed; nothing shared");
                return;
            }
            // Checked when the link arrives, not when the button is pressed, and before Instance
            // is used below.
            if (!QZ::QZSDK::IsInitialized()) {
                engine::Debug::LogWarning("Invitation: the SDK is not started; nothing shared");
                return;
            }
            const std::string text = InvitationText(link.Result(), code);
            QZ::QZSDK& sdk = QZ::QZSDK::Instance();
            // Only the share sheet branch logs and counts here; the other two just pass the text
            // on.
            switch (target) {
                case Target::ShareSheet:
                    engine::Debug::Log("_share RoomLink " + link.Result() + " " + code);
                    sdk.NativeShareText("", text);
                    QZ::Count({.counter = "button", .kingdom = "share_code", .phylum = "native", .classs = code});
                    break;
                case Target::MessagingApp:
                    sdk.whatsappShareText("", text);
                    break;
                case Target::Messenger:
                    sdk.fbShareText("", text);
                    break;
            }
        }));
}

}  // namespace KorvelMP
