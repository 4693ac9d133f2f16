/*
 * Turns the safe area into vertical anchor fractions, leaving the horizontal anchors alone: on a
 * 2000-high screen, a safe area from 100 to 1900 gives 0.05 and 0.95.
 */
#include "app/ui/SafeAreaPanel.h"

#include "engine/core/Transform.h"
#include "engine/ui/Screen.h"

namespace Korvel {

void SafeAreaPanel::Start() {
    engine::Transform* rect = transform();
    const float screenHeight = static_cast<float>(engine::Screen::height());
    if (!rect || screenHeight <= 0) return;
    const engine::Rect safe = engine::Screen::safeArea();
    rect->SetAnchorMin({rect->anchorMin().x, safe.y / screenHeight});
    rect->SetAnchorMax({rect->anchorMax().x, (safe.y + safe.height) / screenHeight});
}

}  // namespace Korvel
