// Runs the korvel executable headless with its settings pointed at the fake backend: a second after start it logs
// in as a guest and hands the login over, the wallet starting without the daily reward still to collect.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/storage/FileIO.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeBackend.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    return engine::FileIO::ReadAllText(path.string()).value_or("");
}

TEST(LoginEndToEnd, AHeadlessRunLogsInAsAGuestAndHandsTheLoginOver) {
    korvel::test::TempDir dir;
    korvel::test::FakeBackend backend;
    korvel::test::LoginAnswer answer;
    answer.pid = "P-e2e";
    answer.username = "Rhea";
    answer.coins = 1000;
    answer.gameStart = 12;
    answer.dailyBonus = {{"lastRewardTime", 1}, {"reward", 100}};
    answer.data = {{"showDailyBonus", true},
                   {"dailyBonusEnable", true},
                   {"bucketMapping", {{"A", 100}, {"B", 500}}},
                   {"minimumBucketName", "A"},
                   {"economyEnable", true},
                   {"coinsOnAds", {{"rewardType", "coins"}, {"rewardQuantity", 50}}}};
    backend.AnswerLogin(answer);
    const nlohmann::json settings = {{"QZ_Orbek", {{"CurrentServerDetails", backend.url()}}}};
    ASSERT_TRUE(engine::FileIO::WriteAllText((dir.path() / "backend.json").string(), settings.dump()));

    const std::string command = "cd '" + dir.str() + "' && XDG_STATE_HOME='" + dir.str() + "' XDG_CACHE_HOME='" +
                                dir.str() + "' '" + KORVEL_BINARY + "' --headless --seconds 4 --data-dir '" +
                                dir.str() + "' --config '" + (dir.path() / "backend.json").string() +
                                "' > stdout.txt 2> stderr.txt";
    const int status = std::system(command.c_str());
    const std::string log = ReadAll(dir.path() / "stderr.txt") + ReadAll(dir.path() / "stdout.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;

    // One guest login, then the first login's shop call; the hand-over ran to its end.
    const auto logins = backend.Calls("/userLoadOrCreate");
    ASSERT_EQ(logins.size(), 1u) << log;
    EXPECT_EQ(logins[0].problem, "");
    // The push token of the start and the attribution service's install id travel in the login.
    EXPECT_TRUE(logins[0].body["auditInfo"]["PNToken"].get<std::string>().starts_with("desktop-push-")) << log;
    EXPECT_FALSE(logins[0].body["appsFlyerID"].get<std::string>().empty()) << log;
    const auto methods = backend.Calls("/methodCall");
    ASSERT_FALSE(methods.empty()) << log;
    EXPECT_EQ(methods[0].body["method"], "getShopData");
    EXPECT_EQ(log.find("hand-over stopped"), std::string::npos) << log;
    EXPECT_NE(log.find("QZSDKController : login handed over to P-e2e"), std::string::npos) << log;

    // The identity, the wallet less the reward still to collect and the games started are kept on the device.
    const auto prefs = nlohmann::json::parse(ReadAll(dir.path() / "prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << ReadAll(dir.path() / "prefs.json");
    EXPECT_EQ(prefs["qz:t:user_configuration_pid"]["v"], "P-e2e");
    EXPECT_EQ(prefs["CoinCount"]["v"], "900");
    EXPECT_EQ(prefs["gameStart"]["v"], 12);
}

}  // namespace
