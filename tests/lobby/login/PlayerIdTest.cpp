// The two player-id generators over a real data folder: a fresh installation and the run after it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/storage/PlayerPrefs.h"
#include "lobby/login/PIDManager.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::PlayerPrefs;
using LOBBY::NewPIDManager;
using LOBBY::PIDManager;

/// Four characters of A-Z and 0-9.
bool FourChars(const std::string& text) {
    // The size check is needed as well, since an empty string contains no forbidden character
    // either.
    return text.size() == 4 && text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == std::string::npos;
}

// Gives each test a stats recorder and the means to play two runs of the app against the same
// stored preferences.
class PlayerIdTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The recorder starts with an empty player id, so an id read from it later must have come
        // from a manager.
        stats = QZ::StatsController::GetSharedController("", "d", "", 15, 60);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
    }
    /// The preferences written to disk, the manager gone and the store read again: the next run of the app.
    template <class Manager>
    void Restart(Manager* manager) {
        engine::Object::Destroy(manager->gameObject());
        // Destroy takes effect with the next step. The old manager has to be gone before the store
        // is read again and a new one wakes.
        Step();
        harness().RestartStorage();
    }
    template <class Manager>
    Manager* Wake() {
        // Waking only creates the component; the tests call Init or PidInit themselves and can
        // look at the state before it.
        return engine::GameObject::Create("Ids")->AddComponent<Manager>();
    }

    QZ::StatsController* stats = nullptr;
};

TEST_F(PlayerIdTest, PidManagerMakesTheIdOnceAndReusesItOnTheNextRun) {
    PIDManager* ids = Wake<PIDManager>();
    ids->Init();
    const std::string duid = PlayerPrefs::GetString("duid");
    const std::string pid = PlayerPrefs::GetString("pid");
    ASSERT_FALSE(duid.empty());
    // The player id is the device id followed by four random characters, hence the length
    // difference of 4.
    ASSERT_EQ(pid.size(), duid.size() + 4);
    EXPECT_TRUE(pid.starts_with(duid));
    EXPECT_TRUE(FourChars(pid.substr(duid.size()))) << pid;
    EXPECT_TRUE(PIDManager::IsNewPIDGenerated);
    EXPECT_EQ(ids->userstate, "createNewUser");
    // The new id is also handed to the recorder, which had none before.
    EXPECT_EQ(stats->GetPid(), pid);
    // The empty fields are part of the row, so the whole run of commas is matched.
    EXPECT_NE(stats->GetPendingImmediateRows().find("user_load,1,createNewUser,," + duid + ",,,"), std::string::npos)
        << stats->GetPendingImmediateRows();

    Restart(ids);
    // From here on everything must come from the stored preferences, as the first manager and its
    // fields are gone.
    ids = Wake<PIDManager>();
    ids->Init();
    EXPECT_EQ(ids->PID, pid);
    EXPECT_EQ(PlayerPrefs::GetString("pid"), pid);
    EXPECT_EQ(PlayerPrefs::GetString("duid"), duid);
    EXPECT_FALSE(PIDManager::IsNewPIDGenerated);
    EXPECT_EQ(ids->userstate, "getUser");
    // The leading bar separates rows. The recorder lives on through Restart, so the second run's
    // row follows the first run's and does not start the text.
    EXPECT_NE(stats->GetPendingImmediateRows().find("|user_load,1,getUser,," + duid + ",,,"), std::string::npos);
    EXPECT_EQ(ids->GetPid(), pid);
    EXPECT_EQ(ids->GetDuId(), duid);
}

TEST_F(PlayerIdTest, PidManagerWithoutARecorderStillMakesTheId) {
    // Takes away the recorder made in SetUp, to show that the id is made and stored without anyone
    // to report it to.
    QZ::StatsController::clearInstance();
    PIDManager* ids = Wake<PIDManager>();
    ids->Init();
    EXPECT_EQ(PlayerPrefs::GetString("pid"), ids->PID);
    EXPECT_EQ(ids->userstate, "createNewUser");
}

TEST_F(PlayerIdTest, OneManagerLivesAtATime) {
    PIDManager* first = Wake<PIDManager>();
    engine::GameObject* second = engine::GameObject::Create("Ids2");
    second->AddComponent<PIDManager>();
    // The second manager's object disappears with this step, while the first stays the instance.
    Step();
    EXPECT_EQ(PIDManager::instance.get(), first);
    EXPECT_EQ(engine::GameObject::Find("Ids2"), nullptr);
}

TEST_F(PlayerIdTest, NewPidManagerWithoutADeviceIdMakesAnIdOfTheFourCharactersAlone) {
    NewPIDManager* ids = Wake<NewPIDManager>();
    EXPECT_EQ(ids->GetUserState(), "createNewUser");
    // Before PidInit the getters answer with these fixed texts, not with an empty string.
    EXPECT_EQ(ids->GetPid(), "eventCheck2 :: no_pid_has_found");
    EXPECT_EQ(ids->GetDuId(), "eventCheck2 :: no_duid_has_found");
    ids->PidInit();
    const std::string pid = PlayerPrefs::GetString("pid");
    EXPECT_TRUE(FourChars(pid)) << pid;
    EXPECT_EQ(ids->userState(), "createNewUser");
    EXPECT_FALSE(PlayerPrefs::HasKey("duid"));
    // The recorder gets the id even though no device id is stored.
    EXPECT_EQ(stats->GetPid(), pid);
    // Still no "duid": the next run makes a new id.
    EXPECT_EQ(ids->GetUserState(), "createNewUser");
}

TEST_F(PlayerIdTest, NewPidManagerKeepsTheSharedIdsOnTheNextRun) {
    NewPIDManager* ids = Wake<NewPIDManager>();
    ids->SetDuid("device-1");
    ids->PidInit();
    const std::string pid = ids->pid();
    EXPECT_TRUE(pid.starts_with("device-1"));
    // "device-1" has 8 characters, so the random part starts at index 8.
    EXPECT_TRUE(FourChars(pid.substr(8))) << pid;

    Restart(ids);
    ids = Wake<NewPIDManager>();
    // Asked before PidInit, the state already comes from the preferences of the previous run.
    EXPECT_EQ(ids->GetUserState(), "getUser");
    ids->PidInit();
    EXPECT_EQ(ids->pid(), pid);
    EXPECT_EQ(ids->userState(), "getUser");
    EXPECT_EQ(ids->GetDuId(), "device-1");

    // The older manager reads the same preferences and makes nothing new.
    Restart(ids);
    // Both managers use the same keys, "pid" and "duid", so changing a key in one would give
    // returning players a new id in the other.
    PIDManager* older = Wake<PIDManager>();
    older->Init();
    EXPECT_EQ(older->PID, pid);
    EXPECT_EQ(older->userstate, "getUser");
}

TEST(PlayerIdChars, EveryCharacterOfTheAlphabetIsDrawn) {
    // With 36 characters drawn evenly, the chance that a given one is missing from 4000 draws is
    // (35/36)^4000, far too small to make this test fail by luck. A shorter string would weaken
    // that.
    const std::string drawn = LOBBY::PlayerIdKeys::RandomChars(4000);
    ASSERT_EQ(drawn.size(), 4000u);
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) EXPECT_NE(drawn.find(c), std::string::npos) << c;
    // The loop shows that no character is left out; this shows that nothing outside the alphabet
    // gets in.
    EXPECT_EQ(drawn.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos);
}

}  // namespace
