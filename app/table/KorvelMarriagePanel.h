#pragma once
// Announces the pair (king and queen of trumps) with two lines: plays in, waits for a tap or one second, plays
// out and calls back.

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"

namespace Korvel {

class KorvelMarriagePanel final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<KorvelMarriagePanel> instance;
    static constexpr float kAutoCloseSeconds = 1;

    /// The panel centred on `parent`; its animated child "Panel" starts hidden and relays its clip ends.
    static KorvelMarriagePanel* Build(engine::Transform* parent);

    void SetPanel(const std::string& t1, const std::string& t2, std::function<void()> callback, bool waitForUserInput);
    void SetPanel(const std::string& t1, const std::string& t2);
    void RunAnim(const std::string& trigger);
    void ForwardEvent();
    void UserOnClick();
    void BackwardEvent();
    engine::Routine DelayedAction(std::function<void()> action, float delay);

    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::Text> text1;
    engine::Handle<engine::Text> text2;
    engine::Handle<engine::GameObject> BG;

    engine::Event<> userClickEvent;
    bool waitForUserInput = true;
    std::function<void()> endCallback;

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Korvel
