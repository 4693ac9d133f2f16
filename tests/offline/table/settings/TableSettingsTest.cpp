// The settings at the real offline table: the table's button opens the panel, rules shows the mode's card, restart
// reloads the table at once, and the achievements button opens the achievements panel.

#include <gtest/gtest.h>

#include <string>

#include "app/shell/ConfirmationPanel.h"
#include "app/shell/SceneLoader.h"
#include "app/table/BasicSettingsPanel.h"
#include "app/ui/GlobalSettings.h"
#include "cardgame/kit/Round.h"
#include "cardgame/rules/KorvelPlayerPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ObjectPath.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/ui/AchievementPanel.h"
#include "offline/table/KorvelUIManager.h"
#include "scenes/BootScene.h"
#include "scenes/OfflineTableScene.h"
#include "scenes/Scenes.h"
#include "tests/support/UiTestHelpers.h"

namespace {

using Korvel::BasicSettingsPanel;
using Korvel::KorvelUIManager;

// Loads the table on top of the boot scene, because the scene loader, the confirmation panel and
// the achievements are reached through static instances that the table does not build for itself
// here. Buttons are mostly pressed by their path in the object tree, so renaming an object on the
// way breaks these tests.
class TableSettings : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The settings are a shared instance and one test flips the music switch, so they are
        // reset on both sides of a test.
        Korvel::GlobalSettings::ResetInstance();
    }
    void TearDown() override {
        Korvel::KorvelPlayerPool::isShowingLiveMatch = nullptr;
        ZUNDRA_KIT::Round::isRevealTrump = false;
        ZUNDRA_KIT::Round::trumpCardType = ZUNDRA_KIT::CardType::NONE;
        UiFixture::TearDown();
        Korvel::GlobalSettings::ResetInstance();
    }
    // The table loaded over the real boot scene, its rules card put away.
    void Open(Korvel::GameMode mode) {
        scenes::RegisterAllScenes();
        // Has to come after RegisterAllScenes, since only a registered scene can be taken out.
        engine::SceneManager::UnregisterScene("lobby_scene");
        ASSERT_NE(engine::SceneManager::LoadScene(scenes::kBootScene), nullptr);
        Step();
        // The boot scene may still be replacing something. The table is loaded once that has
        // ended, and the wait gives up after 10 seconds.
        ASSERT_TRUE(RunUntil([] { return !Korvel::SceneLoader::instance->IsReplacing(); }, 10));
        Korvel::OfflineSession::CurrentGameMode = mode;
        // Additive loading keeps the boot scene and its instances alive beside the table. The mode
        // is set first, so that the table finds it when it is built.
        engine::SceneManager::LoadSceneAsync(scenes::kOfflineTableScene, engine::LoadMode::Additive);
        // The load finishes on a later step; finding the tagged object is the sign that the table
        // exists.
        ASSERT_TRUE(RunUntil([] { return engine::GameObject::FindWithTag(KorvelUIManager::kTag) != nullptr; }, 5));
        ui = engine::GameObject::FindWithTag(KorvelUIManager::kTag)->GetComponent<KorvelUIManager>();
        RunFor(0.5);
        // In this mode the rules card lies over the table first. Its follow-up action is cleared
        // right after the click, while the card is still closing, so that no match starts.
        if (mode == Korvel::GameMode::MINI) {
            ASSERT_TRUE(ClickPath("TableOverlay/RulesMini/Window/Close"));
            ui->PostRulesAction = nullptr;
            RunFor(0.5);
        }
        RunFor(1.5);  // the loading cover goes
    }
    // Uses EXPECT because the ASSERT macros return without a value and would not compile in a
    // function that returns a pointer. Callers therefore check the result themselves.
    BasicSettingsPanel* OpenSettings() {
        EXPECT_TRUE(ClickPath("KorvelTable/SettingsButton"));
        RunFor(0.5);
        return ui->SettingsPanel.get();
    }
    // Gives the text of the question on screen, or an empty string when no confirmation panel is
    // active.
    static std::string Asked() {
        auto* panel = Korvel::ConfirmationPanel::instance.get();
        return panel && panel->IsActive() ? panel->MessageText->text() : "";
    }
    KorvelUIManager* ui = nullptr;
};

TEST_F(TableSettings, RestartRestartsAtOnceAndRulesShowTheModesCard) {
    Open(Korvel::GameMode::MINI);
    BasicSettingsPanel* panel = OpenSettings();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->shown);
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy());

    // Rules swaps the panels: the settings close and the card's Close button can be found active
    // again.
    ASSERT_TRUE(Click(panel->RulesButton->gameObject()));
    RunFor(0.6);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_NE(engine::ObjectPath::FindActive("TableOverlay/RulesMini/Window/Close"), nullptr);

    ASSERT_TRUE(ClickPath("TableOverlay/RulesMini/Window/Close"));
    ui->PostRulesAction = nullptr;
    RunFor(0.6);
    panel = OpenSettings();
    ASSERT_TRUE(Click(panel->RestartButton->gameObject()));
    EXPECT_EQ(Asked(), "") << "no question: the table reloads";
    // Checked without moving the clock, so the reload must begin within the click itself.
    EXPECT_TRUE(Korvel::SceneLoader::instance->IsReplacing());
}

TEST_F(TableSettings, TheMusicSwitchAtTheTableChangesTheStoredSwitch) {
    Open(Korvel::GameMode::CLASSIC);
    BasicSettingsPanel* panel = OpenSettings();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(ClickPath("TableOverlay/SettingsPanel/Menu/SoundToggleRow/SoundToggle"));
    // One click turns the switch off, which relies on the reset settings starting with music on.
    // The toggle named SoundToggle is the one tied to MusicOn.
    EXPECT_FALSE(Korvel::GlobalSettings::instance().globalSettingsData->MusicOn);
    ASSERT_TRUE(ClickPath("TableOverlay/SettingsPanel/Menu/CrossButton"));
    RunFor(0.5);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(TableSettings, TheAchievementsButtonOpensTheBootScenesList) {
    Open(Korvel::GameMode::CLASSIC);
    // The panel comes from the boot scene and waits there inactive, so it can be found before it
    // is shown.
    LOBBY::AchievementPanel* achievements = LOBBY::AchievementPanel::instance.get();
    ASSERT_NE(achievements, nullptr);
    EXPECT_FALSE(achievements->gameObject()->activeSelf());
    ui->ShowAchievement();
    EXPECT_TRUE(achievements->IsShown());
    EXPECT_TRUE(achievements->gameObject()->activeSelf());
    // Its rows: one an achievement of the boot scene's list.
    EXPECT_EQ(LOBBY::AchievementManager::instance->AchievementItemHolder->childCount(),
              static_cast<int>(LOBBY::AchievementManager::instance->AllAchievements.size()));
    achievements->HidePanel();
    RunFor(0.5);
    EXPECT_FALSE(achievements->gameObject()->activeSelf());
}

}  // namespace
