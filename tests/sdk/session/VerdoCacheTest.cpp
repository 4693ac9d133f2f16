#include <gtest/gtest.h>

#include <string>

#include "engine/routine/WorkerPool.h"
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
    engine::PlayerPrefs::SetString("qz:t:secure_unique_device_id", "stored");
    VerdoCache::Init();
    EXPECT_EQ(VerdoCache::Duid(), duid);

    VerdoCache::SetPid("P1");
    VerdoCache::SetUsername("Ann");
    harness.RestartStorage();
    VerdoCache::ResetForTests();
    EXPECT_EQ(VerdoCache::Pid(), "P1");  // saved at once
    EXPECT_EQ(VerdoCache::Username(), "You");
    VerdoCache::Init();
    EXPECT_EQ(VerdoCache::Duid(), "stored");
    VerdoCache::ResetForTests();
}

TEST(UserManager, StaysLoggedOutAndRefusesGameMethodsWithoutASession) {
    korvel::test::TestEngine harness;
    auto& users = QZ::UserManager::SharedController();
    EXPECT_EQ(&users, &QZ::UserManager::SharedController());
    EXPECT_FALSE(users.IsOnlineLoggedIn());
    EXPECT_EQ(users.GetPid(), "");
    auto call = users.callGameMethod("updateDataCount", {});
    engine::WorkerPool::Shared().WaitIdle();
    harness.Step();
    ASSERT_TRUE(call.IsDone());
    EXPECT_TRUE(call.Failed());
}

}  // namespace
