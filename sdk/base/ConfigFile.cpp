/*
 * Loads the settings table from the packaged resource, lays an optional override on top and serves
 * values by section and key. Changes made at run time go to the override file, which the next load
 * merges back in. The file-level instanceMutex guards the shared instance and the override
 * choices, while each table has its own mutex_ for its entries. QZSDKDelegate::Init builds on the
 * table: it checks the required settings, starts the logger and then creates the delegate.
 */
#include "sdk/base/ConfigFile.h"

#include <stdexcept>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/storage/Resources.h"
#include "engine/storage/Storage.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"

namespace QZ {

namespace {

// Guards instance and both override variables below; getInstance holds it through the whole load.
std::mutex instanceMutex;
std::unique_ptr<ConfigFile> instance;
std::string overrideFile;
// An empty optional means no override text, which is different from an empty string: that would be
// parsed as settings.
std::optional<std::string> overrideText;

std::unique_ptr<QZSDKDelegate> delegate;

// Section name -> key -> value text. A section that is not an object makes the text unreadable.
std::optional<std::map<std::string, std::map<std::string, std::string>, std::less<>>> ParseTable(
    const std::string& text, std::string& error) {
    // On failure the reason goes into error and no table is returned, so a caller never sees a
    // half-filled one.
    auto parsed = platform::json::Parse(text);
    if (!parsed) {
        error = parsed.Message();
        return std::nullopt;
    }
    const platform::json::Tree& root = parsed.Value();
    if (!root.is_object()) {
        error = "the settings are not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, std::map<std::string, std::string>, std::less<>> table;
    for (const auto& [section, keys] : root.items()) {
        if (!keys.is_object()) {
            error = "section " + section + " is not an object";
            return std::nullopt;
        }
        auto& entries = table[section];
        // Values are flattened to text whatever their JSON type, so readers such as Init convert
        // them back themselves.
        for (const auto& [key, value] : keys.items()) entries[key] = platform::json::ScalarText(value);
    }
    return table;
}

}  // namespace

// Runs with instanceMutex already held by getInstance, since it reads the override variables;
// taking the lock again here would deadlock. A bad packaged resource throws, whereas a bad
// override is logged and ignored.
std::unique_ptr<ConfigFile> ConfigFile::Load() {
    std::optional<std::string> text = engine::Resources::LoadText(kResource);
    if (!text) {
        QZLogger::fatal("ConfigReader", "Unable to find/load config file as text asset");
        throw QZException("At ConfigFile Unable to locate config file as test asset");
    }
    std::string error;
    auto table = ParseTable(*text, error);
    if (!table) throw std::runtime_error("Unable to configure QXSDK. Error while reading config file. " + error);

    // Override text wins over a file; the file is looked at only when no text is set.
    std::optional<std::string> extra = overrideText;
    std::string source = "the test override";
    if (!extra) {
        // An explicitly set path that does not exist is reported below, while a missing default
        // file is normal and passes silently.
        source = overrideFile.empty() ? engine::Storage::persistentDataPath() + "/" + kOverrideFileName : overrideFile;
        if (engine::FileIO::Exists(source)) {
            extra = engine::FileIO::ReadAllText(source);
            if (!extra) QZLogger::error("ConfigReader", "Unable to read the settings override " + source);
        } else if (!overrideFile.empty()) {
            QZLogger::error("ConfigReader", "Settings override " + source + " not found");
        }
    }
    if (extra) {
        auto replacement = ParseTable(*extra, error);
        if (!replacement) {
            QZLogger::error("ConfigReader", "Settings override " + source + " ignored: " + error);
        } else {
            // Merges key by key: an override with only QZLogger/level replaces that one value and
            // leaves the other settings of the section alone. It can add or replace entries, not
            // remove them. The log gets the setting's name, not its value.
            for (auto& [section, keys] : *replacement) {
                for (auto& [key, value] : keys) {
                    (*table)[section][key] = std::move(value);
                    QZLogger::info("ConfigReader", "Setting " + section + "/" + key + " overridden");
                }
            }
        }
    }
    // The first argument is the packaged text without the override; only the table is merged.
    return std::unique_ptr<ConfigFile>(new ConfigFile(std::move(*text), std::move(*table)));
}

ConfigFile& ConfigFile::getInstance() {
    std::lock_guard lock(instanceMutex);
    // If Load throws, instance stays null and the next call tries again.
    if (!instance) instance = Load();
    return *instance;
}

// Returns a copy, so the result stays valid when another thread changes the table afterwards. A
// missing section and a missing key both throw.
std::string ConfigFile::Value(const std::string& section, const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto found = configObj_.find(section);
    if (found == configObj_.end()) throw std::runtime_error("Key " + section + " not found");
    auto entry = found->second.find(key);
    if (entry == found->second.end()) throw std::runtime_error("Key " + key + " not found");
    return entry->second;
}

// Only a missing key falls back to the default; a missing section still throws.
std::string ConfigFile::Value(const std::string& section, const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    auto found = configObj_.find(section);
    if (found == configObj_.end()) throw std::runtime_error("Key " + section + " is not found");
    // try_emplace stores the default, so the first one sticks: after a call with "0", a later call
    // with "5" for the same key still returns "0". The stored entry also goes out with the next
    // WriteBack.
    auto [entry, added] = found->second.try_emplace(key, value);
    return entry->second;
}

// Collects section and key names only, leaving the values out of the log, and releases the lock
// before logging.
void ConfigFile::LogFileValues() const {
    std::string names;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [section, keys] : configObj_) {
            names += " " + section + " {";
            for (const auto& [key, value] : keys) names += " " + key;
            names += " }";
        }
    }
    platform::vendors::CrashReporterStandIn::Shared().Log("File contains" + names);
}

// Creates the section or key if it is absent. The inner block must end before WriteBack, which
// locks the same non-recursive mutex_.
void ConfigFile::UpdateData(const std::string& key, const std::string& entryKey, const std::string& value) {
    {
        std::lock_guard lock(mutex_);
        configObj_[key][entryKey] = value;
    }
    WriteBack();
}

// An absent section is not an error, but the file is written all the same. Exceptions are
// swallowed, so a caller is not told when saving fails.
void ConfigFile::deleteSection(const std::string& key) {
    try {
        {
            std::lock_guard lock(mutex_);
            auto found = configObj_.find(key);
            if (found != configObj_.end()) configObj_.erase(found);
        }
        WriteBack();
    } catch (const std::exception&) {
    }
}

// Writes the whole merged table, packaged values included, not just what changed. The table is
// copied to JSON under mutex_, and the slow file write happens with no lock held.
void ConfigFile::WriteBack() const {
    platform::json::Tree root = platform::json::Tree::object();
    {
        std::lock_guard lock(mutex_);
        for (const auto& [section, keys] : configObj_) {
            platform::json::Tree entries = platform::json::Tree::object();
            for (const auto& [key, value] : keys) entries[key] = value;
            root[section] = std::move(entries);
        }
    }
    // An installed game cannot write its resources: the table goes to the override file read at the next load.
    std::string path;
    {
        // Taken only after mutex_ is released, so the two locks are never nested here.
        std::lock_guard lock(instanceMutex);
        path = overrideFile;
    }
    if (path.empty()) path = engine::Storage::persistentDataPath() + "/" + kOverrideFileName;
    if (auto written = engine::FileIO::WriteAllText(path, platform::json::WriteIndented(root)); !written)
        QZLogger::error("ConfigReader", "Unable to write the settings override " + path + ": " + written.Message());
}

// An already loaded table is not read again, but WriteBack uses the new path at once. An empty
// path selects the default file in the data folder.
void ConfigFile::SetOverrideFile(const std::string& path) {
    std::lock_guard lock(instanceMutex);
    overrideFile = path;
}

// Takes effect at the next load; nullopt makes the file count again.
void ConfigFile::SetOverrideText(std::optional<std::string> json) {
    std::lock_guard lock(instanceMutex);
    overrideText = std::move(json);
}

void ConfigFile::ResetForTests() {
    // Workers started by an earlier test may still hold the old table: keep it alive until the process ends.
    static std::vector<std::unique_ptr<ConfigFile>> retiredTables;
    static std::vector<std::unique_ptr<QZSDKDelegate>> retiredDelegates;
    // The override path and text are left as they are, so the next getInstance loads with the same
    // overrides.
    std::lock_guard lock(instanceMutex);
    if (instance) retiredTables.push_back(std::move(instance));
    if (delegate) retiredDelegates.push_back(std::move(delegate));
}

// Later calls return the existing delegate without reading the settings again. It is created last,
// so a failed Init leaves none behind and can be repeated.
QZSDKDelegate& QZSDKDelegate::Init() {
    if (delegate) return *delegate;
    try {
        ConfigFile& config = ConfigFile::getInstance();
        // The result is dropped on purpose: the call throws when game_id is missing.
        config.Value("QZSDK", "game_id");
        const std::string text = config.Value("QZLogger", "level");
        std::size_t used = 0;
        const int level = std::stoi(text, &used);
        // stoi accepts trailing characters: "2x" gives 2 with used 1 against a size of 2, so it is
        // refused here.
        if (used != text.size()) throw std::invalid_argument("QZLogger level is not an integer");
        QZLogger::Init(level);
        delegate.reset(new QZSDKDelegate(config));
        return *delegate;
    } catch (const std::exception& e) {
        throw QZException(std::string("Exception at QZSDKDelegate Init: ") + e.what());
    }
}

// Destroys the delegate at once, unlike ConfigFile::ResetForTests, which keeps it alive;
// references from Init become invalid.
void QZSDKDelegate::ResetForTests() {
    delegate.reset();
}

}  // namespace QZ
