#pragma once
// The active object tree as JSON, for end-to-end tests and tools:
// {"scenes": [{"name": ..., "objects": [node...]}]}, each node
// {"name", "path", "components": [type names], "rect": {"x", "y", "width", "height"} (canvas units, the
// axis-aligned bounds of the object's rectangle), "children": [...]}, plus when present "text" (a label's text),
// "input" (an input field's text), "interactable" (a selectable, canvas groups included), "isOn" (a toggle),
// "value" (a slider).

#include <nlohmann/json.hpp>
#include <string>
#include <typeinfo>

namespace engine {

class GameObject;

class UiDump {
public:
    static nlohmann::json Tree();
    static nlohmann::json Node(const GameObject& object);
    /// Writes the tree to a file (through a temporary name); false with `error` set when it cannot.
    static bool WriteFile(const std::string& path, std::string& error);
    /// A class name without its namespaces ("Button").
    static std::string TypeName(const std::type_info& type);
};

}  // namespace engine
