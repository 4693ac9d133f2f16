// The boot scene's achievements list and cards as the game builds them: where a row that plays stands, how the
// list scrolls, and how earned and unearned medals look.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/ui/GlobalSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/IAchievementList.h"
#include "lobby/achievements/ui/AchievementIcon.h"
#include "lobby/achievements/ui/AchievementItem.h"
#include "lobby/achievements/ui/InGameNotificationController.h"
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
        Start(data);
    }
    // The boot scene over this save file.
    void Start(const NewAchievementData& data) {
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
    Start(NewAchievementData{});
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

// Earned medals show their metal's own colours; a medal not earned yet shows the grey, see-through medal.
TEST_F(BootAchievements, EarnedMedalsShowTheirMetalsAndTheOthersLookNotEarned) {
    NewAchievementData data;
    data.PlayerAchievement[AllAchievementPropertyIDs::WIN_GAME] = {2, BadgeProperty::Silver, false};
    Start(data);
    IAchievementList::Get()->ShowPanel(nullptr);
    RunFor(0.5);
    engine::render::OffscreenRenderer renderer(540, 960);
    renderer.Draw(engine::Engine::Current().Service<engine::UISystem>().drawList());
    const auto drawn = [&](engine::Image* medal) {
        return renderer.CanvasPixel(medal->transform()->position().xy() + engine::Vector2{0, 6});
    };
    const AchievementItem* row = Row(0);
    ASSERT_EQ(row->AssociatedAchievement->Properties.front().ID, AllAchievementPropertyIDs::WIN_GAME);
    const struct {
        engine::Image* medal;
        const char* picture;
    } slots[] = {{row->BronzeMedal.get(), "badge/bronze"},
                 {row->SilverMedal.get(), "badge/silver"},
                 {row->GoldMedal.get(), "badge/locked"}};
    for (const auto& [medal, picture] : slots) {
        SCOPED_TRACE(picture);
        EXPECT_EQ(medal->sprite, picture);
        EXPECT_EQ(medal->color(), engine::Color::white()) << "drawn in the picture's own colours";
    }
    const engine::Color bronze = drawn(row->BronzeMedal.get()), silver = drawn(row->SilverMedal.get()),
                        gold = drawn(row->GoldMedal.get());
    EXPECT_GT(bronze.r, bronze.b + 0.2f) << "copper, not grey";
    EXPECT_GT(silver.r + silver.g + silver.b, 1.8f) << "bright metal";
    EXPECT_LT(gold.r + gold.g + gold.b, silver.r + silver.g + silver.b - 0.6f) << "dim";
    EXPECT_LT(std::abs(gold.r - gold.b), 0.08f) << "grey";
}

// Every card shows all three badges of the achievement, in a row: the earned ones in colour, the others not earned.
TEST_F(BootAchievements, TheCardShowsEveryBadgeEarnedOrNot) {
    Start(NewAchievementData{});
    auto* cards = InGameNotificationController::Instance();
    ASSERT_NE(cards, nullptr);
    for (int i = 0; i < 5; ++i) manager->IncreamentProperty(AllAchievementPropertyIDs::WIN_GAME);  // bronze at 5
    std::vector<InGameNotification*> shown;
    for (int i = 0; i < cards->m_Parent->childCount(); ++i)
        if (auto* card = cards->m_Parent->GetChild(i)->gameObject()->GetComponent<InGameNotification>())
            if (card != cards->m_Prefab.get()) shown.push_back(card);
    ASSERT_EQ(shown.size(), 5u);
    const auto icons = [](const InGameNotification* card) {
        std::vector<std::string> out;
        for (int i = 0; i < card->m_IconParent->childCount(); ++i) {
            const engine::Image* image =
                card->m_IconParent->GetChild(i)->gameObject()->GetComponent<AchievementIcon>()->m_Icon.get();
            out.push_back(image->enabled() ? image->sprite : "(none)");
        }
        return out;
    };
    using Icons = std::vector<std::string>;
    EXPECT_EQ(icons(shown[0]), (Icons{"badge/locked", "badge/locked", "badge/locked"}));
    EXPECT_EQ(icons(shown[4]), (Icons{"badge/bronze", "badge/locked", "badge/locked"}));
    // On screen the three stand side by side, bronze first.
    RunFor(0.6);
    ASSERT_TRUE(shown[0]->gameObject()->activeInHierarchy());
    for (int i = 1; i < 3; ++i) {
        const engine::Transform* left = shown[0]->m_IconParent->GetChild(i - 1);
        const engine::Transform* right = shown[0]->m_IconParent->GetChild(i);
        EXPECT_GE(right->localPosition().x - left->localPosition().x, left->rect().width) << "icon " << i;
    }
}

// A second check while a far row plays (the lobby loaded again) leaves the list where that row is shown.
TEST_F(BootAchievements, ACheckWhileAFarRowPlaysLeavesItInView) {
    Start({AllAchievementPropertyIDs::LUCKY_ROUND_PLAY, AllAchievementPropertyIDs::ALL_HAND_WIN});
    manager->CheckAndShowToast(nullptr);
    ASSERT_TRUE(RunUntil([&] { return Row(18)->IsAnimating(); }, 10));
    RunFor(0.2);
    manager->CheckAndShowToast(nullptr);
    Step();
    engine::Rect row, view;
    Placement(18, row, view);
    EXPECT_GE(row.y, view.y);
    EXPECT_LE(row.y + row.height, view.y + view.height);
    ASSERT_TRUE(RunUntil([&] { return Row(21)->IsAnimating(); }, 10));
    Placement(21, row, view);
    EXPECT_GE(row.y, view.y);
    EXPECT_LE(row.y + row.height, view.y + view.height);
}

}  // namespace
