#pragma once
// The UI engine service. Each rendered frame it lays out every active canvas (layout groups, parents first),
// then walks the canvases in sort order, depth first in child order, into one draw list: canvas-group alphas
// multiply down the tree, and inactive or fully transparent subtrees emit nothing. `version` moves only when
// the list differs from the previous frame's, so a window can skip redrawing an unchanged screen.
//
// Create it before the renderer's service (Service<UISystem>()) so that it runs first in the render stage.

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;

struct UIRaycastHit {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    /// False when a canvas group above switches interaction off.
    bool interactable = true;
};

class UISystem final : public EngineService {
public:
    /// The screen settings outlive no engine: the next one starts at the defaults.
    ~UISystem() override;
    FrameStage stage() const override { return FrameStage::Render; }
    /// Layout, then the draw list (unless it is built only on demand).
    void Tick() override;
    /// Off: frames lay out but leave the draw list to whoever asks for it with BuildDrawList (a run that draws
    /// nothing but an occasional screenshot).
    void SetDrawListEachFrame(bool on) { drawListEachFrame_ = on; }
    bool drawListEachFrame() const { return drawListEachFrame_; }

    void Layout();
    void BuildDrawList();
    const render::DrawList& drawList() const { return list_; }
    /// Whether the last built list differed from the one before it.
    bool dirty() const { return dirty_; }
    /// Counts the changes of the draw list.
    std::uint64_t version() const { return version_; }
    std::uint64_t hash() const { return hash_; }

    /// Root canvases that are active and enabled, in drawing order.
    std::vector<Canvas*> canvases() const;
    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);

    /// Graphics under a canvas point that take rays, topmost (last drawn) first: only canvases whose raycaster is
    /// enabled, graphics with raycastTarget and no canvas group above blocking rays, inside every clipping mask.
    std::vector<UIRaycastHit> Raycast(Vector2 canvasPoint) const;

    /// The object that receives text input (a focused input field); selecting sends deselect and select.
    GameObject* selected() const;
    void Select(GameObject* object);

    static std::uint64_t HashOf(const render::DrawList& list);

private:
    std::vector<Handle<Canvas>> registered_;
    render::DrawList list_;
    /// The frame's root canvases in drawing order, refilled in place by Layout and BuildDrawList.
    const std::vector<Canvas*>& SortedCanvases() const;
    mutable std::vector<Canvas*> sorted_;
    std::uint64_t hash_ = 0;
    std::uint64_t version_ = 0;
    bool dirty_ = false;
    bool built_ = false;
    bool drawListEachFrame_ = true;
    Handle<GameObject> selected_;
};

}  // namespace engine
