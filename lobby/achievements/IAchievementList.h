#pragma once
// What the achievement manager asks of the achievements list above it: the panel, its confetti and the rows.
// The panel installs itself while it lives; each row is found on its object by this interface.

#include <functional>

#include "engine/core/InterfaceRef.h"
#include "engine/routine/Routine.h"

namespace engine {
class GameObject;
}

namespace LOBBY {

class Achievement;

/// One row of the list.
class IAchievementRow {
public:
    virtual ~IAchievementRow() = default;

    virtual void SetAssociatedAchievement(Achievement* achievement) = 0;
    virtual Achievement* GetAssociatedAchievement() const = 0;
    /// The shared animation object: child 0 the backdrop, child 1 the flying medal.
    virtual void SetAnimObjRef(engine::GameObject* obj) = 0;
    /// The row's static look.
    virtual void OnLaunch() = 0;
    /// Plays the row's earned-badge animation (or draws its static look); ends when the row is done.
    virtual engine::Routine InitialiseItem() = 0;
    /// A queued row whose animation will not play: its final look, the pending flags cleared.
    virtual void DisableItems() = 0;
};

/// The achievements panel.
class IAchievementList {
public:
    virtual ~IAchievementList() = default;

    /// Opens the panel; `callBack` runs once it has hidden again.
    virtual void ShowPanel(std::function<void()> callBack) = 0;
    virtual void HidePanel() = 0;
    /// The cone of confetti over the opening list.
    virtual void PlayConeExplotion() = 0;

    /// The installed panel, or null.
    static IAchievementList* Get() { return installed_.get(); }
    static void Install(IAchievementList* list) { installed_ = list; }
    /// Clears the slot when `list` holds it.
    static void Uninstall(const IAchievementList* list) {
        if (installed_.get() == list) installed_ = nullptr;
    }

private:
    static inline engine::InterfaceRef<IAchievementList> installed_;
};

}  // namespace LOBBY
