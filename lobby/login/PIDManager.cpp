/*
 * Builds a player id by appending four random characters to a device id, or reloads the stored
 * one, and passes it to telemetry. The first manager makes and stores a device id when none is
 * kept; the second's GeneratePID only reads one. Init and PidInit run GeneratePID first because it
 * fills the fields they hand on.
 */
#include "lobby/login/PIDManager.h"

#include "app/util/GameRandom.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/CounterRow.h"
#include "telemetry/stats/StatsController.h"

namespace LOBBY {

namespace {

constexpr const char* kNewUser = "createNewUser";
constexpr const char* kKnownUser = "getUser";

using engine::PlayerPrefs;

void GiveToTelemetry(const std::string& pid) {
    if (auto* stats = QZ::StatsController::GetInstance()) stats->setPid(pid);
}

}  // namespace

std::string PlayerIdKeys::RandomChars(int length) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The array also holds the terminating zero, so 37 - 1 = 36 characters remain, at indices 0 to
    // 35.
    constexpr int kSize = static_cast<int>(sizeof(kAlphabet) - 1);
    std::string text;
    for (int i = 0; i < length; ++i) text += kAlphabet[Korvel::GameRandom::Range(0, kSize)];
    return text;
}

// A missing preference reads as the kNoPid text, so testing the result for emptiness does not
// detect a missing id.
std::string PlayerIdKeys::StoredPid() {
    return PlayerPrefs::HasKey(kPid) ? PlayerPrefs::GetString(kPid) : kNoPid;
}

std::string PlayerIdKeys::StoredDuid() {
    return PlayerPrefs::HasKey(kDuid) ? PlayerPrefs::GetString(kDuid) : kNoDuid;
}

void PIDManager::Init() {
    GeneratePID();
    engine::Debug::Log("PID:: " + PID);
    GiveToTelemetry(PID);
    userstate = IsNewPIDGenerated ? kNewUser : kKnownUser;
    QZ::Count({.counter = "user_load", .kingdom = userstate, .classs = duid, .dispatchImmediate = true});
}

void PIDManager::GeneratePID() {
    if (PlayerPrefs::HasKey(PlayerIdKeys::kDuid)) {
        duid = PlayerPrefs::GetString(PlayerIdKeys::kDuid);
        PID = PlayerPrefs::GetString(PlayerIdKeys::kPid);
        IsNewPIDGenerated = false;
        return;
    }
    fourChaRandomString = GenerateRandomChar(4);
    duid = VerdoCache::GenerateDuid();
    PlayerPrefs::SetString(PlayerIdKeys::kDuid, duid);
    // Device id "abc" with "7KQ2" gives "abc7KQ2".
    PID = duid + fourChaRandomString;
    PlayerPrefs::SetString(PlayerIdKeys::kPid, PID);
    IsNewPIDGenerated = true;
}

void NewPIDManager::PidInit() {
    GeneratePID();
    GiveToTelemetry(_pid);
}

void NewPIDManager::GeneratePID() {
    if (PlayerPrefs::HasKey(PlayerIdKeys::kDuid) && PlayerPrefs::HasKey(PlayerIdKeys::kPid)) {
        _duid = PlayerPrefs::GetString(PlayerIdKeys::kDuid);
        _pid = PlayerPrefs::GetString(PlayerIdKeys::kPid);
        _userstate = kKnownUser;
        return;
    }
    _fourChaRandomString = GenerateRandomChar(4);
    // The device id must already be stored, for instance by SetDuid, for the new id to begin with
    // it.
    _duid = PlayerPrefs::GetString(PlayerIdKeys::kDuid);
    _pid = _duid + _fourChaRandomString;
    PlayerPrefs::SetString(PlayerIdKeys::kPid, _pid);
    _userstate = kNewUser;
}

// Looks at the preferences now, while _userstate keeps what GeneratePID found: after a first id is
// made on a stored duid, this gives "getUser" and _userstate still "createNewUser".
std::string NewPIDManager::GetUserState() const {
    return PlayerPrefs::HasKey(PlayerIdKeys::kDuid) && PlayerPrefs::HasKey(PlayerIdKeys::kPid) ? kKnownUser : kNewUser;
}

// Changes the preference only; _pid follows at the next GeneratePID.
void NewPIDManager::SetPid(const std::string& pid) {
    PlayerPrefs::SetString(PlayerIdKeys::kPid, pid);
}

void NewPIDManager::SetDuid(const std::string& duid) {
    PlayerPrefs::SetString(PlayerIdKeys::kDuid, duid);
}

}  // namespace LOBBY
