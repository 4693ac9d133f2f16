/*
 * Holds typed preferences in one mutex-guarded map and mirrors them to a JSON file. Getters,
 * setters and deletes pass a small lambda to withStore, which locks the store, reads the file on
 * first use and runs the lambda. A change only marks the map dirty; Save turns it into JSON and
 * clears the mark once the write succeeds. Each entry carries its type beside its value, so an int
 * and a float with the same number stay distinct across a restart.
 */
#include "engine/storage/PlayerPrefs.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"

namespace engine {

namespace {

using json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

// The mutex guards all the other fields. `path` and `values` mean something only while `loaded` is
// true, and `dirty` says that the map holds changes not yet saved.
struct Store {
    std::mutex mutex;
    bool loaded = false;
    bool dirty = false;
    std::string path;  // the file the store was read from and is saved to
    std::map<std::string, Value> values;
};

Store& store() {
    static Store* s = new Store;  // never destroyed: Flush may run late in the app's shutdown
    return *s;
}

// Log lines gathered while the store is locked and written once it is not, so a log sink may use the store.
struct Notes {
    std::vector<std::pair<Debug::Level, std::string>> lines;
    void Add(Debug::Level level, std::string text) { lines.emplace_back(level, std::move(text)); }
    ~Notes() {
        for (const auto& [level, text] : lines) Debug::Write(level, text);
    }
};

// JSON has no NaN or infinity, so these travel as strings. Widening any other float to double is
// exact, so the cast back in decodeFloat restores the same value.
json encodeFloat(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return static_cast<double>(f);
}

std::optional<float> decodeFloat(const json& v) {
    if (v.is_number()) return static_cast<float>(v.get<double>());
    if (v == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (v == "inf") return std::numeric_limits<float>::infinity();
    if (v == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

// Reads one entry such as {"t": "int", "v": 5}. Anything of another shape, type or range gives
// nullopt, which makes load skip that entry alone.
std::optional<Value> decode(const json& entry) {
    if (!entry.is_object() || !entry.contains("t") || !entry.contains("v")) return std::nullopt;
    const json& t = entry["t"];
    const json& v = entry["v"];
    if (t == "int" && v.is_number_integer()) {
        // Checked before the signed read, because a huge unsigned number would wrap there:
        // 18446744073709551615 would turn into -1 and pass the range test below.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
        const auto n = v.get<std::int64_t>();
        if (n < INT_MIN || n > INT_MAX) return std::nullopt;
        return Value(static_cast<int>(n));
    }
    if (t == "float") {
        if (auto f = decodeFloat(v)) return Value(*f);
        return std::nullopt;
    }
    if (t == "string" && v.is_string()) return Value(v.get<std::string>());
    return std::nullopt;
}

json encode(const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return {{"t", "int"}, {"v", *i}};
    if (const float* f = std::get_if<float>(&value)) return {{"t", "float"}, {"v", encodeFloat(*f)}};
    return {{"t", "string"}, {"v", std::get<std::string>(value)}};
}

// Keeps an unreadable file as "<name>.bad" so that the next save does not wipe what it held.
void setAside(const std::string& path, Notes& notes) {
    // The rename replaces an earlier ".bad" file, so only the latest one is kept.
    const std::string aside = path + ".bad";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        notes.Add(Debug::Level::Error, "Preferences file " + path + " could not be kept aside: " + ec.message());
    } else {
        notes.Add(Debug::Level::Error,
                  "Preferences file " + path + " is corrupt; kept as " + aside + ", preferences start empty");
    }
}

// The caller must hold the store's mutex. `loaded` is set before the file is read, so a missing or
// corrupt file counts as an empty store and is not tried again on every access.
void load(Store& s, Notes& notes) {
    s.path = (std::filesystem::path(Storage::persistentDataPath()) / "prefs.json").string();
    s.values.clear();
    s.dirty = false;
    s.loaded = true;
    if (!FileIO::Exists(s.path)) return;
    const auto text = FileIO::ReadAllText(s.path);
    // With exceptions off, bad syntax yields a discarded value. A failed read is given the same
    // value, so one is_object test catches both, as well as valid JSON that is not an object.
    const json doc = text ? json::parse(*text, nullptr, false) : json(json::value_t::discarded);
    if (!doc.is_object()) {
        setAside(s.path, notes);
        return;
    }
    for (const auto& [key, entry] : doc.items()) {
        if (auto value = decode(entry)) {
            s.values.emplace(key, std::move(*value));
        } else {
            notes.Add(Debug::Level::Warning, "Preference \"" + key + "\" skipped: unreadable entry");
        }
    }
}

// The mutex is not recursive, so `fn` must not call back into PlayerPrefs. The result is returned
// by value, which keeps references into the map from outliving the lock.
template <class Fn>
auto withStore(Fn&& fn) {
    // Must be declared before the lock: locals are destroyed in reverse order, so the mutex is
    // released first and the lines are written after it.
    Notes notes;
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!s.loaded) load(s, notes);
    return fn(s, notes);
}

template <class T>
T get(const std::string& key, const T& defaultValue) {
    return withStore([&](Store& s, Notes&) {
        const auto it = s.values.find(key);
        if (it == s.values.end()) return defaultValue;
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : defaultValue;
    });
}

// An equal value of the same type returns early and leaves `dirty` alone, so setting a preference
// to what it already holds causes no write. Variants of different types compare unequal, so int 1
// over float 1.0 replaces the entry and its type.
void set(const std::string& key, Value value) {
    withStore([&](Store& s, Notes&) {
        auto [it, added] = s.values.try_emplace(key, value);
        // NaN never equals itself, so a stored NaN is simply written again.
        if (!added && it->second == value) return 0;
        it->second = std::move(value);
        s.dirty = true;
        return 0;
    });
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return get<int>(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    set(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return get<float>(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    set(key, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return get<std::string>(key, defaultValue);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    set(key, value);
}

// Looks at the key whatever its type, so this can be true while GetInt still returns its default.
bool PlayerPrefs::HasKey(const std::string& key) {
    return withStore([&](Store& s, Notes&) { return s.values.count(key) > 0; });
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    withStore([&](Store& s, Notes&) {
        if (s.values.erase(key) > 0) s.dirty = true;
        return 0;
    });
}

void PlayerPrefs::DeleteAll() {
    withStore([&](Store& s, Notes&) {
        // Tested before the clear, since afterwards there is no telling whether anything was
        // removed.
        if (!s.values.empty()) s.dirty = true;
        s.values.clear();
        return 0;
    });
}

// Takes the lock itself instead of using withStore, so that saving an untouched store does not
// load it. The lock stays held during the write, so no other thread can make a change that
// clearing `dirty` would then hide.
bool PlayerPrefs::Save() {
    Notes notes;
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!s.loaded || !s.dirty) return true;
    json doc = json::object();
    for (const auto& [key, value] : s.values) doc[key] = encode(value);
    // Without the replace handler, dump throws on a string that is not valid UTF-8; with it, the
    // bad bytes become the replacement character.
    const std::string text = doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
    std::error_code ec;
    // The error code only keeps this call from throwing; the result that counts is that of the
    // write below.
    std::filesystem::create_directories(std::filesystem::path(s.path).parent_path(), ec);
    if (Status r = FileIO::WriteAllText(s.path, text); !r) {
        notes.Add(Debug::Level::Error, "Preferences could not be saved: " + r.Message());
        return false;
    }
    s.dirty = false;
    return true;
}

void PlayerPrefs::Flush() {
    Save();
}

// Clearing `loaded` makes the next access ask Storage for the folder again, so a newly configured
// data folder takes effect.
void PlayerPrefs::Reset() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.dirty = false;
    s.values.clear();
    s.path.clear();
}

}  // namespace engine
