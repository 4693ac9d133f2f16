/*
 * Runs the achievement manager from save files and game events to badges, cards, stats rows and
 * the file written back. StartManager adds the component with its list and a card listener, then
 * steps one frame, in which the record is loaded and checked, so a test has to write its files
 * beforehand. An event then raises an id's value, spends it on badge thresholds and saves, and
 * Saved reads the result from disk. The arithmetic tests skip the events: they put entries into
 * the manager's NewAchData and call the achievement objects directly. The manager is reached
 * through a static instance, so a test that starts several destroys each before the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/IAchievementList.h"
#include "platform/json/Record.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/stats/StatsController.h"
#include "tests/lobby/achievements/AchievementFixture.h"
#include "tests/lobby/achievements/BinaryAchievementFile.h"
#include "tests/support/EngineFixture.h"

using namespace LOBBY;

namespace {

using korvel::test::Steps;

// Adds the manager to the shared fixture and collects the cards it raises.
class AchievementManagerTest : public korvel::test::AchievementFixture {
protected:
    // The list and the listener are set between AddComponent and Step, so the first frame already
    // works with them and cards raised at the start are collected too.
    AchievementManager* StartManager(std::vector<Achievement> achievements) {
        auto* object = engine::GameObject::Create("Achievements");
        auto* manager = object->AddComponent<AchievementManager>();
        manager->AllAchievements = std::move(achievements);
        manager->OnAchievementNotification.Add([this](const AchievementCard& card) { cards.push_back(card); });
        Step();
        return manager;
    }
    // Cuts each row at the first ",17", so only the fields before it are compared. A row without
    // it is kept whole, because substr then gets npos. Values expected in these rows must
    // therefore not begin with 17.
    std::vector<std::string> Rows(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& row : stats->GetRecordedRows())
            if (row.starts_with(prefix)) out.push_back(row.substr(0, row.find(",17")));
        return out;
    }

    // In the order raised. Tests clear it before the event whose cards they want to count.
    std::vector<AchievementCard> cards;
};

TEST_F(AchievementManagerTest, FirstRunWritesAllIdsAsEmptyProgress) {
    auto* manager = StartManager({Steps("Winner", AllAchievementPropertyIDs::WIN_GAME, {5, 10, 20})});
    EXPECT_TRUE(manager->IsAchievementManagerReady);
    EXPECT_EQ(AchievementManager::instance.get(), manager);
    const auto saved = Saved();
    // The list names one achievement, yet 22 entries are saved: the record covers the ids
    // themselves and not just those in use.
    ASSERT_EQ(saved.PlayerAchievement.size(), 22u);
    EXPECT_EQ(saved.PlayerAchievement.at(AllAchievementPropertyIDs::ALL_HAND_WIN).Value, 0);
    // Ids are stored by name, so the name of an id is part of the file format.
    EXPECT_NE(engine::FileIO::ReadAllText(savePath)->find("\"WIN_GAME\""), std::string::npos);
}

TEST_F(AchievementManagerTest, ReachingTheThresholdAwardsTheBadgeShowsTheCardAndCounts) {
    auto* manager = StartManager({Steps("Winner", AllAchievementPropertyIDs::WIN_GAME, {10, 20, 30})});
    // Nine events stop one short of the threshold of 10. The cards they raise are dropped, so the
    // single card counted below belongs to the tenth.
    for (int i = 0; i < 9; ++i) manager->IncreamentProperty(AllAchievementPropertyIDs::WIN_GAME);
    cards.clear();
    manager->IncreamentProperty(AllAchievementPropertyIDs::WIN_GAME);

    ASSERT_EQ(cards.size(), 1u);
    EXPECT_TRUE(cards[0].unlocked);
    EXPECT_EQ(cards[0].badgeIcon, 1);
    // The card and the progression row show 10 of 10, the count before it is spent, while the
    // saved value below is 10 - 10 = 0.
    EXPECT_EQ(cards[0].completionCount, 10);
    EXPECT_EQ(cards[0].totalCount, 10);
    EXPECT_EQ(Rows("achievements,0,task_complete"),
              std::vector<std::string>{"achievements,0,task_complete,WIN_GAME,10,Bronze,"});
    EXPECT_EQ(Rows("achievements,0,task_progression").back(), "achievements,0,task_progression,WIN_GAME,10/10,Bronze,");
    const auto entry = Saved().PlayerAchievement.at(AllAchievementPropertyIDs::WIN_GAME);
    EXPECT_EQ(entry.Value, 0);
    EXPECT_EQ(entry.savedBaddge, BadgeProperty::Bronze);
    // No list is installed to play the animation, so the badge stays marked for later.
    EXPECT_TRUE(entry.isAnimationPending);
}

TEST_F(AchievementManagerTest, OneEventCanEarnSeveralBadgesAndFeedsTheReminder) {
    auto* scheduler = engine::GameObject::Create("LN")->AddComponent<QZ::LocalNotificationController>();
    auto* manager = StartManager({Steps("Lucky", AllAchievementPropertyIDs::LUCKY_ROUND_WIN, {1, 1, 5})});
    // Set directly, which runs no badge check. The event makes it 2: bronze takes 1, silver takes
    // 1, and the 0 left does not reach gold at 5.
    manager->NewAchData.PlayerAchievement[AllAchievementPropertyIDs::LUCKY_ROUND_WIN].Value = 1;
    manager->IncreamentProperty(AllAchievementPropertyIDs::LUCKY_ROUND_WIN);
    const auto entry = Saved().PlayerAchievement.at(AllAchievementPropertyIDs::LUCKY_ROUND_WIN);
    EXPECT_EQ(entry.savedBaddge, BadgeProperty::Silver);
    EXPECT_EQ(entry.Value, 0);
    const int lucky = static_cast<int>(AllAchievementPropertyIDs::LUCKY_ROUND_WIN);
    // The reminder data is keyed by the id's number and holds one entry, although two badges were
    // earned.
    ASSERT_EQ(scheduler->achData.count(lucky), 1u);
    EXPECT_EQ(scheduler->achData.at(lucky).achievementName, "Lucky");
}

TEST_F(AchievementManagerTest, EventWithoutAnAchievementIsCountedAndSavedQuietly) {
    auto* manager = StartManager({Steps("Winner", AllAchievementPropertyIDs::WIN_GAME, {5})});
    // The list has no achievement for this id. The count still goes to the file, so it is there
    // should one be added, but no card or stats row appears.
    manager->IncreamentProperty(AllAchievementPropertyIDs::ALL_HAND_WIN);
    EXPECT_TRUE(cards.empty());
    EXPECT_TRUE(Rows("achievements").empty());
    EXPECT_EQ(Saved().PlayerAchievement.at(AllAchievementPropertyIDs::ALL_HAND_WIN).Value, 1);
}

TEST_F(AchievementManagerTest, CompletedAchievementTakesNoMoreCards) {
    auto* manager = StartManager({Steps("Quick", AllAchievementPropertyIDs::PLAY_GAME, {1})});
    manager->IncreamentProperty(AllAchievementPropertyIDs::PLAY_GAME);
    // The only step needs 1, so the first event already completes the achievement.
    ASSERT_TRUE(manager->AllAchievements[0].IsUnlocked);
    cards.clear();
    manager->IncreamentProperty(AllAchievementPropertyIDs::PLAY_GAME);
    EXPECT_TRUE(cards.empty());
    // The first event's 1 was spent on the badge and the second is not counted, or the value would
    // be 1.
    EXPECT_EQ(Saved().PlayerAchievement.at(AllAchievementPropertyIDs::PLAY_GAME).Value, 0);
}

TEST_F(AchievementManagerTest, OlderFileIsMigratedCappedAndItsBadgesDoNotAnimate) {
    // The older JSON form holds a bare number for each id, with no badge.
    ASSERT_TRUE(engine::FileIO::WriteAllText(engine::Storage::persistentDataPath() + "/KV_Achievement2_sessionData.sav",
                                             R"({"AllProperties":{"WIN_GAME":12}})"));
    auto* manager = StartManager({Steps("Winner", AllAchievementPropertyIDs::WIN_GAME, {5, 10, 20})});
    const auto& entry = manager->NewAchData.PlayerAchievement.at(AllAchievementPropertyIDs::WIN_GAME);
    EXPECT_EQ(entry.savedBaddge, BadgeProperty::Bronze);
    // 12 is capped at the first threshold, 5, and bronze takes all of it. Without the cap 7 would
    // be left over.
    EXPECT_EQ(entry.Value, 0);
    EXPECT_FALSE(entry.isAnimationPending);
    EXPECT_EQ(manager->NewAchData.PlayerAchievement.size(), 22u);
}

TEST_F(AchievementManagerTest, DamagedSaveFileIsMovedAsideAndTheRecordStartsEmpty) {
    // Text that does not parse and a file with nothing in it have to be treated alike.
    for (const char* damaged : {"not json", ""}) {
        ASSERT_TRUE(engine::FileIO::WriteAllText(savePath, damaged));
        auto* manager = StartManager({});
        EXPECT_EQ(manager->NewAchData.PlayerAchievement.size(), 22u);
        // A full new record is already on disk after the start, so the damaged text has to be
        // moved away before that save.
        EXPECT_EQ(Saved().PlayerAchievement.size(), 22u);
        // The Step after Destroy lets the removal finish before the next round starts another
        // manager.
        engine::Object::Destroy(manager->gameObject());
        Step();
    }
    // Each damaged file is kept beside, the first under its plain name.
    EXPECT_EQ(engine::FileIO::ReadAllText(savePath + ".damaged"), "not json");
    // The empty file counts as damaged and is kept as well. A missing file would give no value,
    // which does not equal "".
    EXPECT_EQ(engine::FileIO::ReadAllText(savePath + ".damaged1"), "");
    const auto lines = platform::vendors::CrashReporterStandIn::Shared().lines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "Trying to load achievements from $newdatalocation but did not work out"),
        lines.end());
}

// Five damaged copies are kept; past that the newest replaces the last, so none is lost to the next save.
TEST_F(AchievementManagerTest, PastFiveDamagedCopiesTheNewestReplacesTheLast) {
    // Files 0 to 3 take .damaged to .damaged3. File 4 takes .damaged4, which 5 and then 6 replace,
    // so the four oldest copies are never touched.
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(engine::FileIO::WriteAllText(savePath, "damaged " + std::to_string(i)));
        auto* manager = StartManager({});
        engine::Object::Destroy(manager->gameObject());
        Step();
    }
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(engine::FileIO::ReadAllText(savePath + ".damaged" + (n ? std::to_string(n) : "")),
                  "damaged " + std::to_string(n));
    EXPECT_EQ(engine::FileIO::ReadAllText(savePath + ".damaged4"), "damaged 6");
}

TEST_F(AchievementManagerTest, OldestBinaryFileIsMigratedCapped) {
    const std::string folder = engine::Storage::persistentDataPath();
    // The pairs are id number and value: 0 is WIN_GAME with 12 and 1 is PLAY_GAME with 2, as the
    // checks below show.
    ASSERT_TRUE(engine::FileIO::WriteAllBytes(folder + "/KV_Achievement_sessionData.sav",
                                              korvel::test::BinaryAchievementFile::Make({{0, 12}, {1, 2}})));
    auto* manager = StartManager({Steps("Winner", AllAchievementPropertyIDs::WIN_GAME, {5, 10, 20})});
    const auto saved = Saved().PlayerAchievement;
    ASSERT_EQ(saved.size(), 22u);
    // No listed achievement uses this id, so there is no threshold to cap it at and the 2 is
    // carried over unchanged.
    EXPECT_EQ(saved.at(AllAchievementPropertyIDs::PLAY_GAME).Value, 2);
    // 12 is capped at 5, which earns bronze at start without an animation.
    EXPECT_EQ(manager->NewAchData.PlayerAchievement.at(AllAchievementPropertyIDs::WIN_GAME).savedBaddge,
              BadgeProperty::Bronze);
    EXPECT_FALSE(manager->NewAchData.PlayerAchievement.at(AllAchievementPropertyIDs::WIN_GAME).isAnimationPending);
    // Migration reads the old file and leaves it in place.
    EXPECT_TRUE(engine::FileIO::Exists(folder + "/KV_Achievement_sessionData.sav"));
}

TEST_F(AchievementManagerTest, OlderFilesThatMigrateNothingOrDoNotReadStartEmpty) {
    const std::string folder = engine::Storage::persistentDataPath();
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::uint8_t> bytes;
        bool read;
    };
    const auto text = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    // The last field is what loading returns. An empty map was still read, so it gives true; a
    // type name the reader does not support gives false. The resulting record is the same in all
    // three.
    const std::vector<Case> cases = {
        {"empty JSON map", "/KV_Achievement2_sessionData.sav", text(R"({"AllProperties":{}})"), true},
        {"empty binary map", "/KV_Achievement_sessionData.sav", korvel::test::BinaryAchievementFile::Make({}), true},
        {"unsupported type name", "/KV_Achievement_sessionData.sav",
         korvel::test::BinaryAchievementFile::Make({{0, 3}}, "System.Collections.Hashtable"), false},
    };
    for (const auto& c : cases) {
        // A current save left from the round before would be loaded in place of the older file
        // under test.
        ASSERT_TRUE(engine::FileIO::Delete(savePath));
        ASSERT_TRUE(engine::FileIO::WriteAllBytes(folder + c.file, c.bytes));
        // Built without StartManager and its frame, so the paths are set by hand and the return
        // value of LoadAchievementData can be checked directly.
        auto* manager = engine::GameObject::Create("Achievements")->AddComponent<AchievementManager>();
        manager->newDataLocation = savePath;
        manager->PrimaryDataLocation = folder + "/KV_Achievement2_sessionData.sav";
        manager->DataLocation = folder + "/KV_Achievement_sessionData.sav";
        EXPECT_EQ(manager->LoadAchievementData(), c.read) << c.what;
        // An older file was found, so this is no first launch, even where the file could not be
        // read.
        EXPECT_FALSE(manager->firstTimeLaunch) << c.what;
        EXPECT_EQ(manager->NewAchData.PlayerAchievement.size(), 22u) << c.what;
        for (const auto& [id, entry] : manager->NewAchData.PlayerAchievement) EXPECT_EQ(entry.Value, 0) << c.what;
        // The older file must still exist after loading, also when unreadable. The test itself
        // then deletes it, so that the next row finds only its own.
        EXPECT_TRUE(engine::FileIO::Exists(folder + c.file)) << c.what;
        ASSERT_TRUE(engine::FileIO::Delete(folder + c.file));
        engine::Object::Destroy(manager->gameObject());
        Step();
    }
}

TEST_F(AchievementManagerTest, CurrentFileMissingIdsGetsThemOnTheNextSave) {
    // WIN_GAME alone, with savedBaddge 1 for bronze and 3 counted toward silver at 10.
    ASSERT_TRUE(engine::FileIO::WriteAllText(
        savePath, R"({"PlayerAchievement":{"WIN_GAME":{"isAnimationPending":true,"savedBaddge":1,"Value":3}}})"));
    auto* manager = StartManager({Steps("Winner", AllAchievementPropertyIDs::WIN_GAME, {5, 10, 20})});
    const auto saved = Saved().PlayerAchievement;
    // The start alone fills in the 21 absent ids and saves them, with no event needed.
    ASSERT_EQ(saved.size(), 22u);
    EXPECT_EQ(saved.at(AllAchievementPropertyIDs::WIN_GAME).Value, 3);
    EXPECT_EQ(saved.at(AllAchievementPropertyIDs::WIN_GAME).savedBaddge, BadgeProperty::Bronze);
    // A pending animation in the current form survives a restart, whereas badges earned by
    // migration are not marked.
    EXPECT_TRUE(manager->AllAchievements[0].CheckAnimationPending());
}

// The list as the manager sees it: notes what it is asked; closing ends the unlocks and runs the continuation.
class ListDouble final : public IAchievementList {
public:
    // Registers itself for the manager to find. The destructor takes it out again, so the manager
    // cannot call a list that is gone.
    ListDouble() { Install(this); }
    ~ListDouble() override { Uninstall(this); }
    // Holds the callback back; it runs when the panel is hidden.
    void ShowPanel(std::function<void()> callBack) override {
        shown = true;
        continuation = std::move(callBack);
    }
    void HidePanel() override {
        // Goes through the static instance, so a manager must be alive when the panel is hidden.
        AchievementManager::instance->ClearUnlockObj();
        shown = false;
        // The member is emptied before the call. A second HidePanel therefore cannot run the
        // callback twice, and a callback that opens the panel again can store a new one without
        // losing it. shown is cleared first for the same reason.
        if (auto next = std::exchange(continuation, nullptr)) next();
    }
    void PlayConeExplotion() override { ++confetti; }

    bool shown = false;
    int confetti = 0;
    std::function<void()> continuation;
};

TEST_F(AchievementManagerTest, ToastRunsTheCallbackWithoutPendingUnlocksElseOpensThePanel) {
    ListDouble panel;
    auto* manager = StartManager({Steps("Quick", AllAchievementPropertyIDs::PLAY_GAME, {1, 2})});
    panel.shown = false;  // the start opens and closes it once
    int calls = 0;
    // Nothing is unlocked, so the callback runs at once and no panel opens.
    manager->CheckAndShowToast([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(panel.shown);
    EXPECT_EQ(panel.confetti, 0);

    manager->IncreamentProperty(AllAchievementPropertyIDs::PLAY_GAME);
    // Now bronze is waiting. The panel opens with confetti and keeps the callback, so calls stays
    // at 1 until HidePanel.
    manager->CheckAndShowToast([&] { ++calls; });
    EXPECT_TRUE(panel.shown);
    EXPECT_EQ(panel.confetti, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Rows("popup,0,achievement,auto").size(), 1u);
    panel.HidePanel();
    EXPECT_EQ(calls, 2);

    // Without a row to play it, the unlock stays pending; once it is shown, the flag opens the panel alone.
    EXPECT_TRUE(manager->AllAchievements[0].CheckAnimationPending());
    // Marks the unlock as shown, which leaves canShowPopup as the only reason to open the panel.
    manager->AllAchievements[0].SetIsAnimationPending();
    manager->canShowPopup = true;
    manager->CheckAndShowToast(nullptr);
    EXPECT_TRUE(panel.shown);
    // The flag is used up by one opening. Confetti stays at 1, since no new unlock is behind it.
    EXPECT_FALSE(manager->canShowPopup);
    EXPECT_EQ(panel.confetti, 1);
}

TEST(AchievementProperty, BadgeArithmeticConsumesThresholdsPerStep) {
    AchievementProperty property = Steps("x", AllAchievementPropertyIDs::WIN_GAME, {5, 10, 20}).Properties[0];
    property.Initialise();
    // 4 is below bronze at 5, so nothing is earned.
    EXPECT_FALSE(property.HasBeenUnlocked(4));
    EXPECT_EQ(property.CurrentBadge, BadgeProperty::None);
    // The argument is the full value and is not added to the earlier 4: 17 - 5 = 12 earns bronze,
    // 12 - 10 = 2 earns silver, and 2 is left toward gold at 20.
    EXPECT_TRUE(property.HasBeenUnlocked(17));
    EXPECT_EQ(property.CurrentBadge, BadgeProperty::Silver);
    EXPECT_EQ(property.NextBadge, BadgeProperty::Gold);
    EXPECT_EQ(property.tempPlayerAchievementStat, 2);
    // The threshold of the next badge, gold, and not that of the badge just earned.
    EXPECT_EQ(property.GetUnlockValue(), 20);
}

}  // namespace

namespace {

TEST_F(AchievementManagerTest, BadgeArithmeticTable) {
    // Steps bronze 5, silver 10, gold 20 per step; (saved badge, saved value) -> the saved entry after the check.
    struct Case {
        BadgeProperty badge;
        int value;
        bool earned;
        BadgeProperty after;
        int remainder;
        float percent;
    };
    // Worked rows: 40 - 5 - 10 - 20 leaves 5 with gold. From bronze, 31 - 10 - 20 leaves 1. The
    // percentage is the rest over the next threshold, so 4 of 5 gives 80 and 2 of 20 gives 10.
    // With gold it is 100 whatever is left, and a saved gold with 7 keeps its 7.
    const Case cases[] = {
        {BadgeProperty::None, 4, false, BadgeProperty::None, 4, 80},
        {BadgeProperty::None, 5, true, BadgeProperty::Bronze, 0, 0},
        {BadgeProperty::None, 17, true, BadgeProperty::Silver, 2, 10},
        {BadgeProperty::None, 40, true, BadgeProperty::Gold, 5, 100},
        {BadgeProperty::Silver, 2, false, BadgeProperty::Silver, 2, 10},
        {BadgeProperty::Bronze, 31, true, BadgeProperty::Gold, 1, 100},
        {BadgeProperty::Gold, 7, false, BadgeProperty::Gold, 7, 100},
    };
    // The list is empty because the rows build their own achievements; the manager is needed for
    // its NewAchData.
    auto* manager = StartManager({});
    for (const auto& c : cases) {
        // Value, badge, pending flag. The entry has to be in place before the achievement is
        // initialised and checked against it.
        manager->NewAchData.PlayerAchievement[AllAchievementPropertyIDs::WIN_GAME] = {c.value, c.badge, false};
        Achievement achievement = Steps("Winner", AllAchievementPropertyIDs::WIN_GAME, {5, 10, 20});
        achievement.Initialise();
        achievement.CheckAchievementCompleted();
        // The call does the work as well as giving the answer: it moves the badge on and writes
        // the rest to the entry, so it must come before the checks below. For a saved gold,
        // IsUnlocked is already set and the call is skipped.
        EXPECT_EQ(!achievement.IsUnlocked && achievement.HasBeenUnlocked(), c.earned) << c.value;
        const auto& entry = manager->NewAchData.PlayerAchievement.at(AllAchievementPropertyIDs::WIN_GAME);
        EXPECT_EQ(entry.savedBaddge, c.after) << c.value;
        EXPECT_EQ(entry.Value, c.remainder) << c.value;
        EXPECT_EQ(entry.isAnimationPending, c.earned) << c.value;
        EXPECT_FLOAT_EQ(achievement.CalculatePercentage(), c.percent) << c.value;
    }
}

TEST_F(AchievementManagerTest, PropertiesWithoutBadgesUnlistedBadgesAndRepeatedCompletion) {
    auto* manager = StartManager({});
    AchievementProperty plain;
    plain.ID = AllAchievementPropertyIDs::PLAY_GAME;
    // Used when a property has no badges: the value is then compared with this one number.
    plain.UnlockValue = 3;
    Achievement noBadges;
    noBadges.Properties.push_back(plain);
    manager->NewAchData.PlayerAchievement[AllAchievementPropertyIDs::PLAY_GAME] = {2, BadgeProperty::None, false};
    noBadges.Initialise();
    EXPECT_FALSE(noBadges.HasBeenUnlocked());
    // There is no next badge, so the answer is -1, and the percentage is 0 although 2 of 3 are
    // counted.
    EXPECT_EQ(noBadges.Properties[0].GetUnlockValue(), -1);
    EXPECT_FLOAT_EQ(noBadges.CalculatePercentage(), 0);
    manager->NewAchData.PlayerAchievement[AllAchievementPropertyIDs::PLAY_GAME].Value = 3;
    EXPECT_TRUE(noBadges.HasBeenUnlocked());
    EXPECT_TRUE(noBadges.IsUnlocked);

    AchievementProperty stepped = Steps("Step", AllAchievementPropertyIDs::WIN_GAME, {5, 10}).Properties[0];
    stepped.Initialise();
    // Gold is not among the two steps, so both strings must come back as they went in.
    std::string name = "kept", desc = "kept too";
    stepped.GetNameAndDesc(BadgeProperty::Gold, name, desc);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(desc, "kept too");

    // Silver is the last of the two steps, so the achievement counts as finished from the start.
    manager->NewAchData.PlayerAchievement[AllAchievementPropertyIDs::WIN_GAME] = {0, BadgeProperty::Silver, false};
    Achievement done = Steps("Done", AllAchievementPropertyIDs::WIN_GAME, {5, 10});
    done.Initialise();
    // With no badge left to earn, the last threshold is given.
    EXPECT_EQ(done.Properties[0].GetUnlockValue(), 10);
    done.CheckAchievementCompleted();
    done.CheckAchievementCompleted();
    EXPECT_TRUE(done.IsUnlocked);
    // The completion row is written on each call, also when the achievement was already unlocked,
    // hence two.
    EXPECT_EQ(Rows("achievements,0,achievement_complete,WIN_GAME").size(), 2u);
}

}  // namespace

namespace {

// The hooks that no game code calls: the compact save, the oldest file's removal, the test event and card.
TEST_F(AchievementManagerTest, HooksSaveCompactlyRemoveTheOldestFileAndRaiseTestEvents) {
    const std::string oldest = engine::Storage::persistentDataPath() + "/KV_Achievement_sessionData.sav";
    ASSERT_TRUE(engine::FileIO::WriteAllBytes(oldest, korvel::test::BinaryAchievementFile::Make({{0, 1}})));
    auto* manager = StartManager({Steps("Mini", AllAchievementPropertyIDs::MINI_ROUND_WIN, {2, 10, 20})});
    std::vector<std::string> lines;
    // Set after the start, so lines from loading are not collected. The sink refers to the local
    // list and has to be taken out again before the test ends.
    engine::Debug::SetSink([&](engine::Debug::Level, const std::string& line) { lines.push_back(line); });

    manager->DeleteSaveFile();  // despite its name, one event
    // The event counts 1 of 2, too little for bronze, and still raises a progress card.
    EXPECT_EQ(Saved().PlayerAchievement.at(AllAchievementPropertyIDs::MINI_ROUND_WIN).Value, 1);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].id, AllAchievementPropertyIDs::MINI_ROUND_WIN);

    manager->SaveAchievementData();
    const std::string text = engine::FileIO::ReadAllText(savePath).value_or("");
    // A missing file would read as "" and pass here; the size check on the next line rules that
    // out.
    EXPECT_EQ(text.find('\n'), std::string::npos) << "compact";
    EXPECT_EQ(Saved().PlayerAchievement.size(), 22u);
    EXPECT_EQ(Saved().PlayerAchievement.at(AllAchievementPropertyIDs::MINI_ROUND_WIN).Value, 1);

    manager->RemoveSavedAchievementData();
    EXPECT_FALSE(engine::FileIO::Exists(oldest));
    manager->RemoveSavedAchievementData();  // nothing left to delete

    // Raises a card with fixed contents, independent of the record, so the values below do not
    // follow from the counts above.
    manager->SetGameNotif();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[1].badgeIcon, 3);
    EXPECT_EQ(cards[1].description, "test description");
    EXPECT_EQ(cards[1].completionCount, 3);
    EXPECT_EQ(cards[1].totalCount, 30);
    EXPECT_EQ(cards[1].id, AllAchievementPropertyIDs::PLAY_GAME);
    EXPECT_TRUE(cards[1].unlocked);

    std::function<void()> click;
    // Keeps the action the notification carries, so the test can run it as a click would.
    manager->OnWatchAdsNotification.Add(
        [&](const std::string&, const std::function<void()>& action) { click = action; });
    manager->SetAdsNotif();
    ASSERT_TRUE(click);
    click();
    // Taken out before the collected lines are searched, so none is added meanwhile and the sink
    // does not outlive the list it writes to.
    engine::Debug::SetSink(nullptr);
    // Searches for part of a line, so any text around the message does not matter.
    const auto has = [&](const std::string& line) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(line) != std::string::npos; });
    };
    EXPECT_TRUE(has("ach Achievement Data Saved"));
    EXPECT_TRUE(has("Trying to delete saved Achievement Data"));
    // One line for two calls: the second removal found no file and must not report a deletion.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("Achievement Data Deleted") != std::string::npos; }),
        1);
    EXPECT_TRUE(has("Watch ads clicked"));
}

}  // namespace
