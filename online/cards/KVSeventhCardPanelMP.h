#pragma once
// Announces the card the bid winner took as its hidden trump: the card and its suit name followed by " TRUMP".
// The forward animation's end turns the panel back; the backward animation's end closes it and runs the action.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/ui/Text.h"
#include "online/model/KVCardMP.h"

namespace engine {
class Animator;
}

namespace KorvelMP {

class KVSeventhCardPanelMP final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<KVSeventhCardPanelMP> instance;

    engine::Handle<engine::Text> Info;
    engine::Handle<engine::GameObject> CardHolder;
    engine::Handle<engine::Animator> anim;
    std::function<void()> endCallback;
    engine::Handle<engine::GameObject> Trumpcard;

    void SetCard(int value, KVCardType cardType, std::function<void()> callback);
    void ForwardEvent();
    void BackwardEvent();
    void RunAnim(const std::string& trigger);
    void SetInfo(const std::string& text);

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace KorvelMP
