/*
 * Checks how the profile screen switches between its tabs. A click shows one view, hides that
 * tab's off button, returns the avatar tabs to the first and sets the scroll content's bottom edge
 * for the tab. Clicking the open tab again sets only the edges, and an index outside the tabs is
 * ignored. The fixture builds a screen with tab 0 open, and the tests compare edges rather than
 * raw sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "lobby/profile/ProfileViewManager.h"
#include "tests/support/EngineFixture.h"

using Profile::ProfileViewManager;

namespace {

class ProfileViewManagerTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::GameObject* root = engine::GameObject::Create("Profile");
        views = root->AddComponent<ProfileViewManager>();
        for (int i = 0; i < ProfileViewManager::kTabs; ++i) {
            const auto at = static_cast<std::size_t>(i);
            views->tabOffBtns[at] = engine::GameObject::Create("Off" + std::to_string(i), root);
            views->tabViews[at] = engine::GameObject::Create("View" + std::to_string(i), root);
            views->avaterBtnsBg[at] =
                engine::GameObject::Create("AvatarBg" + std::to_string(i), root)->AddComponent<engine::Image>();
            // Exactly one tab is open at any time, and its off button is the only one hidden.
            views->tabOffBtns[at]->SetActive(i != 0);
            views->tabViews[at]->SetActive(i == 0);
        }
        // The first avatar background starts disabled, so finding it enabled later proves that a
        // click changed it.
        views->avaterBtnsBg[0]->SetEnabled(false);
        views->mainScrollRect = root->AddComponent<engine::ScrollRect>();
        content = engine::GameObject::Create("Content", root)->transform();
        // The anchors span the whole parent, so the size delta is a difference from the parent's
        // size: -40 means 40 narrower.
        content->SetAnchors({0, 0}, {1, 1});
        content->SetSizeDelta({-40, 0});  // 20 in from each side, kept by every tab
        content->SetAnchoredPosition({5, 0});
        views->scrollObjRT = content;
    }
    // The content's edges against its anchors: left, bottom, right, top.
    std::string Edges() const {
        // An edge is the position minus the size times the pivot, and the opposite edge adds the
        // rest. With x at 5, a width of -40 and a pivot of 0.5, the left is 5 + 20 = 25 and the
        // right 5 - 20 = -15.
        const auto size = content->sizeDelta(), pivot = content->pivot(), at = content->anchoredPosition();
        return std::to_string(int(at.x - size.x * pivot.x)) + " " + std::to_string(int(at.y - size.y * pivot.y)) + " " +
               std::to_string(int(at.x + size.x * (1 - pivot.x))) + " " +
               std::to_string(int(at.y + size.y * (1 - pivot.y)));
    }
    // Every tab is checked, so a second view left open or a wrong off button also gives false.
    bool Shows(int tab) const {
        for (int i = 0; i < ProfileViewManager::kTabs; ++i) {
            const auto at = static_cast<std::size_t>(i);
            if (views->tabViews[at]->activeSelf() != (i == tab) || views->tabOffBtns[at]->activeSelf() == (i == tab))
                return false;
        }
        return true;
    }

    ProfileViewManager* views = nullptr;
    engine::Transform* content = nullptr;
};

TEST_F(ProfileViewManagerTest, ATabShowsItsViewResetsTheAvatarTabAndTakesItsBottomOffset) {
    // Another avatar tab is opened first; without it the reset to 0 would go unnoticed.
    views->OnAvaterBtnClick(2);
    views->OnTabClick(1);
    EXPECT_TRUE(Shows(1));
    EXPECT_EQ(views->openedTab, 1);
    EXPECT_EQ(views->openedAvaterTab, 0);
    EXPECT_TRUE(views->avaterBtnsBg[0]->enabled());
    EXPECT_TRUE(views->mainScrollRect->vertical);
    // The content reaches 490 below the parent, which gives this tab its scrolling length. Left
    // and right keep the values set up by the fixture.
    EXPECT_EQ(Edges(), "25 -490 -15 0");

    views->OnTabClick(2);  // the last tab does not scroll
    EXPECT_TRUE(Shows(2));
    EXPECT_FALSE(views->mainScrollRect->vertical);
    EXPECT_EQ(Edges(), "25 0 -15 0");

    // The open tab again: only the offsets are set again.
    views->OnAvaterBtnClick(1);
    // The height is spoiled by hand so that the repeated click has something to restore, while
    // avatar tab 1 must stay open.
    content->SetSizeDelta({-40, 300});
    views->OnTabClick(2);
    EXPECT_EQ(views->openedAvaterTab, 1);
    EXPECT_EQ(Edges(), "25 0 -15 0");

    // Valid tabs are 0 to 2, so these are the nearest values outside on either side.
    for (int ignored : {3, -1}) {
        views->OnTabClick(ignored);
        EXPECT_EQ(views->openedTab, 2) << ignored;
        EXPECT_TRUE(Shows(2)) << ignored;
    }
    views->OnTabClick(0);
    EXPECT_TRUE(Shows(0));
    EXPECT_TRUE(views->mainScrollRect->vertical);
    EXPECT_EQ(Edges(), "25 -100 -15 0");
}

}  // namespace
