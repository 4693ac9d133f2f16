/*
 * Keeps the server configurations in one JSON object in memory and mirrors it to an encrypted
 * file. The constructor loads the file, the game registers its keys with native versions, logins
 * ask for the current versions, and an answer's configurations are merged and saved. Keys must be
 * registered before updateConfigs runs, because the merge walks the registry and not the held set.
 * One lock guards creation of the manager, another the held set and registry.
 */
#include "sdk/api/QZServerConfigMgr.h"

#include <filesystem>

#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/api/PlayerLoadResponse.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/QZSecurity.h"

namespace QZ {

namespace {

constexpr const char* kModule = "QZServerConfigMgr";

// Separate from the manager's own mutex_, which cannot guard the pointer to the object it lives
// in.
std::mutex instanceMutex;
std::unique_ptr<QZServerConfigMgr> instance;

}  // namespace

// The file is read inside the lock, so threads arriving during the first call wait and then get
// the same manager.
QZServerConfigMgr& QZServerConfigMgr::getInstance() {
    std::lock_guard lock(instanceMutex);
    if (!instance) instance.reset(new QZServerConfigMgr(engine::Storage::persistentDataPath() + "/" + kFileName));
    return *instance;
}

// Destroys the manager, so references from earlier getInstance calls become invalid, and
// registrations, which are not in the file, must be made again.
void QZServerConfigMgr::ResetForTests() {
    std::lock_guard lock(instanceMutex);
    instance.reset();
}

// Nothing else can reach the object yet, so mutex_ is not taken. With no file present, only the
// folder is prepared for a later save.
QZServerConfigMgr::QZServerConfigMgr(std::string path) : filePath_(std::move(path)) {
    if (!engine::FileIO::Exists(filePath_)) {
        engine::FileIO::CreateDirectory(std::filesystem::path(filePath_).parent_path().string());
        return;
    }
    std::string text = engine::FileIO::ReadAllText(filePath_).value_or("");
    try {
        // When decryption throws, the assignment does not happen and text still holds the file's
        // raw content for the parser.
        text = QZSecurity::GetInstance().DecryptForGame(text);
    } catch (const std::exception& e) {
        // The file's text is never logged: a plain JSON file is still read below.
        QZLogger::error(kModule, std::string("Failed to decrypt ") + e.what());
        QZLogger::error(kModule, "Failed to decrypt text (" + std::to_string(text.size()) + " bytes)");
    }
    auto parsed = platform::json::Parse(text);
    // JSON null counts as an empty set: configObj_ keeps its initial empty object, which the key
    // lookups rely on.
    if (parsed && (parsed.Value().is_object() || parsed.Value().is_null())) {
        if (parsed.Value().is_object()) configObj_ = std::move(parsed.Value());
        return;
    }
    // Neither cipher text nor a JSON object: kept aside for a look, and the manager starts empty.
    const std::string aside = filePath_ + ".damaged";
    // Clears the target for the move, so only the latest unreadable file is kept.
    engine::FileIO::Delete(aside);
    if (auto moved = engine::FileIO::Move(filePath_, aside); moved) {
        QZLogger::error(kModule, "Unreadable configuration file moved to " + aside);
    } else {
        QZLogger::error(kModule, "Unable to move the unreadable configuration file aside: " + moved.Message());
        // Without this the next start would meet the same unreadable file again.
        engine::FileIO::Delete(filePath_);
    }
}

void QZServerConfigMgr::registerConfigForVersionUpdateCheck(const std::string& key, int nativeVersion,
                                                            const platform::json::Tree* config) {
    std::lock_guard lock(mutex_);
    configRegistry_.emplace_back(key, nativeVersion);
    // The supplied object only seeds a key that is not held, so one loaded from the file or taken
    // from an answer wins. The seed stays in memory until the next save.
    if (config && !config->is_null() && !configObj_.contains(key)) configObj_[key] = *config;
}

std::map<std::string, int> QZServerConfigMgr::getCurrentConfigVersions() {
    std::lock_guard lock(mutex_);
    std::map<std::string, int> versions;
    for (const auto& entry : configRegistry_) {
        ServerConfig held;
        const auto it = configObj_.find(entry.key);
        // The held version wins even when it is lower than the native one: held 5 and native 3
        // give 5, no held object gives 3.
        if (it != configObj_.end() && it->is_object() && platform::json::FromTree(*it, held)) {
            versions[entry.key] = held.version;
        } else {
            QZLogger::info("ServerConfigManager",
                           entry.key +
                               " : config not found in server updated configs : falling back to native version : " +
                               std::to_string(entry.nativeVersion));
            versions[entry.key] = entry.nativeVersion;
        }
    }
    return versions;
}

void QZServerConfigMgr::updateConfigs(const platform::json::Tree& configs) {
    std::lock_guard lock(mutex_);
    // The new set is built aside, so a throw in the loop leaves configObj_ and the file as they
    // were. Held objects whose key is not registered are not carried over.
    platform::json::Tree next = platform::json::Tree::object();
    for (const auto& entry : configRegistry_) {
        // If configs is not an object, each registered key falls through to its held object.
        if (configs.is_object() && configs.contains(entry.key)) {
            const auto& member = configs[entry.key];
            if (!member.is_object()) throw QZException("The configuration " + entry.key + " is not an object");
            next[entry.key] = member;
        } else if (auto it = configObj_.find(entry.key); it != configObj_.end() && it->is_object()) {
            next[entry.key] = *it;
        } else {
            throw QZException("No configuration held for " + entry.key);
        }
    }
    configObj_ = std::move(next);
    SaveLocked();
}

bool QZServerConfigMgr::keyExists(const std::string& key) {
    std::lock_guard lock(mutex_);
    return configObj_.contains(key);
}

// Returns a copy, so getConfig can convert it after the lock is released.
platform::json::Tree QZServerConfigMgr::HeldObject(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = configObj_.find(key);
    if (it == configObj_.end()) throw QZException("The configuration " + key + " is not held");
    return *it;
}

void QZServerConfigMgr::saveConfigsToFile() {
    std::lock_guard lock(mutex_);
    SaveLocked();
}

// The caller must hold mutex_, which is not recursive; that is why saveConfigsToFile exists as the
// locking entry. A failed encryption or write is logged and swallowed, so the set in memory stays
// in use.
void QZServerConfigMgr::SaveLocked() {
    try {
        const std::string sealed = QZSecurity::GetInstance().EncryptForGame(platform::json::WriteCompact(configObj_));
        if (auto written = engine::FileIO::WriteAllText(filePath_, sealed); !written)
            throw std::runtime_error(written.Message());
    } catch (const std::exception& e) {
        platform::vendors::CrashReporterStandIn::Shared().Log(
            std::string("Something wrong happened while encrypting ") + e.what());
    }
}

}  // namespace QZ
