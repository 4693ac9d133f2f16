#pragma once
// The achievements popup: fades in keeping a continuation that runs once it has hidden; hiding it ends the
// unlock animations of the manager. It is the list the manager drives while it lives.

#include <functional>

#include "app/ui/CommonPanel.h"
#include "engine/core/Instance.h"
#include "lobby/achievements/IAchievementList.h"

namespace LOBBY {

class AchievementPanel final : public Korvel::CommonPanel, public IAchievementList {
public:
    static inline engine::SceneInstance<AchievementPanel> instance;

    void ShowPanel(std::function<void()> callBack) override;
    /// The close button's call too.
    void HidePanel() override;
    void PlayConeExplotion() override;
    /// Between ShowPanel and the end of the hide.
    bool IsShown() const { return shown_; }

    std::function<void()> PendingActionAfterHide;

private:
    void Awake() override;
    void OnDestroy() override;
    void OnHidden();

    bool shown_ = false;
    bool hiding_ = false;
};

}  // namespace LOBBY
