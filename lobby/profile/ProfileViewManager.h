#pragma once
// A three-tab view switcher: each tab shows its own view, and the scrolled content takes the tab's bottom offset.

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

namespace Profile {

class ProfileViewManager final : public engine::Behaviour {
public:
    static constexpr int kTabs = 3;

    std::array<engine::Handle<engine::GameObject>, kTabs> tabOffBtns;  // the unselected look of each tab
    std::array<engine::Handle<engine::GameObject>, kTabs> tabViews;
    engine::Handle<engine::ScrollRect> mainScrollRect;
    engine::Handle<engine::Transform> scrollObjRT;  // the scrolled content
    std::array<float, kTabs> scrollObjBottomValue{-100, -490, 0};
    std::array<engine::Handle<engine::Button>, kTabs> avaterBtns;
    std::array<engine::Handle<engine::Image>, kTabs> avaterBtnsBg;
    std::array<engine::Handle<engine::GameObject>, kTabs> avaterItems;
    int openedTab = 0;
    int openedAvaterTab = 0;

    /// Shows tab 0..2 (others are ignored) and moves the scrolled content's bottom edge to the tab's offset.
    void OnTabClick(int tab);
    void OnAvaterBtnClick(int tab) { openedAvaterTab = tab; }
};

}  // namespace Profile
