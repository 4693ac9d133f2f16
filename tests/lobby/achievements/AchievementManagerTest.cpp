#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/AchievementPanel.h"
#include "platform/json/Record.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using namespace LOBBY;

namespace {

Achievement Steps(const std::string& name, AllAchievementPropertyIDs id, std::vector<int> thresholds) {
    Achievement achievement;
    AchievementProperty property;
    property.ID = id;
    const BadgeProperty badges[] = {BadgeProperty::Bronze, BadgeProperty::Silver, BadgeProperty::Gold};
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        property.Badges.push_back({badges[i], thresholds[i], name, name + " description"});
    achievement.Properties.push_back(property);
    return achievement;
}

class AchievementManagerTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
        savePath = engine::Storage::persistentDataPath() + "/KV_Achievement3.txt";
    }
    void TearDown() override {
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
    }

    AchievementManager* StartManager(std::vector<Achievement> achievements) {
        auto* object = engine::GameObject::Create("Achievements");
        auto* manager = object->AddComponent<AchievementManager>();
        manager->AllAchievements = std::move(achievements);
        manager->OnAchievementNotification.Add([this](const AchievementCard& card) { cards.push_back(card); });
        Step();
        return manager;
    }
    NewAchievementData Saved() const {
        auto text = engine::FileIO::ReadAllText(savePath);
        if (!text) return {};
        auto parsed = platform::json::Decode<NewAchievementData>(*text);
        return parsed ? parsed.Value() : NewAchievementData{};
    }
    std::vector<std::string> Rows(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& row : stats->GetRecordedRows())
            if (row.starts_with(prefix)) out.push_back(row.substr(0, row.find(",17")));
        return out;
    }

    QZ::StatsController* stats = nullptr;
    std::string savePath;
    std::vector<AchievementCard> cards;
};

TEST_F(AchievementManagerTest, FirstRunWritesAllIdsAsEmptyProgress) {
    auto* manager = StartManager({Steps("Winner", AllAchievementPropertyIDs::WIN_GAME, {5, 10, 20})});
    EXPECT_TRUE(manager->IsAchievementManagerReady);
    EXPECT_EQ(AchievementManager::instance.get(), manager);
    const auto saved = Saved();
    ASSERT_EQ(saved.PlayerAchievement.size(), 22u);
    EXPECT_EQ(saved.PlayerAchievement.at(AllAchievementPropertyIDs::ALL_HAND_WIN).Value, 0);
    EXPECT_NE(engine::FileIO::ReadAllText(savePath)->find("\"WIN_GAME\""), std::string::npos);
}

TEST_F(AchievementManagerTest, ReachingTheThresholdAwardsTheBadgeShowsTheCardAndCounts) {
    auto* manager = StartManager({Steps("Winner", AllAchievementPropertyIDs::WIN_GAME, {10, 20, 30})});
    for (int i = 0; i < 9; ++i) manager->IncreamentProperty(AllAchievementPropertyIDs::WIN_GAME);
    cards.clear();
    manager->IncreamentProperty(AllAchievementPropertyIDs::WIN_GAME);

    ASSERT_EQ(cards.size(), 1u);
    EXPECT_TRUE(cards[0].unlocked);
    EXPECT_EQ(cards[0].badgeIcon, 1);
    EXPECT_EQ(cards[0].completionCount, 10);
    EXPECT_EQ(cards[0].totalCount, 10);
    EXPECT_EQ(Rows("achievements,0,task_complete"),
              std::vector<std::string>{"achievements,0,task_complete,WIN_GAME,10,Bronze,"});
    EXPECT_EQ(Rows("achievements,0,task_progression").back(), "achievements,0,task_progression,WIN_GAME,10/10,Bronze,");
    const auto entry = Saved().PlayerAchievement.at(AllAchievementPropertyIDs::WIN_GAME);
    EXPECT_EQ(entry.Value, 0);
    EXPECT_EQ(entry.savedBaddge, BadgeProperty::Bronze);
    EXPECT_TRUE(entry.isAnimationPending);
}

TEST_F(AchievementManagerTest, OneEventCanEarnSeveralBadgesAndFeedsTheReminder) {
    auto* scheduler = engine::GameObject::Create("LN")->AddComponent<QZ::LocalNotificationController>();
    auto* manager = StartManager({Steps("Lucky", AllAchievementPropertyIDs::LUCKY_ROUND_WIN, {1, 1, 5})});
    manager->NewAchData.PlayerAchievement[AllAchievementPropertyIDs::LUCKY_ROUND_WIN].Value = 1;
    manager->IncreamentProperty(AllAchievementPropertyIDs::LUCKY_ROUND_WIN);
    const auto entry = Saved().PlayerAchievement.at(AllAchievementPropertyIDs::LUCKY_ROUND_WIN);
    EXPECT_EQ(entry.savedBaddge, BadgeProperty::Silver);
    EXPECT_EQ(entry.Value, 0);
    const int lucky = static_cast<int>(AllAchievementPropertyIDs::LUCKY_ROUND_WIN);
    ASSERT_EQ(scheduler->achData.count(lucky), 1u);
    EXPECT_EQ(scheduler->achData.at(lucky).achievementName, "Lucky");
}

TEST_F(AchievementManagerTest, EventWithoutAnAchievementIsCountedAndSavedQuietly) {
    auto* manager = StartManager({Steps("Winner", AllAchievementPropertyIDs::WIN_GAME, {5})});
    manager->IncreamentProperty(AllAchievementPropertyIDs::ALL_HAND_WIN);
    EXPECT_TRUE(cards.empty());
    EXPECT_TRUE(Rows("achievements").empty());
    EXPECT_EQ(Saved().PlayerAchievement.at(AllAchievementPropertyIDs::ALL_HAND_WIN).Value, 1);
}

TEST_F(AchievementManagerTest, CompletedAchievementTakesNoMoreCards) {
    auto* manager = StartManager({Steps("Quick", AllAchievementPropertyIDs::PLAY_GAME, {1})});
    manager->IncreamentProperty(AllAchievementPropertyIDs::PLAY_GAME);
    ASSERT_TRUE(manager->AllAchievements[0].IsUnlocked);
    cards.clear();
    manager->IncreamentProperty(AllAchievementPropertyIDs::PLAY_GAME);
    EXPECT_TRUE(cards.empty());
    EXPECT_EQ(Saved().PlayerAchievement.at(AllAchievementPropertyIDs::PLAY_GAME).Value, 0);
}

TEST_F(AchievementManagerTest, OlderFileIsMigratedCappedAndItsBadgesDoNotAnimate) {
    ASSERT_TRUE(engine::FileIO::WriteAllText(engine::Storage::persistentDataPath() + "/KV_Achievement2_sessionData.sav",
                                             R"({"AllProperties":{"WIN_GAME":12}})"));
    auto* manager = StartManager({Steps("Winner", AllAchievementPropertyIDs::WIN_GAME, {5, 10, 20})});
    const auto& entry = manager->NewAchData.PlayerAchievement.at(AllAchievementPropertyIDs::WIN_GAME);
    EXPECT_EQ(entry.savedBaddge, BadgeProperty::Bronze);
    EXPECT_EQ(entry.Value, 0);
    EXPECT_FALSE(entry.isAnimationPending);
    EXPECT_EQ(manager->NewAchData.PlayerAchievement.size(), 22u);
}

TEST_F(AchievementManagerTest, DamagedSaveFileStartsEmptyAndIsReplaced) {
    ASSERT_TRUE(engine::FileIO::WriteAllText(savePath, "not json"));
    auto* manager = StartManager({});
    EXPECT_EQ(manager->NewAchData.PlayerAchievement.size(), 22u);
    EXPECT_EQ(Saved().PlayerAchievement.size(), 22u);
}

TEST_F(AchievementManagerTest, ToastRunsTheCallbackWithoutPendingUnlocksElseOpensThePanel) {
    auto* panel = engine::GameObject::Create("Panel")->AddComponent<AchievementPanel>();
    auto* manager = StartManager({Steps("Quick", AllAchievementPropertyIDs::PLAY_GAME, {1, 2})});
    int calls = 0;
    manager->CheckAndShowToast([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(panel->IsShown());

    manager->IncreamentProperty(AllAchievementPropertyIDs::PLAY_GAME);
    manager->CheckAndShowToast([&] { ++calls; });
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Rows("popup,0,achievement,auto").size(), 1u);
    RunFor(0.1);
    EXPECT_FALSE(Saved().PlayerAchievement.at(AllAchievementPropertyIDs::PLAY_GAME).isAnimationPending);
    panel->HidePanel();
    EXPECT_EQ(calls, 2);

    manager->canShowPopup = true;
    manager->CheckAndShowToast(nullptr);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_FALSE(manager->canShowPopup);
}

TEST(AchievementProperty, BadgeArithmeticConsumesThresholdsPerStep) {
    AchievementProperty property = Steps("x", AllAchievementPropertyIDs::WIN_GAME, {5, 10, 20}).Properties[0];
    property.Initialise();
    EXPECT_FALSE(property.HasBeenUnlocked(4));
    EXPECT_EQ(property.CurrentBadge, BadgeProperty::None);
    EXPECT_TRUE(property.HasBeenUnlocked(17));
    EXPECT_EQ(property.CurrentBadge, BadgeProperty::Silver);
    EXPECT_EQ(property.NextBadge, BadgeProperty::Gold);
    EXPECT_EQ(property.tempPlayerAchievementStat, 2);
    EXPECT_EQ(property.GetUnlockValue(), 20);
}

}  // namespace
