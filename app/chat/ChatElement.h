#pragma once
// One emote or quick-chat item: the picture or text a seat shows above its avatar, and the same item as a
// button in the player's emote panel. Derived items animate their own show and hide.

#include <cstdint>
#include <functional>
#include <string>

#include "app/chat/EmotionValues.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

namespace CHAT_SYSTEM {

class ChatElement : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    std::string Name;
    EmotionIDs EmotionTag = EmotionIDs::HAPPY;
    float ShowDuration = 1;
    engine::Handle<engine::Button> Button;
    bool fromClient = false;

    /// Wires the item's button to OnEmoteClick and then `callback` with the item's name.
    void AssignListener(std::function<void(const std::string&)> callback);
    /// Shows the element and hides it again ShowDuration seconds later. `callback` runs once when the show ends,
    /// also when the element is hidden, disabled or destroyed before its show finished.
    void ShowElement(Callback callback);
    bool IsFromClient() const { return fromClient; }
    /// A show started by ShowElement has not ended yet.
    bool IsShowing() const { return static_cast<bool>(showEnded_); }

    /// Activates the element and runs the callback at once.
    virtual void Show(Callback callback);
    /// Deactivates the element.
    virtual void Hide();
    virtual void OnEmoteClick();

protected:
    /// The emote items' motion: from scale 0 to (scale, scale, 1) over `reveal` with `ease`, a wait of
    /// ShowDuration, then `callback` when given; any earlier shrink is stopped. The sequence is returned.
    engine::Sequence PopIn(float scale, float reveal, engine::Ease ease, Callback callback);
    /// Shrinks to 0 over `duration`, then deactivates the item.
    void ShrinkAway(float duration);

    void OnDisable() override { EndShow(generation_); }
    void OnDestroy() override { EndShow(generation_); }

private:
    void EndShow(std::uint64_t generation);

    Callback showEnded_;
    std::uint64_t generation_ = 0;
};

}  // namespace CHAT_SYSTEM
