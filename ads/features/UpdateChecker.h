#pragma once
// Compares the build's version with the remote setting "game_version" when it starts and announces a newer one
// with the remote setting "update_message".

#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace StandaloneFeatures {

class UpdateChecker final : public engine::Behaviour {
public:
    /// Raised with the update message when the remote version is newer than the build's.
    static inline engine::Event<const std::string&> OnNewUpdateAvaiable;

    void OnRemoteVersionGet();
    /// Whether the remote version is newer, comparing the dot-separated parts as decimal integers in order; a part
    /// that is no number logs "Version code parsing error!" and answers no.
    static bool IsNewVersionAvailable(const std::string& _versionInBuild, const std::string& _versionInRemote);
    /// The same comparison; none when a part of either version is no number.
    static std::optional<bool> CompareVersions(const std::string& build, const std::string& remote);

private:
    void Start() override { OnRemoteVersionGet(); }
};

}  // namespace StandaloneFeatures
