/*
 * Does the file access and logging behind the Load and Save templates, which add the JSON
 * conversion.
 */
#include "cardgame/kit/PlayerSettings.h"

#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"

namespace ZUNDRA_KIT {

// The key goes into the file name unchanged, so it must be valid there: "audio" gives
// "audio.settings" in the data folder.
std::string PlayerSettings::PathOf(const std::string& key) {
    return engine::Storage::persistentDataPath() + "/" + key + ".settings";
}

bool PlayerSettings::HasKey(const std::string& key) {
    return engine::FileIO::Exists(PathOf(key));
}

std::optional<std::string> PlayerSettings::ReadText(const std::string& key) {
    const std::string path = PathOf(key);
    // A record not saved yet is an ordinary case and gives no warning; only a failed read of an
    // existing file does.
    if (!engine::FileIO::Exists(path)) return std::nullopt;
    auto text = engine::FileIO::ReadAllText(path);
    if (!text) engine::Debug::LogWarning("Settings \"" + key + "\" could not be read");
    return text;
}

bool PlayerSettings::WriteText(const std::string& key, const std::string& text) {
    const engine::Status written = engine::FileIO::WriteAllText(PathOf(key), text);
    if (!written) engine::Debug::LogError("Settings \"" + key + "\" not saved: " + written.Message());
    return written.Ok();
}

// Returning `nullopt_t` lets Load log and return empty in one statement, whatever its record type.
std::nullopt_t PlayerSettings::Reject(const std::string& key, const std::string& why) {
    engine::Debug::LogWarning("Settings \"" + key + "\" ignored: " + why);
    return std::nullopt;
}

}  // namespace ZUNDRA_KIT
