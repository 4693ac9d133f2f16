#pragma once
// The two player-id generators of the login menu. Each keeps a player id on the device, made once from the device
// id and four random characters of A-Z and 0-9, in the preferences "duid" and "pid" that both share. The running
// game's player id comes from the backend's guest login instead; these managers are offered to scenes that bind
// them, and nothing calls them otherwise.

#include <string>

#include "engine/core/Singleton.h"

namespace LOBBY {

/// The preference keys and the texts a missing one reads as.
struct PlayerIdKeys {
    static constexpr const char* kDuid = "duid";
    static constexpr const char* kPid = "pid";
    static constexpr const char* kNoPid = "eventCheck2 :: no_pid_has_found";
    static constexpr const char* kNoDuid = "eventCheck2 :: no_duid_has_found";
    /// `length` characters drawn uniformly from A-Z and 0-9 with the game's random source.
    static std::string RandomChars(int length);
    static std::string StoredPid();
    static std::string StoredDuid();
};

class PIDManager final : public engine::Singleton<PIDManager> {
public:
    /// Makes or loads the id, hands it to telemetry and counts "user_load" at once.
    void Init();
    void GeneratePID();
    std::string GenerateRandomChar(int length) const { return PlayerIdKeys::RandomChars(length); }
    std::string GetPid() const { return PlayerIdKeys::StoredPid(); }
    std::string GetDuId() const { return PlayerIdKeys::StoredDuid(); }

    std::string fourChaRandomString;
    std::string duid;
    std::string PID;
    std::string userstate;
    static inline bool IsNewPIDGenerated = false;
};

class NewPIDManager final : public engine::Singleton<NewPIDManager> {
public:
    /// Makes or loads the id and hands it to telemetry.
    void PidInit();
    void GeneratePID();
    /// "getUser" when both preferences exist, else "createNewUser".
    std::string GetUserState() const;
    void SetPid(const std::string& pid);
    void SetDuid(const std::string& duid);
    std::string GetPid() const { return PlayerIdKeys::StoredPid(); }
    std::string GetDuId() const { return PlayerIdKeys::StoredDuid(); }
    std::string GenerateRandomChar(int length) const { return PlayerIdKeys::RandomChars(length); }

    const std::string& pid() const { return _pid; }
    const std::string& userState() const { return _userstate; }

private:
    std::string _fourChaRandomString;
    std::string _duid;
    std::string _pid;
    std::string _userstate;
};

}  // namespace LOBBY
