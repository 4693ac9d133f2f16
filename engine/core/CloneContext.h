#pragma once
// While a template tree is copied, handles copied along are recorded and pointed into the copy afterwards.

#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    static CloneContext* Active();

    void Map(const Object* original, Object* copy) { map_[original] = copy; }
    void Record(HandleBase* handle) { fixups_.push_back(handle); }
    /// Points every recorded handle whose target was copied at the copy.
    void Patch();

private:
    std::unordered_map<const Object*, Object*> map_;
    std::vector<HandleBase*> fixups_;
    CloneContext* previous_;
};

}  // namespace engine
