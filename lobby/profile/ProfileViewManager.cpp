#include "lobby/profile/ProfileViewManager.h"

namespace Profile {

namespace {

// Sets the rectangle's bottom edge `bottom` above its lower anchor and its top edge on its upper anchor, the
// left and right edges kept.
void SetVerticalOffsets(engine::Transform& rect, float bottom) {
    const engine::Vector2 size = rect.sizeDelta(), pivot = rect.pivot(), at = rect.anchoredPosition();
    const engine::Vector2 min{at.x - size.x * pivot.x, bottom};
    const engine::Vector2 max{at.x + size.x * (1 - pivot.x), 0};
    const engine::Vector2 newSize{max.x - min.x, max.y - min.y};
    rect.SetSizeDelta(newSize);
    rect.SetAnchoredPosition({min.x + newSize.x * pivot.x, min.y + newSize.y * pivot.y});
}

}  // namespace

void ProfileViewManager::OnTabClick(int tab) {
    if (tab < 0 || tab >= kTabs) return;
    if (tab != openedTab) {
        openedTab = tab;
        for (int i = 0; i < kTabs; ++i) {
            if (auto& off = tabOffBtns[static_cast<std::size_t>(i)]) off->SetActive(i != tab);
            if (auto& view = tabViews[static_cast<std::size_t>(i)]) view->SetActive(i == tab);
        }
        if (avaterBtnsBg[0]) avaterBtnsBg[0]->SetEnabled(true);
        openedAvaterTab = 0;
        if (mainScrollRect) mainScrollRect->vertical = tab != 2;
    }
    if (scrollObjRT) SetVerticalOffsets(*scrollObjRT, scrollObjBottomValue[static_cast<std::size_t>(tab)]);
}

}  // namespace Profile
