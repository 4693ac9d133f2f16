#pragma once
// The SDK settings: the shipped resource "qzsdk/qzsdkconfig/config" as a table of sections and keys, read back as
// text. An override file of the same shape (the --config file, else "config.json" in the data folder) replaces
// keys when the table loads. Lookups are safe from any thread.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace QZ {

class ConfigFile {
public:
    static constexpr const char* kResource = "qzsdk/qzsdkconfig/config";
    static constexpr const char* kOverrideFileName = "config.json";

    /// The settings, loaded on the first call; a failed load keeps nothing, so the next call tries again.
    static ConfigFile& getInstance();

    /// The value's text; throws "Key <section> not found" or "Key <key> not found".
    std::string Value(const std::string& section, const std::string& key) const;
    /// The value's text, or `value`, which is then remembered for the key; throws "Key <section> is not found"
    /// when the section is missing.
    std::string Value(const std::string& section, const std::string& key, const std::string& value);
    /// Writes the section and key names (never the values) to the crash reporter's log.
    void LogFileValues() const;

    /// Authoring tools: change the table and write it whole to the override file (the --config file, else
    /// "config.json" in the data folder), which the next load reads over the shipped resource.
    void UpdateData(const std::string& key, const std::string& entryKey, const std::string& value);
    void deleteSection(const std::string& key);

    const std::string& configFileText() const { return configFileText_; }

    /// The override file; empty restores "config.json" in the data folder. Takes effect at the next load.
    static void SetOverrideFile(const std::string& path);
    /// Override text used in place of any file (tests); nullopt removes it. Takes effect at the next load.
    static void SetOverrideText(std::optional<std::string> json);
    /// Drops the loaded settings so that the next call loads them again (tests).
    static void ResetForTests();

private:
    using Table = std::map<std::string, std::map<std::string, std::string>, std::less<>>;
    ConfigFile(std::string text, Table table) : configFileText_(std::move(text)), configObj_(std::move(table)) {}
    static std::unique_ptr<ConfigFile> Load();
    void WriteBack() const;

    std::string configFileText_;
    mutable std::mutex mutex_;
    Table configObj_;
};

/// Reads the two settings that everything else needs and starts the logger.
class QZSDKDelegate {
public:
    /// The delegate, created on the first successful call; failures are raised as QZException
    /// "Exception at QZSDKDelegate Init" and keep no delegate.
    static QZSDKDelegate& Init();
    static void ResetForTests();

    ConfigFile& configData;

private:
    explicit QZSDKDelegate(ConfigFile& config) : configData(config) {}
};

}  // namespace QZ
