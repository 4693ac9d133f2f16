#pragma once
// Settings records, one JSON file per key in the data folder ("<key>.settings"). A record is any type the JSON
// glue reads and writes by member name; members missing from a file keep the record's defaults.
// Saving replaces the file atomically; an unreadable file loads as none.

#include <optional>
#include <string>

#include "platform/json/Record.h"

namespace ZUNDRA_KIT {

class PlayerSettings {
public:
    static std::string PathOf(const std::string& key);
    static bool HasKey(const std::string& key);

    template <class T>
    static std::optional<T> Load(const std::string& key) {
        auto text = ReadText(key);
        if (!text) return std::nullopt;
        auto tree = platform::json::Parse(*text);
        if (!tree || !tree.Value().is_object()) return Reject(key, tree ? "not a JSON object" : tree.Message());
        T record{};
        if (auto status = platform::json::FromTree(tree.Value(), record); !status) return Reject(key, status.Message());
        return record;
    }

    /// False (logged) when the file could not be written; the old file then stays as it was.
    template <class T>
    static bool Save(const std::string& key, const T& record) {
        return WriteText(key, platform::json::Encode(record));
    }

private:
    static std::optional<std::string> ReadText(const std::string& key);
    static bool WriteText(const std::string& key, const std::string& text);
    static std::nullopt_t Reject(const std::string& key, const std::string& why);
};

}  // namespace ZUNDRA_KIT
