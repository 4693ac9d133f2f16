/*
 * Lets the player choose an online room and holds the choice until the table scene collects it.
 * Joining at random, joining by typed code and sharing a new code all end in SetRoomInfo, and
 * Korvel_MG::Start takes the choice from RoomJoin when it connects. RoomCode is kept beside that
 * choice because both link methods build the invitation from it, so it has to be set before a link
 * is asked for. Deep links are passed on to the SDK's handlers.
 */
#include "gameserver/room/RoomJoin.h"

#include "app/util/GameRandom.h"
#include "engine/storage/Log.h"
#include "engine/ui/InputField.h"
#include "platform/device/Device.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/core/QZSDK.h"
#include "sdk/session/UserManager.h"
#include "telemetry/attribution/AppsFlyerManager.h"
#include "telemetry/attribution/URIHandler.h"
#include "telemetry/stats/CounterRow.h"

namespace {

// 25 letters, the same number as the bound used in GenerateRandomChar; change both together.
constexpr const char* kCodeLetters = "ABCDEFGHIJKLMNPQRSTUVWXYZ";  // no O: it reads as a zero
constexpr const char* kDigits = "0123456789";
// Letter places are true, digit places false.
constexpr bool kLetterAt[8] = {true, true, false, true, false, true, true, false};

}  // namespace

RoomJoin::RoomJoin() : m_UserManager(QZ::UserManager::SharedController()) {}

void RoomJoin::Awake() {
    instance.TryClaim(this);
    QZ::URIHandler::getInstance().AddListener(DeepLinkListener());
    // Parameters announced before any chooser listened (an invitation that opened the run) wait for this one.
    if (QZ::URIHandler::getInstance().HasPending()) OnDeepLinkInteraction({});
}

void RoomJoin::Start() {
    if (roomCodeInput) roomCodeInput->onValueChanged.Add([this](const std::string&) { ShowChange(); });
}

void RoomJoin::OnDestroy() {
    QZ::QZObservable::Instance().UnregisterListener(DeepLinkListener(), QZ::QZObservableType::DeepLink);
    instance.Release(this);
}

QZ::QZListener RoomJoin::DeepLinkListener() {
    // Awake and OnDestroy both build their listener here, so they name the same owner and method.
    return {this, "OnDeepLinkInteraction", [this](const std::any& obj) { OnDeepLinkInteraction(obj); }};
}

void RoomJoin::SetRoomInfo(const std::string& code, std::int64_t betAmount) {
    // Replaces the whole record, so nothing of an earlier choice carries over.
    roomInfo_ = {code, betAmount, {}, "3", std::nullopt};
}

void RoomJoin::RandomRoomJoin(std::int64_t betAmount) {
    // Either a network or an online login is enough. With neither, no room is chosen, but the
    // button press is still counted.
    if (platform::Device::IsNetworkAvailable() || m_UserManager.IsOnlineLoggedIn()) {
        RoomCode = "default";
        JoinGameRoom("default", betAmount);
    }
    QZ::Count({.counter = "button", .count = 1, .kingdom = "online"});
}

void RoomJoin::JoinGameRoom(const std::string& roomCode, std::int64_t betAmount) {
    SetRoomInfo(roomCode, betAmount);
}

bool RoomJoin::IsRoomCodeValid(const std::string& code) {
    // The length is checked first because the loop indexes kLetterAt, which has eight places.
    if (code.size() != 8) return false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        // "AB3C4DE5" passes; "AB3C4D55" fails at index 6, where a letter is due. Lower-case
        // letters fail as well.
        if (kLetterAt[i] ? (c < 'A' || c > 'Z') : (c < '0' || c > '9')) return false;
    }
    return true;
}

std::string RoomJoin::InputText() const {
    return roomCodeInput ? roomCodeInput->text() : "";
}

void RoomJoin::ClearInput() {
    if (roomCodeInput) roomCodeInput->SetText("");
    rCode.clear();
}

// Exactly one of the two callbacks runs, if it was given. On success the choice is stored before
// action is called, so action may open the table at once.
void RoomJoin::JoinRoom(const std::function<void()>& action, const std::function<void()>& errorMessage) {
    rCode = InputText();
    if (rCode.empty()) {
        ClearInput();
        if (errorMessage) errorMessage();
        return;
    }
    if (!IsRoomCodeValid(rCode)) {
        ClearInput();
        if (errorMessage) errorMessage();
        QZ::Count({.counter = "debug", .count = 1, .phylum = "private", .classs = rCode, .family = "invalid"});
        return;
    }
    RoomCode = rCode;
    // A typed code carries no stake, so 0 is passed; the handler takes over the server's amount
    // when the bet is accepted.
    JoinGameRoom(rCode, 0);
    if (action) action();
}

// The length argument is ignored: a code has eight characters, laid out by kLetterAt so that
// IsRoomCodeValid accepts it.
std::string RoomJoin::GenerateRandomChar(int /*length*/) {
    std::string code(8, ' ');
    for (std::size_t i = 0; i < code.size(); ++i)
        code[i] =
            kLetterAt[i] ? kCodeLetters[Korvel::GameRandom::Range(0, 25)] : kDigits[Korvel::GameRandom::Range(0, 10)];
    return code;
}

std::string RoomJoin::CreateRoomCode() {
    const std::string code = GenerateRandomChar(8);
    SetRoomInfo(code, 0);
    return code;
}

void RoomJoin::OnShareRoomCode(const std::function<void()>& action, const std::function<void()>& errorMessage) {
    if (platform::Device::IsNetworkAvailable()) {
        // Set before action runs, so action can already ask for a link to the new room.
        RoomCode = CreateRoomCode();
        if (action) action();
    } else if (errorMessage) {
        errorMessage();
    }
}

std::string RoomJoin::LinkTemplateId() {
    try {
        return QZ::ConfigFile::getInstance().Value("Korvel", "InviteLinkTemplateId");
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("No invitation link template: ") + e.what());
        // The link request still goes out, with an empty template id.
        return "";
    }
}

engine::Task<std::string> RoomJoin::GetRoomLink() {
    // Leaves the result to the caller, unlike ShareRoomLink, which stores the finished link in
    // RoomLink.
    return QZ::AppsFlyerManager::getInstance().generateInviteLink(LinkTemplateId(), {{"deep_link_value", RoomCode},
                                                                                     {"media_source", "organic"},
                                                                                     {"c", "private_room"},
                                                                                     {"af_ad_type", "join_common"}});
}

void RoomJoin::ShareRoomLink() {
    if (roomCodeInput) roomCodeInput->SetText(RoomCode);
    QZ::AppsFlyerManager::getInstance()
        .generateInviteLink(LinkTemplateId(), {{"roomCode", RoomCode}})
        .Then([](const engine::Task<std::string>& link) {
            // The continuation captures nothing and writes only RoomLink, so it does not depend on
            // this chooser still existing when the link arrives. A failure leaves RoomLink as it
            // was.
            if (!link.Failed()) {
                RoomLink = link.Result();
                return;
            }
            try {
                // Thrown again just to get at the message text for the log.
                std::rethrow_exception(link.Error());
            } catch (const std::exception& e) {
                engine::Debug::LogWarning(std::string("RoomJoin: no invitation link, nothing shared: ") + e.what());
            }
        });
}

void RoomJoin::ShowChange() {
    // Typing is only logged; the code is checked when JoinRoom is called.
    engine::Debug::Log("Room code input: " + InputText());
}

void RoomJoin::OnDeepLinkInteraction(const std::any&) {
    // The argument is not used, which is why Awake can pass an empty one for a link that was
    // already waiting.
    QZ::QZSDK::TriggerURIHandlers();
}
