#pragma once
// The room the next game-server connection asks for: a random table at a stake, or a private table by its
// eight-character code, typed or freshly made. The choice is class state that outlives the lobby scene; the
// online table copies it when it starts.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/routine/Task.h"
#include "sdk/base/QZObservable.h"

namespace engine {
class InputField;
}
namespace QZ {
class UserManager;
}

struct RoomJoinInfoStruct {
    std::string roomCode;
    std::int64_t betAmt = 0;
    std::map<std::string, std::string> labels;
    std::string roomJoinSpec;
    std::optional<std::string> modeId;
};

class RoomJoin : public engine::Behaviour {
public:
    RoomJoin();

    /// The room the next connection asks for; quick play at stake 0 until a choice is made.
    static RoomJoinInfoStruct RoomInfo() { return roomInfo_; }
    /// "default" for a random table, the private code otherwise.
    static inline std::string RoomCode = "default";
    /// The last invitation link ShareRoomLink received.
    static inline std::string RoomLink;
    static inline engine::SceneInstance<RoomJoin> instance;

    /// Quick play: records the "default" room at the stake when the device is reachable or logged in online.
    void RandomRoomJoin(std::int64_t betAmount);
    /// Records the room and stake; RoomCode is left alone.
    void JoinGameRoom(const std::string& roomCode, std::int64_t betAmount);
    static bool IsRoomCodeValid(const std::string& code);
    /// The attribution service's link-template id of invitation links (a setting of the app); "" when unset.
    static std::string LinkTemplateId();
    /// Joins the typed code: `action` when it is valid, else the input is cleared and `errorMessage` runs.
    void JoinRoom(const std::function<void()>& action, const std::function<void()>& errorMessage);
    /// A new code; the length asked for does not change it.
    static std::string GenerateRandomChar(int length);
    /// Records a new private table at stake 0 and returns its code.
    std::string CreateRoomCode();
    /// Opens a new private table when the device is reachable (`action`), else `errorMessage`.
    void OnShareRoomCode(const std::function<void()>& action, const std::function<void()>& errorMessage);
    /// An invitation link for RoomCode from the attribution service.
    engine::Task<std::string> GetRoomLink();
    /// Shows RoomCode in the input and keeps the invitation link in RoomLink when it comes.
    void ShareRoomLink();
    void ShowChange();
    void OnDeepLinkInteraction(const std::any& obj);

    /// The code input; set by the scene.
    engine::Handle<engine::InputField> roomCodeInput;
    std::string rCode;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline RoomJoinInfoStruct roomInfo_{"default", 0, {}, "3", std::nullopt};
    static void SetRoomInfo(const std::string& code, std::int64_t betAmount);
    std::string InputText() const;
    void ClearInput();
    QZ::QZListener DeepLinkListener();

    QZ::UserManager& m_UserManager;
};
