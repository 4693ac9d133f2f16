/*
 * Splits two version strings into numbers, compares them part by part and raises a static event
 * only when the remote one is strictly higher. Start triggers the check. CompareVersions keeps
 * "unreadable" apart from "not newer"; IsNewVersionAvailable folds both into false, logging the
 * former.
 */
#include "ads/features/UpdateChecker.h"

#include <charconv>
#include <vector>

#include "engine/storage/Log.h"
#include "platform/device/Device.h"
#include "platform/vendors/RemoteConfigStandIn.h"

namespace StandaloneFeatures {

namespace {

/// The version's parts split at every "."; none when a part is not a decimal integer.
std::optional<std::vector<long long>> Parts(const std::string& version) {
    std::vector<long long> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = version.find('.', start);
        const std::string_view part =
            std::string_view(version).substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        long long value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Requiring the parse to reach the part's end refuses "2b"; the empty check refuses "1."
        // and an empty version. Overflow and negative numbers are refused too.
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
        parts.push_back(value);
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

}  // namespace

std::optional<bool> UpdateChecker::CompareVersions(const std::string& build, const std::string& remote) {
    const auto buildParts = Parts(build);
    const auto remoteParts = Parts(remote);
    if (!buildParts || !remoteParts) return std::nullopt;
    for (std::size_t i = 0; i < remoteParts->size(); ++i) {
        // Missing build parts count as 0: build "1.2" against remote "1.2.1" compares 0 with 1, so
        // the remote is newer. Numeric comparison also puts "1.10" above "1.9", which text order
        // would not.
        const long long mine = i < buildParts->size() ? (*buildParts)[i] : 0;
        if (mine > (*remoteParts)[i]) return false;
        if (mine < (*remoteParts)[i]) return true;
    }
    // All remote parts matched, so extra build parts, as in "1.2.1" against "1.2", never make the
    // remote newer.
    return false;
}

bool UpdateChecker::IsNewVersionAvailable(const std::string& _versionInBuild, const std::string& _versionInRemote) {
    const auto newer = CompareVersions(_versionInBuild, _versionInRemote);
    if (!newer) {
        engine::Debug::LogError("Version code parsing error!");
        return false;
    }
    return *newer;
}

void UpdateChecker::OnRemoteVersionGet() {
    const auto& service = platform::vendors::RemoteConfigStandIn::Shared();
    const std::string own = platform::Device::AppVersion();
    // With the own version as the fallback, a missing setting compares equal and nothing is
    // announced.
    const std::string remote = service.GetString("game_version", own);
    if (!IsNewVersionAvailable(own, remote)) return;
    OnNewUpdateAvaiable.Raise(service.GetString("update_message", own));
}

}  // namespace StandaloneFeatures
