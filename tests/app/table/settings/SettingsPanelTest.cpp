/*
 * Drives the table's settings drawer on a test canvas with clicks and stepped time, then checks
 * what the player sees, what the stored settings hold and which counter rows were recorded. Tests
 * on the first fixture mostly open the panel, click, and compare the rows recorded since the last
 * look. The second fixture loads whole scenes, because restart and main menu without handlers go
 * through the scene loader. Game mode, settings, stats and the URL opener are shared state that
 * outlives a test, so the fixtures put back what they changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/SceneLoader.h"
#include "app/table/BasicSettingsPanel.h"
#include "app/table/ToggleSlider.h"
#include "app/ui/CommonPanel.h"
#include "app/ui/GlobalSettings.h"
#include "app/ui/ToastNotification.h"
#include "cardgame/kit/PlayerSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/storage/FileIO.h"
#include "engine/ui/Screen.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/ui/AchievementPanel.h"
#include "platform/device/Device.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/UiTestHelpers.h"

using namespace Korvel;
using engine::GameObject;

namespace {

// A rules card that notes when it is shown.
class RulesCard final : public CommonPanel {
public:
    // Counts the call and drops endCallBack, so nothing that waits for the end of a showing runs
    // here.
    void Show(std::function<void()> endCallBack = {}) override { ++shows; }
    int shows = 0;
};

class SettingsPanel : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GlobalSettings::ResetInstance();
        SceneLoader::CurrentGameMode = GameMode::CLASSIC;
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        // Returning true tells the caller the link was opened, while the URL is just noted for the
        // test to compare.
        platform::Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        VerdoCache::SetPid("");  // the id is cached in memory across tests; this stores it in the fresh prefs
        VerdoCache::SetPid("pid-4711");
        canvas = korvel::test::MakeCanvas("Table");
        panel = BasicSettingsPanel::Build(canvas->transform());
        // The action is static and outlives the panel, so the token is kept to take this listener
        // off again in TearDown.
        openings = BasicSettingsPanel::action.Add([this] { ++raised; });
        Step();
    }
    // The listener and the URL opener both capture this fixture, so they are removed first; left
    // in place, a later test could call into a destroyed object.
    void TearDown() override {
        BasicSettingsPanel::action.Remove(openings);
        platform::Device::SetUrlOpener({});
        UiFixture::TearDown();
        GlobalSettings::ResetInstance();
        QZ::StatsController::clearInstance();
        SceneLoader::CurrentGameMode = GameMode::CLASSIC;
    }
    // The snapshot of rows is taken last, so the rows that the opening itself records do not turn
    // up in the next NewRows.
    void Open() {
        panel->LoadSettingsPanel();
        RunFor(0.5);  // past the slide-in
        seen = stats->GetRecordedRows();
    }
    // The counter rows recorded since the last call, without the fields the recorder adds.
    std::vector<std::string> NewRows() {
        std::vector<std::string> out;
        const auto all = stats->GetRecordedRows();
        for (std::size_t i = seen.size(); i < all.size(); ++i) {
            std::string row = all[i];
            std::size_t cut = 0;
            // Finds the seventh comma, so the cut keeps the first seven fields, as in
            // "button,1,settings,,,CLASSIC," whose seventh field is empty. A row with fewer commas
            // ends the loop at npos and is kept whole. Rows starting with "debug," are left out of
            // the result but still count as seen.
            for (int field = 0; field < 7 && cut != std::string::npos; ++field) cut = row.find(',', cut + 1);
            if (row.rfind("debug,", 0) != 0) out.push_back(row.substr(0, cut));
        }
        seen = all;
        return out;
    }
    // A tap on the strip of backdrop left of the drawer.
    void TapBackdrop() {
        // The offset is applied in canvas units and then turned back into screen units, so the tap
        // lands 430 units left of the backdrop's centre whatever the window's scale.
        const engine::render::Viewport v = engine::Screen::viewport();
        const engine::Vector2 at =
            v.CanvasToScreen(v.ScreenToCanvas(korvel::test::WindowCentre(Find("SettingsPanel/BlackBackground"))) +
                             engine::Vector2{-430, 0});
        // Press and release go into separate frames, as a real tap would, so the input code sees
        // each of them.
        engine::Input::InjectPointer(engine::PointerAction::Down, at);
        Step();
        engine::Input::InjectPointer(engine::PointerAction::Up, at);
        Step();
    }
    // Takes a path relative to the canvas, such as "SettingsPanel/Menu". The path must exist,
    // because the result is used unchecked.
    GameObject* Find(const std::string& name) const { return canvas->transform()->Find(name)->gameObject(); }
    // Reads the file itself rather than the settings object, so a change that stayed in memory
    // would not pass. An unreadable file gives an empty string.
    static std::string Stored() {
        return engine::FileIO::ReadAllText(ZUNDRA_KIT::PlayerSettings::PathOf("GlobalSettingsData")).value_or("");
    }
    // Goes through instance() on every call, so it sees the new data after ResetInstance; do not
    // hold the reference across a reset.
    const GlobalSettingsData& Switches() const { return *GlobalSettings::instance().globalSettingsData; }

    QZ::StatsController* stats = nullptr;
    GameObject* canvas = nullptr;
    BasicSettingsPanel* panel = nullptr;
    engine::Subscription openings;
    int raised = 0;
    std::vector<std::string> opened, seen;
};

TEST_F(SettingsPanel, OpeningSlidesInShowsTheStoredSwitchesAndCountsIt) {
    GlobalSettings::instance().ToggleMusic();  // stored off before the panel opens
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // Moves the snapshot past whatever set-up and the toggle recorded, leaving just the opening's
    // rows for the check below.
    NewRows();

    panel->LoadSettingsPanel();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(panel->shown);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(panel->SoundToggle->value);
    EXPECT_FALSE(panel->SoundToggle->m_OnState->activeSelf());
    EXPECT_TRUE(panel->VibrationToggle->value);
    const auto counted = NewRows();
    ASSERT_EQ(counted.size(), 2u);
    EXPECT_EQ(counted[0], "button,1,settings,,,CLASSIC,");
    EXPECT_EQ(counted[1].rfind("popup,1,setting,show,", 0), 0u) << counted[1];
    // The number differs from run to run, so just its range is checked. With
    // "popup,1,setting,show,250,," stoi reads 250 and stops at the next comma.
    const int t = std::stoi(counted[1].substr(std::string("popup,1,setting,show,").size()));
    EXPECT_GE(t, 0);
    EXPECT_LE(t, 999);

    engine::Transform* menu = Find("SettingsPanel/Menu")->transform();
    // Must be read before time moves on, while the menu still stands at its starting place; the
    // slide is then caught once on its way and once after its end.
    const float away = menu->anchoredPosition().x;
    RunFor(0.15);
    EXPECT_LT(menu->anchoredPosition().x, away);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(menu->anchoredPosition().x, 540 - menu->sizeDelta().x / 2);  // flush with the right edge
    EXPECT_EQ(panel->buildText->text(), "Version: " + platform::Device::AppVersion() + " (pid-4711)");
}

TEST_F(SettingsPanel, SwitchesChangeTheStoredSettingsAndSurviveAReload) {
    Open();
    ASSERT_TRUE(Click(panel->SoundToggle->gameObject()));
    EXPECT_FALSE(panel->SoundToggle->value);
    EXPECT_FALSE(Switches().MusicOn);
    ASSERT_TRUE(Click(panel->VibrationToggle->gameObject()));
    EXPECT_FALSE(Switches().VibrationOn);
    EXPECT_EQ(Stored(), R"({"MusicOn":false,"SFXOn":true,"VibrationOn":false})");
    // The fifth field carries the state after the tap, not the one before it.
    EXPECT_EQ(NewRows(), (std::vector<std::string>{"button,1,sound,,off,,", "button,1,vibration,,off,,"}));

    // A new run reads the file again; the next opening shows what it holds.
    GlobalSettings::ResetInstance();
    harness().RestartStorage();
    EXPECT_FALSE(Switches().MusicOn);
    EXPECT_FALSE(Switches().VibrationOn);
    panel->SoundToggle->SetValue(true);  // a stale look is put right at opening
    Open();
    EXPECT_FALSE(panel->SoundToggle->value);
    EXPECT_FALSE(panel->VibrationToggle->value);
    ASSERT_TRUE(Click(panel->SoundToggle->gameObject()));
    EXPECT_TRUE(Switches().MusicOn);
    EXPECT_TRUE(panel->SoundToggle->m_OnState->activeSelf());
}

TEST_F(SettingsPanel, ButtonsCountTheirRowsAndTheClosingOnesClose) {
    LOBBY::AchievementManager* achievements =
        GameObject::Create("Achievements")->AddComponent<LOBBY::AchievementManager>();
    GameObject* popup = GameObject::Create("AchievementPopup", canvas);
    popup->AddComponent<LOBBY::AchievementPanel>();
    // Starts inactive, so finding it active at the end proves that the button opened it.
    popup->SetActive(false);
    int restarts = 0;
    panel->onRestart = [&] { ++restarts; };
    // A handler that does nothing is still a handler, so the button calls it instead of looking
    // for a rules card.
    panel->onRules = [] {};

    struct Case {
        const char* button;
        GameMode mode;
        std::vector<std::string> rows;
        bool closes;
    };
    // Rows are compared in order: the achievements case expects its popup row and the hide row
    // before the button row. The mode varies between cases so that a fixed mode field would fail,
    // while the privacy and about rows leave that field blank.
    const Case cases[] = {
        {"MainMenuButton", GameMode::MINI, {"button,1,mainmenu_button,,settings,MINI,"}, false},
        {"RestartButton", GameMode::PLUS, {"button,1,restart_button,,settings,PLUS,"}, false},
        {"RulesButton",
         GameMode::LUCKY_ROUND,
         {"button,1,rules_button,,settings,LUCKY_ROUND,", "popup,1,setting,hide,,,"},
         true},
        {"CrossButton",
         GameMode::MULTIPLAYER,
         {"button,1,cross,,settings,MULTIPLAYER,", "popup,1,setting,hide,,,"},
         true},
        {"AchievementButton",
         GameMode::CLASSIC,
         {"popup,0,achievement,in-game,,,", "popup,1,setting,hide,,,", "button,1,achievement,,settings,CLASSIC,"},
         true},
        {"PrivacyButton", GameMode::CLASSIC, {"button,1,privacy_policy,,,,", "popup,1,setting,hide,,,"}, true},
        {"AboutButton", GameMode::MINI, {"button,1,open_about,,,,", "popup,1,setting,hide,,,"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        SceneLoader::CurrentGameMode = c.mode;
        // The first two buttons leave the panel open, so the second and third rounds open it while
        // it is already showing.
        Open();
        NewRows();
        ASSERT_TRUE(Click(Find(std::string("SettingsPanel/Menu/") + c.button)));
        EXPECT_EQ(NewRows(), c.rows);
        // The flag changes with the click itself, whereas the object stays active until the
        // slide-out has run.
        EXPECT_EQ(panel->shown, !c.closes);
        RunFor(0.5);
        EXPECT_EQ(panel->gameObject()->activeSelf(), !c.closes);  // the slide-out ends by deactivating it
    }
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(popup->activeSelf());  // the achievements button opened the achievements
    EXPECT_FALSE(achievements->canShowPopup);
    EXPECT_EQ(opened, (std::vector<std::string>{panel->m_PolicyURL, panel->m_AboutURL}));
}

TEST_F(SettingsPanel, ABackdropTapRightAfterOpeningLeavesThePanelOpen) {
    // With a delay of 0.5 s the first tap, about 0.3 s after opening, is ignored. The second comes
    // after more than 0.6 s and closes the panel.
    panel->TapToHideDelay = 0.5f;
    panel->LoadSettingsPanel();
    RunFor(0.3);
    TapBackdrop();
    EXPECT_TRUE(panel->shown);
    RunFor(0.3);
    TapBackdrop();
    EXPECT_FALSE(panel->shown);
    RunFor(0.4);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(SettingsPanel, ACloseAskedForWhileAwayDoesNotUndoTheNextOpening) {
    panel->HideSettingsPanel();  // the online bid panel closes it whether or not it is open
    // Open runs for half a second, long enough for a slide-out left over from the early close to
    // finish and deactivate the panel.
    Open();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(panel->shown);
    // Reopening while open replays the slide-in and counts again.
    NewRows();
    panel->LoadSettingsPanel();
    EXPECT_EQ(NewRows().size(), 2u);
    RunFor(0.5);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
}

TEST_F(SettingsPanel, CopyPutsThePlayerIdOnTheClipboardWithAToast) {
    GameObject* toastObject = GameObject::Create("Toast", canvas);
    auto* toast = toastObject->AddComponent<ToastNotification>();
    toast->m_Text = GameObject::Create("Text", toastObject)->AddComponent<engine::Text>();
    Step();
    Open();
    ASSERT_TRUE(Click(Find("SettingsPanel/Menu/CopyIdButton")));
    EXPECT_EQ(platform::Device::GetClipboardText(), "pid-4711");
    EXPECT_EQ(toast->m_Text->text(), "Copied \npid-4711");
    EXPECT_TRUE(toast->showSeq.IsPlaying());
    EXPECT_TRUE(panel->shown);
}

TEST_F(SettingsPanel, RulesWithoutAHandlerShowTheModesOwnCard) {
    auto card = [&](const char* name) { return GameObject::Create(name, canvas)->AddComponent<RulesCard>(); };
    RulesCard* classic = card("Classic");
    RulesCard* mini = card("Mini");
    RulesCard* plus = card("Plus");
    panel->RulesPanel = classic;
    panel->RulesPanelMini = mini;
    panel->RulesPanelPlus = plus;
    struct Case {
        GameMode mode;
        int classic, mini, plus;
    };
    // Lucky round shares the classic card, and the two multiplayer modes show none of the three.
    const Case cases[] = {
        {GameMode::CLASSIC, 1, 0, 0}, {GameMode::LUCKY_ROUND, 1, 0, 0}, {GameMode::MINI, 0, 1, 0},
        {GameMode::PLUS, 0, 0, 1},    {GameMode::MULTIPLAYER, 0, 0, 0}, {GameMode::MULTIPLAYERPRIVATETABLE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameModeName(c.mode));
        // The cards live through the whole loop, so their counts are cleared to make each
        // expectation about one click.
        classic->shows = mini->shows = plus->shows = 0;
        SceneLoader::CurrentGameMode = c.mode;
        Open();
        ASSERT_TRUE(Click(panel->RulesButton->gameObject()));
        EXPECT_EQ(classic->shows, c.classic);
        EXPECT_EQ(mini->shows, c.mini);
        EXPECT_EQ(plus->shows, c.plus);
        EXPECT_FALSE(panel->shown);  // closes in every mode
        RunFor(0.5);
    }
}

TEST_F(SettingsPanel, ASwitchThatOutlivesThePanelStillFlipsButLeavesTheSettingsAlone) {
    Open();
    ToggleSlider* sound = panel->SoundToggle.get();
    // Moving the switch out from under the panel keeps it alive when the panel's object is
    // destroyed. Its listener is still attached, so the click below runs it with the panel gone.
    sound->transform()->SetParent(canvas->transform());
    engine::Object::DestroyImmediate(panel->gameObject());
    Step();
    ASSERT_TRUE(Click(sound->gameObject()));
    EXPECT_FALSE(sound->value);
    EXPECT_TRUE(Switches().MusicOn);
}

TEST_F(SettingsPanel, TheHiddenNativeSlotLetsTouchesThrough) {
    panel->SetAdPanel();
    EXPECT_TRUE(panel->nativePrefab->activeSelf());
    auto* group = panel->nativePrefab->GetComponent<engine::CanvasGroup>();
    // Hiding must switch off raycasts as well as alpha: a slot that is merely transparent would
    // still catch touches meant for what lies under it.
    panel->EnablePanel(false);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->blocksRaycasts);
    panel->EnablePanel(true);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_TRUE(group->blocksRaycasts);
}

// A frame scene with the scene loader, the table scene holding the panel.
class SettingsSceneFlow : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        SceneLoader::CurrentGameMode = GameMode::MINI;
        engine::SceneManager::RegisterScene("frame", [this](engine::Scene&) {
            loader = GameObject::Create("Managers")->AddComponent<SceneLoader>();
            loader->m_LobbySceneName = "lobby_scene";
        });
        engine::SceneManager::RegisterScene("lobby_scene", [](engine::Scene&) { korvel::test::MakeCanvas("Lobby"); });
        // The builder runs on each load of the scene, so after a restart `panel` points at the new
        // table's panel and not at the destroyed one.
        engine::SceneManager::RegisterScene("korvel_game_scene", [this](engine::Scene&) {
            panel = BasicSettingsPanel::Build(korvel::test::MakeCanvas("Table")->transform());
        });
        // Loaded additively and kept apart from the table, so the scene loader survives while the
        // table scene is replaced.
        engine::SceneManager::LoadScene("frame", engine::LoadMode::Additive);
        engine::SceneManager::LoadScene("korvel_game_scene", engine::LoadMode::Additive);
        Step();
        loader->OnSceneReplace.Add([this](std::string from, std::string to) { replaced.push_back(from + ">" + to); });
    }
    void TearDown() override {
        UiFixture::TearDown();
        GlobalSettings::ResetInstance();
        SceneLoader::CurrentGameMode = GameMode::CLASSIC;
    }
    SceneLoader* loader = nullptr;
    BasicSettingsPanel* panel = nullptr;
    std::vector<std::string> replaced;
};

TEST_F(SettingsSceneFlow, WithoutHandlersRestartReloadsTheTableAndMainMenuGoesToTheLobby) {
    panel->LoadSettingsPanel();
    RunFor(0.5);
    ASSERT_TRUE(Click(panel->RestartButton->gameObject()));
    // The replacement takes some frames, so the test steps until the event arrives, with 10 as the
    // limit before it fails.
    ASSERT_TRUE(RunUntil([&] { return !replaced.empty(); }, 10));
    EXPECT_EQ(replaced.back(), "korvel_game_scene>korvel_game_scene");

    Step();  // the reloaded table's panel (the scene builder points `panel` at it)
    panel->LoadSettingsPanel();
    RunFor(0.5);
    ASSERT_TRUE(Click(panel->MainMenuButton->gameObject()));
    ASSERT_TRUE(RunUntil([&] { return replaced.size() == 2; }, 10));
    EXPECT_EQ(replaced.back(), "korvel_game_scene>lobby_scene");
}

}  // namespace
