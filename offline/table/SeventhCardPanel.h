#pragma once
// Shows the client the trump taken from the bidder's seventh card. Build(parent) once; then
// SetCard(value, suit, then): the card plays in, at once plays out, and `then` runs once it has closed.

#include <functional>
#include <string>

#include "cardgame/kit/CardType.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace Korvel {

class SeventhCardPanel final : public engine::Behaviour {
public:
    /// The first panel that wakes; later ones leave it.
    static inline engine::SceneInstance<SeventhCardPanel> instance;
    /// Seconds the opening clip holds the card before the closing clip takes over.
    static constexpr float kOpenSeconds = 1.6f;
    static constexpr float kCloseSeconds = 0.35f;

    /// The panel centred on `parent`; its animated child "Panel" starts hidden and relays its clip ends.
    static SeventhCardPanel* Build(engine::Transform* parent);

    engine::Handle<engine::Text> Info;
    engine::Handle<engine::Transform> CardHolder;
    engine::Handle<engine::Animator> anim;
    std::function<void()> endCallback;
    /// The card view the last SetCard built.
    engine::Handle<engine::GameObject> Trumpcard;

    /// Shows the card of that value and suit with "<SUIT> TRUMP"; `continuation` runs once, when it has closed.
    void SetCard(int value, ZUNDRA_KIT::CardType suit, std::function<void()> continuation);
    /// End of the opening clip: the closing one follows at once.
    void ForwardEvent();
    /// End of the closing clip: hides the animated object, then runs the continuation.
    void BackwardEvent();
    void RunAnim(const std::string& trigger);
    void SetInfo(const std::string& text);

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Korvel
