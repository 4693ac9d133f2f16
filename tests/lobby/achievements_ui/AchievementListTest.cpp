/*
 * Drives the achievement list from saved data or fresh progress to the final look of its rows,
 * advancing time by hand. A test may write a save first; Start then builds the manager, the panel,
 * the row template and the shared medal, and lets the opening frames pass. After that
 * CheckAndShowToast plays the pending unlocks one row after another, while opening the panel
 * directly plays none. The rows' widgets are compared with the state in the manager's list and
 * with the saved data, since all three have to agree once a queue ends. The medal state test at
 * the end needs no scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/ui/AchievementInfoHolder.h"
#include "lobby/achievements/ui/AchievementItem.h"
#include "lobby/achievements/ui/AchievementPanel.h"
#include "platform/json/Record.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/stats/StatsController.h"
#include "tests/lobby/achievements/AchievementFixture.h"

using namespace LOBBY;
using engine::GameObject;

namespace {

// Returns the new child, not the parent, so that a component can be added in the same expression.
// The order of calls matters: the tests look up some children by index.
GameObject* Child(const char* name, GameObject* parent) {
    GameObject* object = GameObject::Create(name);
    object->transform()->SetParent(parent->transform(), false);
    return object;
}

engine::Image* ImageChild(const char* name, GameObject* parent) {
    return Child(name, parent)->AddComponent<engine::Image>();
}

// The thresholds are the counts for bronze, silver and gold, in that order. Each achievement gets
// the same name, so the tests tell them apart by id or by row.
Achievement Steps(AllAchievementPropertyIDs id, std::vector<int> thresholds) {
    return korvel::test::Steps("Winner", id, std::move(thresholds));
}

// The boot scene's list in small: the manager with the panel, the row template and the shared flying medal.
class AchievementListTest : public korvel::test::AchievementFixture {
protected:
    // Has to run before Start, whose first frames bring the saved state into the list. A failed
    // write ends only this method, as ASSERT_TRUE returns from the function it stands in; the
    // calling test goes on with the failure recorded.
    void Save(const NewAchievementData& data) const {
        ASSERT_TRUE(
            engine::FileIO::WriteAllText(savePath, platform::json::WriteIndented(platform::json::ToTree(data))));
    }

    // Builds the scene and wires the manager before the first Step, so the component finds its
    // references set when it starts. The rows are in the holder when this returns, one for each
    // achievement and in the order given.
    void Start(std::vector<Achievement> achievements) {
        GameObject* root = GameObject::Create("Achievements");
        manager = root->AddComponent<AchievementManager>();
        manager->AllAchievements = std::move(achievements);
        manager->BrozeImage = "medal/bronze";
        manager->SilverMedalImage = "medal/silver";
        manager->goldImage = "medal/gold";
        manager->progressIconBronze = "fill/bronze";
        manager->progressIconSilver = "fill/silver";
        manager->progressIconGold = "fill/gold";
        manager->BG = "row/done";

        // The panel's object carries the canvas group before the panel component is added, and the
        // rows' holder sits inside its window.
        GameObject* popup = GameObject::Create("AchievementPanel");
        popup->AddComponent<engine::CanvasGroup>();
        panel = popup->AddComponent<AchievementPanel>();
        panel->window = Child("Window", popup)->transform();
        GameObject* content = Child("Content", panel->window->gameObject());
        manager->AchievementItemHolder = content->transform();

        // One medal object serves the whole list, so it is given to the manager and not to the row
        // template. Start leaves the row's animObj, BG and medalImage unset; the tests read them
        // later from the finished rows.
        GameObject* shared = Child("AnimObj", popup);
        ImageChild("Backdrop", shared);
        GameObject* flying = Child("Medal", shared);
        Child("Burst", flying)->AddComponent<engine::ParticleEmitter>();
        Child("Rays", flying);
        ImageChild("Picture", flying);
        manager->animObj = shared;
        // The point the medal flies to first. It stays at the origin, and the flight test compares
        // the medal's x with it.
        centre = Child("Centre", popup)->transform();
        centre->SetLocalPosition({0, 0, 0});

        GameObject* row = GameObject::Create("Row");
        auto* item = row->AddComponent<AchievementItem>();
        item->AchievementName = Child("Name", row)->AddComponent<engine::Text>();
        item->AchievementDescription = Child("Description", row)->AddComponent<engine::Text>();
        item->statText = Child("Stat", row)->AddComponent<engine::Text>();
        item->AchievementPercentageSlider = Child("Slider", row)->AddComponent<engine::Slider>();
        item->FillImage = ImageChild("Fill", row);
        item->BronzeMedal = ImageChild("Bronze", row);
        item->SilverMedal = ImageChild("Silver", row);
        item->GoldMedal = ImageChild("Gold", row);
        // Child 0 is the completed look and child 1 the bar; the tests find them by these indexes,
        // so keep the order.
        GameObject* info = Child("Info", row);
        Child("Completed", info);
        Child("Bar", info);
        item->infoBox = info;
        item->bg = row->AddComponent<engine::Image>();
        item->animPos = Child("Start", row)->transform();
        item->centreScreenPos = centre;
        item->targetOBjBronze = Child("SlotBronze", row)->transform();
        item->targetOBjSilver = Child("SlotSilver", row)->transform();
        item->targetOBjGold = Child("SlotGold", row)->transform();
        // Only the silver slot is moved aside; the bronze and gold slots keep their default
        // position.
        item->targetOBjSilver->SetLocalPosition({100, 0, 0});
        GameObject* glow = Child("Glow", row);
        // Created in medal order, so GetChild(0) is the bronze glow.
        for (const char* name : {"GlowBronze", "GlowSilver", "GlowGold"}) Child(name, glow);
        item->glowMedalIcon = glow;
        // The template itself is switched off, as it only serves as the pattern for the rows in
        // the holder.
        row->SetActive(false);
        manager->AchievementItem = row;
        Step();
        RunFor(0.3);  // the start's open and close of the list
    }

    // Finds a row by its place in the holder, which is the order passed to Start. Sorting the
    // manager's list later does not change it, so after a sort Row(i) and AllAchievements[i] may
    // belong to different achievements.
    AchievementItem* Row(int i) const {
        return manager->AchievementItemHolder->GetChild(i)->gameObject()->GetComponent<AchievementItem>();
    }
    // Asks the saved data and not the manager's list, so it shows whether a change was stored. The
    // id needs an entry there already, since at() does not add one.
    bool Pending(AllAchievementPropertyIDs id) const { return Saved().PlayerAchievement.at(id).isAnimationPending; }

    // All three are null until Start has run.
    AchievementManager* manager = nullptr;
    AchievementPanel* panel = nullptr;
    engine::Transform* centre = nullptr;
};

TEST_F(AchievementListTest, RowsShowTheirBarCountMedalsAndCompletedLook) {
    NewAchievementData data;
    // The fields are the count within the current step, the highest badge earned, and whether its
    // animation is still to be played.
    data.PlayerAchievement[AllAchievementPropertyIDs::WIN_GAME] = {5, BadgeProperty::Silver, false};
    data.PlayerAchievement[AllAchievementPropertyIDs::PLAY_GAME] = {0, BadgeProperty::Gold, false};
    Save(data);
    Start({Steps(AllAchievementPropertyIDs::WIN_GAME, {5, 10, 20}),
           Steps(AllAchievementPropertyIDs::PLAY_GAME, {5, 10, 20}),
           Steps(AllAchievementPropertyIDs::COMPLETE_GAME, {5, 10, 20})});
    // Stops the test here if rows are missing, because Row(i) below uses the child without a
    // check.
    ASSERT_EQ(manager->AchievementItemHolder->childCount(), 3);
    EXPECT_EQ(Row(0)->gameObject()->name(), "Winner");
    panel->ShowPanel(nullptr);  // the rows draw themselves again as the list opens
    Step();

    AchievementItem* silver = Row(0);
    EXPECT_EQ(silver->BronzeMedal->sprite, "medal/bronze");
    EXPECT_EQ(silver->SilverMedal->sprite, "medal/silver");
    EXPECT_EQ(silver->GoldMedal->sprite, "");
    // With silver earned the bar runs toward gold, so the last threshold counts: 5 / 20 = 0.25.
    // The fill takes the colour of the medal being worked for, not of the one already held.
    EXPECT_FLOAT_EQ(silver->AchievementPercentageSlider->value(), 0.25f);
    EXPECT_EQ(silver->statText->text(), "5/20");
    EXPECT_EQ(silver->FillImage->sprite, "fill/gold");
    EXPECT_TRUE(silver->infoBox->transform()->GetChild(1)->gameObject()->activeSelf());

    AchievementItem* gold = Row(1);
    EXPECT_TRUE(gold->infoBox->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(gold->infoBox->transform()->GetChild(1)->gameObject()->activeSelf());
    EXPECT_EQ(gold->bg->sprite, "row/done");
    EXPECT_EQ(gold->GoldMedal->sprite, "medal/gold");

    // This id has no entry in the save, so the row starts from nothing toward bronze. At zero
    // progress the fill is made transparent as well as the slider set to 0.
    AchievementItem* fresh = Row(2);
    EXPECT_FLOAT_EQ(fresh->FillImage->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(fresh->AchievementPercentageSlider->value(), 0.0f);
    EXPECT_EQ(fresh->statText->text(), "0/5");
}

TEST_F(AchievementListTest, AnEarnedBronzeFillsTheBarFliesTheMedalAndEndsTowardSilver) {
    Start({Steps(AllAchievementPropertyIDs::WIN_GAME, {2, 10, 20})});
    // Created before the progress is made, so that it is there when the unlock happens; its
    // achData must fill now and be empty again once the unlock has been shown.
    auto* scheduler = GameObject::Create("LN")->AddComponent<QZ::LocalNotificationController>();
    // The second call reaches the bronze threshold of 2, which leaves the unlock pending.
    for (int i = 0; i < 2; ++i) manager->IncreamentProperty(AllAchievementPropertyIDs::WIN_GAME);
    ASSERT_TRUE(Pending(AllAchievementPropertyIDs::WIN_GAME));
    EXPECT_FALSE(scheduler->achData.empty());

    manager->CheckAndShowToast(nullptr);
    EXPECT_TRUE(panel->IsShown());
    Step();
    AchievementItem* row = Row(0);
    EXPECT_TRUE(row->IsAnimating());
    // The text shows the finished step at once, but the bar is set back to 0 so that it can be
    // seen filling up.
    EXPECT_FLOAT_EQ(row->AchievementPercentageSlider->value(), 0.0f);
    EXPECT_EQ(row->statText->text(), "2/2");
    EXPECT_EQ(row->AchievementName->text(), "Winner");

    RunFor(1.0);  // the wait and the bar: the medal is on its way to the centre
    EXPECT_FLOAT_EQ(row->AchievementPercentageSlider->value(), 1.0f);
    EXPECT_TRUE(row->animObj->activeSelf());
    EXPECT_TRUE(row->BG->gameObject()->activeSelf());
    RunFor(0.5);
    // About 1.5 seconds in, the medal should be resting at the centre with the backdrop nearly
    // opaque; the tolerance of one unit allows for the last bit of movement.
    EXPECT_NEAR(row->animObj->transform()->position().x, centre->position().x, 1.0f);
    EXPECT_GT(row->BG->alpha(), 0.8f);
    EXPECT_EQ(row->medalImage->sprite, "medal/bronze");
    EXPECT_FALSE(manager->AllAchievements[0].CheckAnimationPending());  // cleared once the flight starts

    RunFor(2.0);
    EXPECT_FALSE(row->IsAnimating());
    EXPECT_FALSE(row->animObj->activeSelf());
    EXPECT_EQ(row->BronzeMedal->sprite, "medal/bronze");
    EXPECT_TRUE(row->glowMedalIcon->activeSelf());
    EXPECT_TRUE(row->glowMedalIcon->transform()->GetChild(0)->gameObject()->activeSelf());
    // The count starts again with each step: the 2 that earned bronze are used up, and the row now
    // shows 0 of the 10 needed for silver.
    EXPECT_FLOAT_EQ(row->AchievementPercentageSlider->value(), 0.0f);
    EXPECT_FLOAT_EQ(row->FillImage->alpha(), 0.0f);
    EXPECT_EQ(row->statText->text(), "0/10");
    EXPECT_EQ(row->FillImage->sprite, "fill/silver");
    EXPECT_EQ(manager->AllAchievements[0].currentState, AchievemetState::InProgress);
    EXPECT_FALSE(Pending(AllAchievementPropertyIDs::WIN_GAME));
    EXPECT_TRUE(scheduler->achData.empty());

    // Shown once: the next check has nothing to play.
    manager->CheckAndShowToast(nullptr);
    Step();
    EXPECT_FALSE(row->IsAnimating());
}

// A second check while the queue plays (the lobby loaded again at once) joins that queue: the row plays once and
// its medal grows to 2.2 times its own size, not to 2.2 times the size it had reached.
TEST_F(AchievementListTest, ASecondCheckWhileTheQueuePlaysStartsNoSecondQueue) {
    Start({Steps(AllAchievementPropertyIDs::WIN_GAME, {1, 10, 20})});
    manager->IncreamentProperty(AllAchievementPropertyIDs::WIN_GAME);
    AchievementItem* row = Row(0);
    // Taken before the first check, while the medal still has its own size. From a scale of 1 the
    // peak must be 2.2; growing again from that peak would give 4.84.
    const float scale = row->animObj->transform()->localScale().x;
    manager->CheckAndShowToast(nullptr);
    float widest = 0;
    int starts = 0;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        if (frame == 20) manager->CheckAndShowToast(nullptr);  // the bar is about to fill
        // The active flag is read on both sides of the Step, so a start is counted only in the
        // frame where the medal goes from hidden to visible.
        const bool flying = row->animObj->activeSelf();
        Step();
        if (!flying && row->animObj->activeSelf()) ++starts;
        widest = std::max(widest, row->animObj->transform()->localScale().x);
    }
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(widest, 2.2f * scale, 0.01f);
    EXPECT_FALSE(row->IsAnimating());
    EXPECT_FALSE(Pending(AllAchievementPropertyIDs::WIN_GAME));
    EXPECT_EQ(row->statText->text(), "0/10");
}

TEST_F(AchievementListTest, OpeningTheListDirectlyLeavesPendingUnlocksForTheNextCheck) {
    Start({Steps(AllAchievementPropertyIDs::WIN_GAME, {1, 10, 20})});
    manager->IncreamentProperty(AllAchievementPropertyIDs::WIN_GAME);
    AchievementItem* row = Row(0);
    // The text is compared with itself from before the opening, because an unlock that has not
    // been played must leave the row as it was.
    const std::string before = row->statText->text();
    panel->ShowPanel(nullptr);
    // Long enough for a flight to show: when a check starts the queue, the medal is already
    // visible after about one second.
    RunFor(3.0);
    EXPECT_FALSE(row->IsAnimating());
    EXPECT_EQ(row->statText->text(), before);
    EXPECT_FALSE(row->animObj->activeSelf());
    // Closing settles the rows of a running queue, as the next test shows. Here no queue was
    // started, so the unlock has to stay pending in the save.
    panel->HidePanel();
    RunFor(0.5);
    EXPECT_TRUE(Pending(AllAchievementPropertyIDs::WIN_GAME));

    manager->CheckAndShowToast(nullptr);
    RunFor(4.0);
    EXPECT_FALSE(Pending(AllAchievementPropertyIDs::WIN_GAME));
    EXPECT_EQ(row->BronzeMedal->sprite, "medal/bronze");
}

TEST_F(AchievementListTest, ClosingMidQueueLeavesEveryRowFinalAndSaved) {
    NewAchievementData data;
    data.PlayerAchievement[AllAchievementPropertyIDs::WIN_GAME] = {0, BadgeProperty::Bronze, true};
    data.PlayerAchievement[AllAchievementPropertyIDs::PLAY_GAME] = {3, BadgeProperty::Silver, true};
    data.PlayerAchievement[AllAchievementPropertyIDs::COMPLETE_GAME] = {0, BadgeProperty::Gold, true};
    Save(data);
    // The saved badges put the rows at three different ends: the first continues toward silver,
    // the second toward gold with 3 of 20, and the third has nothing left to earn.
    Start({Steps(AllAchievementPropertyIDs::WIN_GAME, {1, 10, 20}),
           Steps(AllAchievementPropertyIDs::PLAY_GAME, {1, 2, 20}),
           Steps(AllAchievementPropertyIDs::COMPLETE_GAME, {1, 2, 3})});
    int closed = 0;
    // The callback given to the check belongs to the closing of the panel, and the counter shows
    // that it runs exactly once.
    manager->CheckAndShowToast([&] { ++closed; });
    RunFor(1.2);  // the first row's medal is in flight
    ASSERT_TRUE(Row(0)->IsAnimating());

    panel->HidePanel();
    // No Step comes between the close and these checks, so HidePanel itself must settle the row in
    // flight as well as those still waiting. Unlocked is the state before the animation; each row
    // must have moved on to InProgress or Completed.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Row(i)->IsAnimating()) << i;
        EXPECT_NE(manager->AllAchievements[i].currentState, AchievemetState::Unlocked) << i;
        EXPECT_FALSE(manager->AllAchievements[i].CheckAnimationPending()) << i;
    }
    EXPECT_EQ(manager->AllAchievements[2].currentState, AchievemetState::Completed);
    EXPECT_EQ(Row(0)->BronzeMedal->sprite, "medal/bronze");
    EXPECT_FALSE(Row(0)->animObj->activeSelf());
    EXPECT_EQ(Row(1)->statText->text(), "3/20");
    EXPECT_TRUE(Row(2)->infoBox->transform()->GetChild(0)->gameObject()->activeSelf());
    for (auto id : {AllAchievementPropertyIDs::WIN_GAME, AllAchievementPropertyIDs::PLAY_GAME,
                    AllAchievementPropertyIDs::COMPLETE_GAME})
        EXPECT_FALSE(Pending(id));

    // Gives the panel time to finish closing; the callback count and the inactive panel object are
    // checked only after this.
    RunFor(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    std::size_t crosses = 0;
    // Compares only the start of each recorded row, so the fields after the prefix may differ.
    for (const auto& row : stats->GetRecordedRows())
        if (row.starts_with("button,1,cross,,achievement,,")) ++crosses;
    EXPECT_EQ(crosses, 2u);  // the start's close and this one
}

// A queued row anchored below the scroll limit is brought into view before it plays; scrolling is off meanwhile.
TEST_F(AchievementListTest, ARowFarDownIsScrolledIntoViewBeforeItPlays) {
    NewAchievementData data;
    data.PlayerAchievement[AllAchievementPropertyIDs::WIN_GAME] = {0, BadgeProperty::Bronze, true};
    data.PlayerAchievement[AllAchievementPropertyIDs::PLAY_GAME] = {0, BadgeProperty::Bronze, true};
    Save(data);
    Start({Steps(AllAchievementPropertyIDs::WIN_GAME, {1, 10, 20}),
           Steps(AllAchievementPropertyIDs::PLAY_GAME, {1, 10, 20})});
    // Start builds no scroll view, so this test adds one and hands it to the manager before the
    // check that uses it.
    GameObject* view = Child("View", panel->window->gameObject());
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = manager->AchievementItemHolder;
    scroll->viewport = view->transform();
    view->transform()->SetLocalPosition({0, 100, 0});
    manager->scrollRef = scroll;
    // The anchored and the local position get the same value, so the row lies at -1000 whichever
    // of them is read.
    Row(1)->transform()->SetAnchoredPosition({0, -1000});
    Row(1)->transform()->SetLocalPosition({0, -1000, 0});
    manager->AchievementItemHolder->SetSize(100, 2200);  // a list long enough to hold the row at -1000

    manager->CheckAndShowToast(nullptr);
    Step();
    EXPECT_FALSE(scroll->enabled());
    EXPECT_TRUE(Row(0)->IsAnimating());
    EXPECT_FLOAT_EQ(manager->AchievementItemHolder->localPosition().y, 0.0f) << "the first row is in view";
    // The first row has to finish before this one begins, hence the generous limit. Without this
    // row playing, the checks below would mean nothing, so the test stops if the time runs out.
    ASSERT_TRUE(RunUntil([&] { return Row(1)->IsAnimating(); }, 10));
    EXPECT_FLOAT_EQ(manager->AchievementItemHolder->localPosition().y, 900.0f);  // -(100 + -1000)
    ASSERT_TRUE(RunUntil([&] { return !Row(1)->IsAnimating(); }, 10));
    // One more frame lets the queue notice that its last row is done and switch scrolling back on.
    Step();
    EXPECT_TRUE(scroll->enabled());
}

// Most advanced first, the completed ones last in their earlier order; every row keeps its achievement.
TEST_F(AchievementListTest, SortingOrdersByProgressCompletedLastAndRowsKeepTheirAchievements) {
    NewAchievementData data;
    data.PlayerAchievement[AllAchievementPropertyIDs::WIN_GAME] = {0, BadgeProperty::Gold, false};          // 100
    data.PlayerAchievement[AllAchievementPropertyIDs::PLAY_GAME] = {1, BadgeProperty::None, false};         // 10
    data.PlayerAchievement[AllAchievementPropertyIDs::COMPLETE_GAME] = {0, BadgeProperty::Gold, false};     // 100
    data.PlayerAchievement[AllAchievementPropertyIDs::LUCKY_ROUND_PLAY] = {5, BadgeProperty::None, false};  // 50
    data.PlayerAchievement[AllAchievementPropertyIDs::LATE_NIGHT_PLAY] = {0, BadgeProperty::None, false};   // 0
    Save(data);
    const AllAchievementPropertyIDs ids[] = {AllAchievementPropertyIDs::WIN_GAME, AllAchievementPropertyIDs::PLAY_GAME,
                                             AllAchievementPropertyIDs::COMPLETE_GAME,
                                             AllAchievementPropertyIDs::LUCKY_ROUND_PLAY,
                                             AllAchievementPropertyIDs::LATE_NIGHT_PLAY};
    std::vector<Achievement> list;
    // Equal thresholds make the percentages easy to follow: whatever the badge, a count of 1 is 10
    // percent of the step and a count of 5 is 50.
    for (auto id : ids) list.push_back(Steps(id, {10, 10, 10}));
    Start(std::move(list));

    manager->SortAchievements();
    std::vector<AllAchievementPropertyIDs> order;
    // The first property's id identifies the achievement, since all five share one name.
    for (const auto& achievement : manager->AllAchievements) order.push_back(achievement.Properties[0].ID);
    EXPECT_EQ(order, (std::vector{AllAchievementPropertyIDs::LUCKY_ROUND_PLAY, AllAchievementPropertyIDs::PLAY_GAME,
                                  AllAchievementPropertyIDs::LATE_NIGHT_PLAY, AllAchievementPropertyIDs::WIN_GAME,
                                  AllAchievementPropertyIDs::COMPLETE_GAME}));
    // The sort moves the achievements within the list while the rows stay in place, so each row's
    // link has to follow its achievement. Row 0 began with WIN_GAME, now at index 3; a link still
    // tied to index 0 would give LUCKY_ROUND_PLAY.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Row(i)->GetAssociatedAchievement()->Properties[0].ID, ids[i]) << i;
}

// The medals up to the given badge are achieved, the next one is current and those after it are
// disabled.
TEST(AchievementInfoHolder, MedalsAreEarnedCurrentOrDisabled) {
    AchievementInfoHolder holder;
    holder.SetState(BadgeProperty::Bronze);
    EXPECT_EQ(holder.BronzeMedal.medalState, MedalState::Achieved);
    EXPECT_EQ(holder.SilverMedal.medalState, MedalState::Current);
    EXPECT_EQ(holder.GoldMedal.medalState, MedalState::Disabled);
    // The same holder is used again on purpose: going back to no badge must take bronze from
    // Achieved to Current and silver from Current to Disabled, so SetState may not keep anything
    // from the call before.
    holder.SetState(BadgeProperty::None);
    EXPECT_EQ(holder.BronzeMedal.medalState, MedalState::Current);
    EXPECT_EQ(holder.SilverMedal.medalState, MedalState::Disabled);
}

}  // namespace
