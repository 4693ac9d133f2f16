#pragma once
// The achievements popup: opened with a continuation that runs once it hides; hiding it ends the unlock
// animations of the manager.

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"

namespace LOBBY {

class AchievementPanel final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<AchievementPanel> instance;

    /// Opens the popup of the scene (nothing when none is registered) and keeps the continuation.
    static void ShowPanel(std::function<void()> continuation);
    void HidePanel();
    bool IsShown() const { return shown_; }

private:
    void Awake() override;
    void OnDestroy() override;

    std::function<void()> continuation_;
    bool shown_ = false;
};

}  // namespace LOBBY
