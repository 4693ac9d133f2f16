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
#include "engine/routine/WorkerPool.h"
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
#include "sdk/session/UserManager.h"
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
        // The start-up login may still be on a worker: its answer lands, then the session is forgotten, so that the
        // next test's login is not taken for one in progress.
        engine::WorkerPool::Shared().WaitIdle();
        Step();
        QZ::UserManager::SharedController().ResetForTests();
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

// The last row played is shown at the viewport's bottom with no blank space under the list, and the first drag
// afterwards moves the list by the drag, with no snap back.
TEST_F(BootAchievements, TheLastRowPlayedEndsTheListAtTheViewportsBottom) {
    Start({AllAchievementPropertyIDs::ALL_HAND_WIN});
    manager->CheckAndShowToast(nullptr);
    ASSERT_TRUE(RunUntil([&] { return Row(21)->IsAnimating(); }, 10));
    engine::Rect row, view;
    Placement(21, row, view);
    EXPECT_NEAR(row.y, view.y, 1) << "no blank space below the last row";
    ASSERT_TRUE(RunUntil([&] { return manager->scrollRef->enabled(); }, 20)) << "the queue ends";
    engine::Transform* content = manager->AchievementItemHolder.get();
    const float before = content->anchoredPosition().y;
    ASSERT_TRUE(Drag(manager->scrollRef->gameObject(), 0, -100));
    const float scale = manager->scrollRef->transform()->lossyScale().y;
    EXPECT_NEAR(content->anchoredPosition().y, before - 100 / scale, 1);
}

// The watch-ads card's button takes a real tap, shown after the card that started the display.
TEST_F(BootAchievements, TheWatchAdsCardsButtonTakesATap) {
    Start(NewAchievementData{});
    auto* cards = InGameNotificationController::Instance();
    ASSERT_NE(cards, nullptr);
    int taps = 0;
    manager->OnWatchAdsNotification.Raise("Watch an ad", [&] { ++taps; });
    InGameNotification* ads = nullptr;
    for (int i = 0; i < cards->m_Parent->childCount(); ++i)
        if (auto* card = cards->m_Parent->GetChild(i)->gameObject()->GetComponent<InGameNotification>())
            if (card != cards->m_Prefab.get()) ads = card;
    ASSERT_NE(ads, nullptr);
    manager->SetGameNotif();
    RunFor(0.6);  // the watch-ads card, queued first, rests on screen
    ASSERT_TRUE(ads->gameObject()->activeInHierarchy());
    ASSERT_TRUE(Click(ads->m_PrimaryButton->gameObject()));
    EXPECT_EQ(taps, 1);
}

// A row's bar fill covers the part done from the bar's left edge in its next medal's bar picture, nothing past the
// bar; a completed row's tick keeps its own proportions in its wide box.
TEST_F(BootAchievements, TheBarFillStaysInsideTheBarAndTheTickKeepsItsShape) {
    NewAchievementData data;
    data.PlayerAchievement[AllAchievementPropertyIDs::WIN_GAME] = {2, BadgeProperty::None, false};
    data.PlayerAchievement[AllAchievementPropertyIDs::PLAY_GAME] = {0, BadgeProperty::Gold, false};
    Start(data);
    IAchievementList::Get()->ShowPanel(nullptr);
    RunFor(0.5);
    const auto rowOf = [&](AllAchievementPropertyIDs id) -> AchievementItem* {
        for (int i = 0; i < manager->AchievementItemHolder->childCount(); ++i)
            if (Row(i)->AssociatedAchievement->Properties.front().ID == id) return Row(i);
        return nullptr;
    };
    const auto corners = [](const engine::Transform* t) {
        engine::Vector3 c[4];
        t->GetWorldCorners(c);
        return engine::Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    };
    const AchievementItem* going = rowOf(AllAchievementPropertyIDs::WIN_GAME);
    ASSERT_NE(going, nullptr);
    const engine::Rect fill = corners(going->FillImage->transform());
    const engine::Rect bar = corners(going->AchievementPercentageSlider->transform());
    EXPECT_EQ(going->FillImage->sprite, "bar/bronze");
    EXPECT_NEAR(fill.x, bar.x, 0.5f) << "from the bar's left edge";
    EXPECT_NEAR(fill.width, bar.width * 2 / 5, 0.5f) << "two of five";
    EXPECT_NEAR(fill.y, bar.y, 0.5f);
    EXPECT_NEAR(fill.height, bar.height, 0.5f);

    const AchievementItem* done = rowOf(AllAchievementPropertyIDs::PLAY_GAME);
    ASSERT_NE(done, nullptr);
    const engine::Transform* tick = done->infoBox->transform()->GetChild(0);
    ASSERT_TRUE(tick->gameObject()->activeInHierarchy());
    engine::render::OffscreenRenderer renderer(540, 960);
    renderer.Draw(engine::Engine::Current().Service<engine::UISystem>().drawList());
    const engine::Rect box = corners(tick);
    const auto green = [](engine::Color c) { return c.g > c.r + 0.15f && c.g > c.b + 0.1f; };
    int inside = 0, beside = 0;
    for (float x = box.x + 2; x < box.x + box.width - 2; x += 2)
        for (float y = box.y + 2; y < box.y + box.height - 2; y += 2) {
            if (!green(renderer.CanvasPixel({x, y}))) continue;
            const float off = std::abs(x - (box.x + box.width / 2));
            ++(off <= box.height / 2 + 2 ? inside : beside);
        }
    EXPECT_GT(inside, 0) << "the tick shows";
    EXPECT_EQ(beside, 0) << "no wider than it is tall";
}

}  // namespace
