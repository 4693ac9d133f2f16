#pragma once
// Look-ups in the UI tree the korvel executable dumps (--dump-ui, or the script's dump): the objects on show,
// each with its path "Root/Child".

#include <nlohmann/json.hpp>
#include <string>

namespace korvel::test {

inline const nlohmann::json* FindInDump(const nlohmann::json& node, const std::string& path) {
    if (node.value("path", "") == path) return &node;
    if (node.contains("children"))
        for (const nlohmann::json& child : node["children"])
            if (const nlohmann::json* found = FindInDump(child, path)) return found;
    return nullptr;
}

/// The object at `path` in any scene of the dumped tree; null when it is not on show.
inline const nlohmann::json* FindInTree(const nlohmann::json& tree, const std::string& path) {
    for (const nlohmann::json& scene : tree["scenes"])
        for (const nlohmann::json& root : scene["objects"])
            if (const nlohmann::json* found = FindInDump(root, path)) return found;
    return nullptr;
}

}  // namespace korvel::test
