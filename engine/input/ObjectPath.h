#pragma once
// Names scene objects by path from a root of the loaded scenes (the persistent one included): "Root/Panel/Button".

#include <string>

namespace engine {

class GameObject;

class ObjectPath {
public:
    /// The object at the path, preferring an active one where names repeat; null when none has that path.
    static GameObject* Find(const std::string& path);
    /// The active object at the path, or null.
    static GameObject* FindActive(const std::string& path);
    static std::string Of(const GameObject* object);
};

}  // namespace engine
