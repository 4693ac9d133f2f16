#pragma once
// Beside the table's avatar and frame chooser: while it lives, the store's frame, background and card choices
// and the animated characters' taps reach the chooser, and the chooser's select button opens the store in
// quick-update mode.

#include "app/table/AnimAvaterScript.h"
#include "app/ui/CommonPanel.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace ShopItem {

/// The chooser's window: it fades in as the app's panels do each time the chooser opens.
class ChooserPanel final : public Korvel::CommonPanel {};

class ChooserLinks final : public engine::Behaviour {
public:
    /// The chooser's own animated preview and its window (scene data).
    engine::Handle<AnimAvater::AnimAvaterScript> preview;
    engine::Handle<ChooserPanel> panel;

private:
    void Start() override;
    void OnDestroy() override;

    engine::Subscription frame_, background_, card_;
};

}  // namespace ShopItem
