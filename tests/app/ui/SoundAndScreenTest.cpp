/*
 * These tests cover the sound players, the button press effect and small screen helpers.
 * AudioManager plays clips from a pool that grows only when every source is busy, while
 * BasicAudioManager gives each kind of named sound one shared source. Several tests build their
 * objects inside a registered scene, so fields are filled in before the scene's first step.
 * Settings and screen size are global state and are reset around the tests that change them.
 */
#include <gtest/gtest.h>

#include "app/ui/AdditionalButtonManager.h"
#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "app/ui/BasicAudioManager.h"
#include "app/ui/ButtonSound.h"
#include "app/ui/CustomLogo.h"
#include "app/ui/GlobalSettings.h"
#include "app/ui/LocationFinder.h"
#include "app/ui/SafeAreaPanel.h"
#include "app/ui/ScreenSleepControl.h"
#include "engine/audio/ClipBook.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "lobby/achievements/AchievementManager.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/UiTestHelpers.h"

using namespace Korvel;
using engine::ClipBook;
using engine::GameObject;

namespace {

// Resets the settings on both sides of a test, since the switches decide whether AudioManager
// plays at all.
class Sound : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GlobalSettings::ResetInstance();
    }
    void TearDown() override {
        GlobalSettings::ResetInstance();
        UiFixture::TearDown();
    }
    AudioManager* MakeManager() {
        auto* manager = GameObject::Create("Audio")->AddComponent<AudioManager>();
        Step();
        return manager;
    }
};

TEST_F(Sound, ThePoolGrowsToAsManySourcesAsSoundsOverlap) {
    AudioManager* manager = MakeManager();
    // The pool begins with one source, so three overlapping clips need only two more.
    ASSERT_EQ(manager->audioSources.size(), 1u);
    for (const char* name : {"CARD_DEAL", "CARD_SORT", "PASS"})
        EXPECT_NE(manager->PlayAudioClip(ClipBook::Get(name), 1), nullptr);
    ASSERT_EQ(manager->audioSources.size(), 3u);
    for (auto& source : manager->audioSources) EXPECT_TRUE(source->isPlaying());

    // Long enough for all three clips to end. The next play then takes the first free source,
    // index 0, and gives it the clip's own volume of 0.5.
    RunFor(3);  // all done: the pool is reused, not grown
    EXPECT_EQ(manager->PlayAudioClip(CustomAudioClip{ClipBook::Get("PASS"), 0.5f}), manager->audioSources[0].get());
    EXPECT_FLOAT_EQ(manager->audioSources[0]->volume, 0.5f);
    EXPECT_EQ(manager->audioSources.size(), 3u);
}

TEST_F(Sound, WithTheSoundSwitchOffNothingPlaysAndThePoolStays) {
    AudioManager* manager = MakeManager();
    // MusicOn is the switch that silences PlayAudioClip here; SFXOn is still true.
    GlobalSettings::instance().ToggleMusic();
    // A refused play returns null, so callers must be ready for no source.
    EXPECT_EQ(manager->PlayAudioClip(ClipBook::Get("PASS"), 1), nullptr);
    EXPECT_EQ(manager->audioSources.size(), 1u);
    EXPECT_FALSE(manager->audioSources[0]->isPlaying());
}

TEST_F(Sound, NamedSoundsShareTheSourceOfTheirKindAndPlayOnWhenAskedAgain) {
    const auto click = ClipBook::Get("BUTTON_CLICK");
    const auto deal = ClipBook::Get("CARD_DEAL");
    BasicAudioManager* player = nullptr;
    engine::SceneManager::RegisterScene("named", [&](engine::Scene&) {
        player = GameObject::Create("Named")->AddComponent<BasicAudioManager>();
        // Two kinds among three sounds: the click has a source to itself, and deal and sort share
        // one.
        player->allSounds = {{"click", click, 0.3f, false, AudioType::BUTTON, {}},
                             {"deal", deal, 0.6f, false, AudioType::GAMEPLAY, {}},
                             {"sort", ClipBook::Get("CARD_SORT"), 0.9f, true, AudioType::GAMEPLAY, {}}};
    });
    engine::SceneManager::LoadScene("named", engine::LoadMode::Additive);
    Step();
    EXPECT_EQ(player->allSounds[1].source, player->allSounds[2].source);
    EXPECT_NE(player->allSounds[0].source, player->allSounds[1].source);
    // Deal asks for 0.6 without looping and sort for 0.9 with looping; the shared source ends up
    // with sort's values.
    EXPECT_FLOAT_EQ(player->allSounds[1].source->volume, 0.9f);  // the last of the kind decides
    EXPECT_TRUE(player->allSounds[1].source->loop);

    player->Play("click");
    // Two waits of 0.6 make 1.2 clip lengths. Had the second Play restarted the clip, it would run
    // until 1.6 and still be playing at the check.
    RunFor(click->length() * 0.6);
    player->Play("click");  // not restarted: it ends when the first play would
    RunFor(click->length() * 0.6);
    EXPECT_FALSE(player->allSounds[0].source->isPlaying());

    korvel::test::LogCapture log;
    // An unknown name is logged and otherwise ignored.
    player->Play("nothing");
    EXPECT_NE(log.Text().find("The Sound with the name nothing was not found !"), std::string::npos);
}

TEST_F(Sound, APressShrinksTheButtonAndOnlyAFullClickSounds) {
    GameObject* button = nullptr;
    engine::SceneManager::RegisterScene("buttons", [&](engine::Scene&) {
        GameObject* canvas = korvel::test::MakeCanvas("Canvas");
        canvas->AddComponent<AudioManager>();
        // The click clip comes from this shared holder, not from the button, so the scene needs
        // both the holder and an AudioManager.
        canvas->AddComponent<CommonUIAudioClips>()->BUTTON_CLICK = {ClipBook::Get("BUTTON_CLICK"), 1};
        button = korvel::test::MakeRect("Button", canvas, {-100, -50, 200, 100});
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>();
        button->AddComponent<ButtonSound>();
    });
    engine::SceneManager::LoadScene("buttons", engine::LoadMode::Additive);
    Step();
    // One source is enough to watch, because a single click is the only sound in this scene.
    auto playing = [] { return AudioManager::instance->audioSources[0]->isPlaying(); };

    const engine::Vector2 at = korvel::test::WindowCentre(button);
    engine::Input::InjectPointer(engine::PointerAction::Down, at);
    Step();
    EXPECT_FLOAT_EQ(button->transform()->localScale().x, 0.96f);
    // Drags the pointer off the button before the release, so the press is undone without becoming
    // a click: the scale returns to 1 and nothing sounds.
    engine::Input::InjectPointer(engine::PointerAction::Move, {at.x, at.y + 300});
    Step();
    engine::Input::InjectPointer(engine::PointerAction::Up, {at.x, at.y + 300});
    Step();
    EXPECT_FLOAT_EQ(button->transform()->localScale().x, 1);
    EXPECT_FALSE(playing());

    ASSERT_TRUE(Click(button));
    EXPECT_TRUE(playing());
}

using ScreenHelpers = korvel::test::UiFixture;

TEST_F(ScreenHelpers, ThePanelKeepsInsideTheSafeAreaVertically) {
    engine::Screen::SetSize(1080, 2400);
    // The area starts at 80 and is 2220 high, so it ends at 2300 of 2400, leaving 80 at one end
    // and 100 at the other.
    engine::Screen::SetSafeArea({0, 80, 1080, 2220});
    GameObject* panel = nullptr;
    engine::SceneManager::RegisterScene("safe", [&](engine::Scene&) {
        panel = korvel::test::MakeRect("Panel", korvel::test::MakeCanvas("Canvas"), {0, 0, 10, 10});
        // The x anchors are deliberately not 0 and 1, so the checks can tell that the panel leaves
        // them alone and changes y only.
        panel->transform()->SetAnchors({0.1f, 0}, {0.9f, 1});
        panel->AddComponent<SafeAreaPanel>();
    });
    engine::SceneManager::LoadScene("safe", engine::LoadMode::Additive);
    Step();
    EXPECT_FLOAT_EQ(panel->transform()->anchorMin().x, 0.1f);
    EXPECT_FLOAT_EQ(panel->transform()->anchorMin().y, 80.0f / 2400);
    EXPECT_FLOAT_EQ(panel->transform()->anchorMax().x, 0.9f);
    EXPECT_FLOAT_EQ(panel->transform()->anchorMax().y, 2300.0f / 2400);
    // The screen size is static and would otherwise carry over into the next test.
    engine::Screen::Reset();
}

TEST_F(ScreenHelpers, TheLogoSkipsEmptyLinesSizesTheOthersAndTrimsExtraSizes) {
    GameObject* go = GameObject::Create("Logo");
    auto* logo = go->AddComponent<CustomLogo>();
    logo->ActualText = GameObject::Create("Text", go)->AddComponent<engine::Text>();
    logo->ActualTextShadow = GameObject::Create("Shadow", go)->AddComponent<engine::Text>();
    logo->FirstLine = "KORVEL";
    logo->OtherLines = {"", "L"};
    // Sizes pair with lines by index, and a skipped line still uses up its entry: the empty line
    // takes the 0 and "L" gets 40.
    logo->OtherLineSize = {0, 40};
    logo->LineSize = 90;
    logo->ApplyChanges();
    EXPECT_EQ(logo->ActualText->text(), "KORVEL\n<size=40>L</size>");
    EXPECT_EQ(logo->ActualTextShadow->text(), logo->ActualText->text());
    EXPECT_FLOAT_EQ(logo->ActualText->fontSize, 90);

    // With the shadow off, its text is emptied instead of being left at the old logo.
    logo->ShowShadow = false;
    logo->OtherLines = {"M"};
    // Three sizes for one line: the list is cut to two entries, and the 0 paired with "M" means no
    // size tag, so it takes the base size.
    logo->OtherLineSize = {0, 40, 50};
    logo->ApplyChanges();
    EXPECT_EQ(logo->OtherLineSize.size(), 2u);
    EXPECT_EQ(logo->ActualText->text(), "KORVEL\nM");
    EXPECT_EQ(logo->ActualTextShadow->text(), "");
    EXPECT_EQ(LocationFinder::getLatitude(), "");
    EXPECT_EQ(LocationFinder::getLongitude(), "");
}

}  // namespace

namespace {

TEST_F(ScreenHelpers, TheScreenStaysAwakeAndALobbyReachedFromANotificationSkipsTheToastsOnce) {
    GameObject* go = GameObject::Create("Lobby");
    go->AddComponent<ScreenSleepControl>();
    auto* achievements = GameObject::Create("Achievements")->AddComponent<LOBBY::AchievementManager>();
    // Set before AdditionalButtonManager is added, so the flag is already up when that component
    // starts.
    achievements->isDirectlyLoadedfromNotification = true;
    go->AddComponent<AdditionalButtonManager>();
    Step();
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
    // The flag outlives the first step, so code that runs in that step can still see it; it is
    // cleared shortly after, within 0.3 s, so the skip applies once.
    EXPECT_TRUE(achievements->isDirectlyLoadedfromNotification);
    RunFor(0.3);
    EXPECT_FALSE(achievements->isDirectlyLoadedfromNotification);
}

}  // namespace
