#pragma once
// The server configurations the game registers: their versions travel with every login, the newer objects of
// each answer replace the held ones, and the set is kept in "QZSDKGameConfigs.txt", enciphered with the game pass
// phrase. Safe from worker tasks: one lock guards the held set.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "platform/json/Record.h"
#include "sdk/base/QZException.h"

class ConfigRegistryEntry {
public:
    ConfigRegistryEntry(std::string name, int version) : key(std::move(name)), nativeVersion(version) {}
    std::string key;
    int nativeVersion = 0;
};

namespace QZ {

class QZServerConfigMgr {
public:
    static constexpr const char* kFileName = "QZSDKGameConfigs.txt";

    /// The manager, made on first use from the file in the data folder.
    static QZServerConfigMgr& getInstance();
    /// Drops the manager so that the next getInstance reads the file again (tests, a restart).
    static void ResetForTests();

    void registerConfigForVersionUpdateCheck(const std::string& key, int nativeVersion,
                                             const platform::json::Tree* config = nullptr);
    /// Key to the version held, or the native version when none is held.
    std::map<std::string, int> getCurrentConfigVersions();
    /// Takes an answer's `configs`: registered keys it names replace the held objects, the others stay; then
    /// saves. Throws before anything changes when a named member is not an object.
    void updateConfigs(const platform::json::Tree& configs);
    bool keyExists(const std::string& key);
    template <class T>
    T getConfig(const std::string& key) {
        platform::json::Tree object = HeldObject(key);
        T value{};
        if (auto s = platform::json::FromTree(object, value); !s) throw QZException(key + ": " + s.Message());
        return value;
    }
    void saveConfigsToFile();

    const std::string& filePath() const { return filePath_; }

private:
    explicit QZServerConfigMgr(std::string path);
    platform::json::Tree HeldObject(const std::string& key);
    void SaveLocked();

    std::mutex mutex_;
    std::string filePath_;
    platform::json::Tree configObj_ = platform::json::Tree::object();
    std::vector<ConfigRegistryEntry> configRegistry_;
};

}  // namespace QZ
