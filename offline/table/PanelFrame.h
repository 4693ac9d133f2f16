#pragma once
// Shared by the table's common panels: the full-screen shade with its centred window, and opening and closing
// a panel that is active only while it shows.

#include <functional>
#include <string>

#include "app/ui/CommonPanel.h"
#include "cardgame/kit/ICard.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace Korvel::PanelFrame {

/// A full-screen root named `name` under `parent`, inactive, with the canvas group the panel fades, a shade and a
/// window of `size` at `at` (scale 0 until shown), made the panel's `window`. Returns the window.
engine::Transform* Make(engine::GameObject* root, CommonPanel& panel, engine::Vector2 size, engine::Vector2 at);
/// Activates the panel's object and shows it.
void Open(CommonPanel& panel);
/// Hides the panel; once it has faded out its object is deactivated and `then` runs.
void Close(CommonPanel& panel, std::function<void()> then);
/// Replaces the card view in `shown` with a new one of `card` built by the card builder, centred in `holder` at
/// scale 1, in the simple face style when `simple`. On failure (no builder or holder, a card with no view) it
/// logs for `owner` and leaves `shown` null.
void PutCard(engine::Handle<engine::GameObject>& shown, engine::Transform* holder, const ZUNDRA_KIT::ICard& card,
             bool simple, const std::string& owner);

}  // namespace Korvel::PanelFrame
