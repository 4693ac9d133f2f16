/*
 * Checks which identity values VerdoCache keeps in memory, which it saves in the preferences, and
 * what a restart leaves of them; one further test has UserManager refuse a game method when nobody
 * is logged in. The cache is static state shared by the tests, so those on its identity values
 * call ResetForTests at both ends. A restart is played by dropping the preferences and the cache's
 * memory, then calling Init again.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/routine/WorkerPool.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/device/Device.h"
#include "sdk/session/UserManager.h"
#include "sdk/session/VerdoCache.h"
#include "tests/support/EngineFixture.h"

namespace {

TEST(VerdoCache, IdentityComesFromThePreferencesAndTheDeviceIdIsMadeOnce) {
    korvel::test::TestEngine harness;
    VerdoCache::ResetForTests();
    EXPECT_EQ(VerdoCache::Pid(), "");
    EXPECT_EQ(VerdoCache::Coins(), "0");
    EXPECT_EQ(VerdoCache::Username(), "You");
    VerdoCache::Init();
    const std::string duid = VerdoCache::Duid();
    EXPECT_FALSE(duid.empty());
    EXPECT_EQ(duid, platform::Device::DeviceUniqueId());
    // Changes the stored id behind the cache's back. The second Init must keep the id already in
    // memory; "stored" is only taken up after the reset below.
    engine::PlayerPrefs::SetString("qz:t:secure_unique_device_id", "stored");
    VerdoCache::Init();
    EXPECT_EQ(VerdoCache::Duid(), duid);

    VerdoCache::SetPid("P1");
    VerdoCache::SetUsername("Ann");
    harness.RestartStorage();
    VerdoCache::ResetForTests();
    EXPECT_EQ(VerdoCache::Pid(), "P1");  // saved at once
    // The name was saved as "Ann", yet the cache answers with its default after a reset, and the
    // next test shows that Init does not change this.
    EXPECT_EQ(VerdoCache::Username(), "You");
    VerdoCache::Init();
    EXPECT_EQ(VerdoCache::Duid(), "stored");
    VerdoCache::ResetForTests();
}

TEST(VerdoCache, TheIdentitySurvivesARestartAndAnUnchangedPidWritesNothing) {
    korvel::test::TestEngine harness;
    VerdoCache::ResetForTests();
    VerdoCache::Init();
    const std::string duid = VerdoCache::Duid();
    VerdoCache::SetPid("P7");
    VerdoCache::SetCoins("1250");
    VerdoCache::SetUsername("Ann");
    // A process killed now keeps the id, the coin text and the name: every write saved the store at once.
    engine::PlayerPrefs::Reset();
    VerdoCache::ResetForTests();
    EXPECT_EQ(VerdoCache::Pid(), "P7");
    EXPECT_EQ(VerdoCache::Coins(), "1250");
    EXPECT_EQ(engine::PlayerPrefs::GetString("username"), "Ann");

    harness.RestartStorage();
    VerdoCache::ResetForTests();
    VerdoCache::Init();
    EXPECT_EQ(VerdoCache::Pid(), "P7");
    EXPECT_EQ(VerdoCache::Coins(), "1250");
    EXPECT_EQ(VerdoCache::Username(), "You");
    EXPECT_EQ(VerdoCache::Duid(), duid);  // the device keeps its id in the data folder
    EXPECT_EQ(engine::FileIO::ReadAllText(harness.dataDir().str() + "/device_id"), duid);

    // Memory still holds "P7" while the preference now says "elsewhere". SetPid compares with
    // memory and skips the write, and Pid() then shows the preference, so a write would be visible
    // here as "P7".
    engine::PlayerPrefs::SetString("qz:t:user_configuration_pid", "elsewhere");
    VerdoCache::SetPid("P7");  // equal to the id in memory: nothing is written
    EXPECT_EQ(VerdoCache::Pid(), "elsewhere");
    VerdoCache::ResetForTests();
}

TEST(VerdoCache, TheSharedDeviceIdOfSomeDevicesIsNeverTaken) {
    korvel::test::TestEngine harness;
    // Plants the shared id where the device id is kept, so that GenerateDuid would find it. It has
    // 16 characters, so the minimum of 32 below rules it out as well.
    ASSERT_TRUE(engine::FileIO::WriteAllText(harness.dataDir().str() + "/device_id", "9774d56d682e549c"));
    const std::string first = VerdoCache::GenerateDuid();
    EXPECT_NE(first, "9774d56d682e549c");
    EXPECT_GE(first.size(), 32u) << first;
}

TEST(UserManager, StaysLoggedOutAndRefusesGameMethodsWithoutASession) {
    korvel::test::TestEngine harness;
    auto& users = QZ::UserManager::SharedController();
    EXPECT_EQ(&users, &QZ::UserManager::SharedController());
    EXPECT_FALSE(users.IsOnlineLoggedIn());
    EXPECT_EQ(users.GetPid(), "");
    auto call = users.callGameMethod("updateDataCount", {});
    // Drains the workers first and then runs one frame, so the call has had both a worker's turn
    // and an engine frame before its end is checked.
    engine::WorkerPool::Shared().WaitIdle();
    harness.Step();
    ASSERT_TRUE(call.IsDone());
    EXPECT_TRUE(call.Failed());
}

}  // namespace
