// The boot scene's achievements list as the game builds it: a row that plays its earned badge is inside the list's
// viewport when its animation starts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/GlobalSettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/IAchievementList.h"
#include "lobby/achievements/ui/AchievementItem.h"
#include "platform/json/Record.h"
#include "scenes/Scenes.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/UiTestHelpers.h"

using namespace LOBBY;

namespace {

class BootAchievements : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Korvel::GlobalSettings::ResetInstance();
    }
    void TearDown() override {
        QZ::StatsController::clearInstance();
        Korvel::GlobalSettings::ResetInstance();
        engine::SceneManager::UnregisterScene("lobby_scene");
        UiFixture::TearDown();
    }
    // Every row of `pending` holds a bronze it has not played yet; then the boot scene starts.
    void Start(const std::vector<AllAchievementPropertyIDs>& pending) {
        NewAchievementData data;
        for (AllAchievementPropertyIDs id : pending) data.PlayerAchievement[id] = {0, BadgeProperty::Bronze, true};
        ASSERT_TRUE(engine::FileIO::WriteAllText(engine::Storage::persistentDataPath() + "/KV_Achievement3.txt",
                                                 platform::json::WriteIndented(platform::json::ToTree(data))));
        scenes::RegisterAllScenes();
        engine::SceneManager::UnregisterScene("lobby_scene");
        ASSERT_NE(engine::SceneManager::LoadScene(scenes::kBootScene), nullptr);
        Step();
        RunFor(0.5);
        manager = AchievementManager::instance.get();
        ASSERT_NE(manager, nullptr);
    }
    AchievementItem* Row(int i) const {
        return manager->AchievementItemHolder->GetChild(i)->gameObject()->GetComponent<AchievementItem>();
    }
    // The row's rectangle in the viewport's space, from the local placements (the opening window's scale does not
    // enter it), and the viewport's own rectangle.
    void Placement(int i, engine::Rect& row, engine::Rect& view) const {
        const engine::ScrollRect* scroll = manager->scrollRef.get();
        const engine::Transform* viewport = scroll->viewport ? scroll->viewport.get() : scroll->transform();
        engine::Vector2 at = Row(i)->transform()->localPosition().xy();
        for (const engine::Transform* t = Row(i)->transform()->parent(); t != viewport; t = t->parent()) {
            EXPECT_EQ(t->localScale().x, 1.0f);
            at = at + t->localPosition().xy();
        }
        const engine::Rect own = Row(i)->transform()->rect();
        row = {at.x + own.x, at.y + own.y, own.width, own.height};
        view = viewport->rect();
    }

    AchievementManager* manager = nullptr;
};

// A near row, a middle one, the row seen scrolled to the wrong place and the last: each is brought fully into
// the viewport before its medal flies.
TEST_F(BootAchievements, EachRowThatPlaysIsInsideTheViewportWhenItsAnimationStarts) {
    const struct {
        int row;
        AllAchievementPropertyIDs id;
    } rows[] = {{0, AllAchievementPropertyIDs::WIN_GAME},
                {11, AllAchievementPropertyIDs::SEVENTH_CARD_PLAY},
                {18, AllAchievementPropertyIDs::LUCKY_ROUND_PLAY},
                {21, AllAchievementPropertyIDs::ALL_HAND_WIN}};
    std::vector<AllAchievementPropertyIDs> pending;
    for (const auto& r : rows) pending.push_back(r.id);
    Start(pending);
    ASSERT_EQ(manager->AchievementItemHolder->childCount(), 22) << "the last row is 21";
    manager->CheckAndShowToast(nullptr);
    for (const auto& [i, id] : rows) {
        SCOPED_TRACE("row " + std::to_string(i));
        ASSERT_EQ(Row(i)->AssociatedAchievement->Properties.front().ID, id);
        ASSERT_TRUE(RunUntil([&, i = i] { return Row(i)->IsAnimating(); }, 10, 1.0f / 240));
        engine::Rect row, view;
        Placement(i, row, view);
        EXPECT_GE(row.y, view.y);
        EXPECT_LE(row.y + row.height, view.y + view.height);
        EXPECT_GE(row.x, view.x);
        EXPECT_LE(row.x + row.width, view.x + view.width);
    }
}

// Opened from a button, the list shows its first rows, scrolls by a drag no further than its last row, and its
// button closes it.
TEST_F(BootAchievements, TheOpenedListStartsAtItsFirstRowsScrollsByDragAndCloses) {
    Start({});
    IAchievementList::Get()->ShowPanel(nullptr);
    RunFor(0.5);
    engine::Rect row, view;
    Placement(0, row, view);
    EXPECT_FLOAT_EQ(row.y + row.height, view.y + view.height) << "the first row at the top";
    engine::Transform* content = manager->AchievementItemHolder.get();
    const float top = content->anchoredPosition().y;
    ASSERT_TRUE(Drag(manager->scrollRef->gameObject(), 0, 500));
    const float scale = manager->scrollRef->transform()->lossyScale().y;  // the opened window's
    EXPECT_NEAR(content->anchoredPosition().y, top + 500 / scale, 1);
    ASSERT_TRUE(Drag(manager->scrollRef->gameObject(), 0, 20000));
    Placement(21, row, view);
    EXPECT_NEAR(row.y, view.y, 1) << "the last row at the bottom";
    ASSERT_TRUE(ClickPath("AchievementList/AchievementPanel/Window/Close"));
    RunFor(0.5);
    EXPECT_FALSE(manager->scrollRef->gameObject()->activeInHierarchy());
}

}  // namespace
