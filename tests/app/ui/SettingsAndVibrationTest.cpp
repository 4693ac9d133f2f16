/*
 * These tests cover the stored sound and vibration switches and the vibration component that obeys
 * one of them. GlobalSettings is a singleton over a JSON record on disk, so dropping the instance
 * and asking again stands for a restart. VibrationSystem clamps a request, passes it to the device
 * and stays busy for its length in scaled game time, refusing others meanwhile.
 */
#include <gtest/gtest.h>

#include "app/ui/GlobalSettings.h"
#include "app/ui/VibrationSystem.h"
#include "cardgame/kit/PlayerSettings.h"
#include "engine/core/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"

using namespace Korvel;
using ZUNDRA_KIT::PlayerSettings;

namespace {

// Drops the singleton before and after each test, so no test sees a record loaded by another.
class Settings : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GlobalSettings::ResetInstance();
    }
    void TearDown() override {
        GlobalSettings::ResetInstance();
        EngineFixture::TearDown();
    }
    // A missing or unreadable file gives empty text, which matches none of the expected records.
    static std::string Stored() {
        return engine::FileIO::ReadAllText(PlayerSettings::PathOf("GlobalSettingsData")).value_or("");
    }
};

TEST_F(Settings, FirstUseStoresEverySwitchOnBeforeAnyToggle) {
    EXPECT_FALSE(PlayerSettings::HasKey("GlobalSettingsData"));
    // The first call to instance creates the record and also writes it, so the file exists before
    // any toggle.
    EXPECT_EQ(*GlobalSettings::instance().globalSettingsData, (GlobalSettingsData{true, true, true}));
    EXPECT_EQ(Stored(), R"({"MusicOn":true,"SFXOn":true,"VibrationOn":true})");
}

TEST_F(Settings, TogglesPersistAcrossARestartAndReadersShareTheRecord) {
    // Held across the toggles to show that they change this same record and do not replace it.
    auto shared = GlobalSettings::instance().globalSettingsData;
    GlobalSettings::instance().ToggleMusic();
    GlobalSettings::instance().ToggleVibration();
    GlobalSettings::instance().ToggleSFX();
    EXPECT_FALSE(shared->MusicOn);  // seen at once by whoever holds the record
    EXPECT_EQ(Stored(), R"({"MusicOn":false,"SFXOn":false,"VibrationOn":false})");

    // The instance goes first, so the values read after the storage restart can only come from
    // what was saved.
    GlobalSettings::ResetInstance();
    harness().RestartStorage();
    EXPECT_EQ(*GlobalSettings::instance().globalSettingsData, (GlobalSettingsData{false, false, false}));
    GlobalSettings::instance().ToggleMusic();
    GlobalSettings::ResetInstance();
    EXPECT_TRUE(GlobalSettings::instance().globalSettingsData->MusicOn);
}

TEST_F(Settings, AMemberMissingFromTheFileReadsAsOff) {
    // Written before the first use of instance, which would otherwise store its own defaults.
    ASSERT_TRUE(engine::FileIO::WriteAllText(PlayerSettings::PathOf("GlobalSettingsData"), R"({"MusicOn":true})"));
    EXPECT_EQ(*GlobalSettings::instance().globalSettingsData, (GlobalSettingsData{true, false, false}));
}

class Vibration : public Settings {
protected:
    // The step lets the new component start before a test calls it.
    VibrationSystem* Make() {
        auto* system = engine::GameObject::Create("Vibration")->AddComponent<VibrationSystem>();
        Step();
        return system;
    }
    korvel::test::LogCapture log;
};

TEST_F(Vibration, RequestsAreClampedAndReachTheDevice) {
    struct Case {
        int asked, sent;
    };
    // Requests are held between 50 and 600 ms: 20 rises to 50, 1000 falls to 600 and 250 passes
    // unchanged.
    for (const Case c : {Case{20, 50}, Case{1000, 600}, Case{250, 250}}) {
        SCOPED_TRACE(c.asked);
        VibrationSystem* system = Make();
        system->Vibrate(c.asked);
        EXPECT_TRUE(system->isBusy);
        EXPECT_FLOAT_EQ(system->vibrationMonitor.GetInterval(), c.sent / 1000.0f);
        EXPECT_NE(log.Text().find("Vibrate " + std::to_string(c.sent) + " ms"), std::string::npos);
        // Removed at once, because a second system would destroy itself while this one is still
        // the instance.
        engine::Object::DestroyImmediate(system->gameObject());
    }
}

TEST_F(Vibration, ARequestWhileOneRunsIsDroppedAndTheNextAfterItHonoured) {
    VibrationSystem* system = Make();
    system->Vibrate(VibrationSystem::DurationType::MEDIUM_HIGH);
    // Halfway through the 0.4 s of MEDIUM_HIGH, so the next request meets a busy system and leaves
    // the interval at 0.4.
    RunFor(0.2);
    system->Vibrate(VibrationSystem::DurationType::MINIMAL);
    EXPECT_FLOAT_EQ(system->vibrationMonitor.GetInterval(), 0.4f);
    // The total is now 0.5 s, past the 0.4 s, so the system is free again.
    RunFor(0.3);
    EXPECT_FALSE(system->isBusy);
    system->Vibrate(VibrationSystem::DurationType::MINIMAL);
    EXPECT_TRUE(system->isBusy);
    EXPECT_FLOAT_EQ(system->vibrationMonitor.GetInterval(), 0.05f);
}

TEST_F(Vibration, SwitchedOffNothingHappensAndFrozenTimeKeepsItBusy) {
    VibrationSystem* system = Make();
    GlobalSettings::instance().ToggleVibration();
    EXPECT_FALSE(system->IsOn());
    system->Vibrate(VibrationSystem::DurationType::MAX);
    EXPECT_FALSE(system->isBusy);
    EXPECT_EQ(log.Text().find("Vibrate"), std::string::npos);

    GlobalSettings::instance().ToggleVibration();
    system->Vibrate(100);
    // The busy period runs on scaled time: a second at scale 0 uses up none of the 100 ms, and 0.2
    // s at scale 1 then ends it.
    engine::Time::SetTimeScale(0);
    RunFor(1);
    EXPECT_TRUE(system->isBusy);
    engine::Time::SetTimeScale(1);
    RunFor(0.2);
    EXPECT_FALSE(system->isBusy);
}

TEST_F(Vibration, ALaterSystemDestroysItselfAndTheFirstKeepsServing) {
    VibrationSystem* first = Make();
    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<VibrationSystem>();
    Step();
    // The first system stays the instance, and the whole object of the second is gone, not just
    // its component.
    EXPECT_EQ(VibrationSystem::instance.get(), first);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
}

}  // namespace
