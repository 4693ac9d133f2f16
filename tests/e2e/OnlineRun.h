#pragma once
// The set-up of an online run of the korvel executable: the fake backend answering the guest login, the scripted
// game server, the settings override pointing the SDK at both, and a device that was offered the first-run name
// panel already, so the panel covers none of the lobby.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/FileIO.h"
#include "tests/e2e/KorvelRun.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/gameserver/ScriptedGameServer.h"

namespace korvel::e2e {

/// A guest login's answer: 1000 coins, table A at stake 100, no daily bonus (so the lobby's share button shows once
/// the login is handed over).
inline korvel::test::LoginAnswer GuestLogin(const std::string& pid) {
    korvel::test::LoginAnswer answer;
    answer.pid = pid;
    answer.coins = 1000;
    answer.data = {{"dailyBonusEnable", false},
                   {"bucketMapping", {{"A", 100}}},
                   {"minimumBucketName", "A"},
                   {"economyEnable", true}};
    return answer;
}

struct OnlineRun {
    /// Answers the login with `answer` and writes the settings override and the preferences into the data folder.
    explicit OnlineRun(const korvel::test::LoginAnswer& answer) {
        backend.AnswerLogin(answer);
        std::string base = server.wsUrl();
        base.resize(base.size() - std::string(korvel::test::gameserver::ScriptedGameServer::kBasePath).size());
        const nlohmann::json settings = {{"QZ_Orbek", {{"CurrentServerDetails", backend.url()}}},
                                         {"Korvel", {{"GameServerUrl", base}}}};
        config = (dir.path() / "settings.json").string();
        EXPECT_TRUE(engine::FileIO::WriteAllText(config, settings.dump()));
        const nlohmann::json namePanelSeen = {{"Show_Edit_Name_Popup", {{"t", "int"}, {"v", 1}}}};
        EXPECT_TRUE(engine::FileIO::WriteAllText((dir.path() / "prefs.json").string(), namePanelSeen.dump()));
    }

    /// The run's options: the settings override, then `extra`.
    std::vector<std::string> Options(std::vector<std::string> extra = {}) const {
        extra.insert(extra.begin(), {"--config", config});
        return extra;
    }
    /// What the run has logged so far.
    std::string Log() const { return korvel::test::ReadAll((dir.path() / "stderr.txt").string()); }
    /// Every frame the server received, one a line, and the played games' faults.
    std::string Seen() const {
        std::string seen;
        for (const auto& frame : server.Frames()) seen += "\n  " + frame.ToString();
        for (const auto& fault : server.Faults()) seen += "\n  fault: " + fault;
        return seen;
    }

    korvel::test::TempDir dir;
    korvel::test::FakeBackend backend;
    korvel::test::gameserver::ScriptedGameServer server;
    std::string config;
};

}  // namespace korvel::e2e
