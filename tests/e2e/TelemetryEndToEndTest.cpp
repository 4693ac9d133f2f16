// Runs the korvel executable headless with its settings pointed at the fake collector and a player id in its
// preferences: the rows of the run reach the collector while it plays. The recorder's shortest periods (3 s to
// disk, 30 s to the server) set the run's length.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/FileIO.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeCollector.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    return engine::FileIO::ReadAllText(path.string()).value_or("");
}

// ",open,1," and a session id: eight digits of seconds, "_", five digits.
bool EndsWithOpenAndASessionId(const std::string& row) {
    const std::string tail = ",open,1,";
    const std::size_t at = row.rfind(tail);
    if (at == std::string::npos || row.size() != at + tail.size() + 14) return false;
    const std::string session = row.substr(at + tail.size());
    for (std::size_t i = 0; i < session.size(); ++i)
        if (i == 8 ? session[i] != '_' : !std::isdigit(static_cast<unsigned char>(session[i]))) return false;
    return true;
}

TEST(TelemetryEndToEnd, AHeadlessRunDeliversItsRowsToTheCollector) {
    korvel::test::TempDir dir;
    korvel::test::FakeCollector collector;
    const nlohmann::json settings = {
        {"QZ_Stats", {{"CurrentServerDetails", collector.url()}, {"FlushToDisk", 0.2}, {"FlushStatsToServer", 0.5}}}};
    ASSERT_TRUE(engine::FileIO::WriteAllText((dir.path() / "collector.json").string(), settings.dump()));
    const nlohmann::json prefs = {{"qz:t:user_configuration_pid", {{"t", "string"}, {"v", "e2e-player"}}}};
    ASSERT_TRUE(engine::FileIO::WriteAllText((dir.path() / "prefs.json").string(), prefs.dump()));

    const std::string command = "cd '" + dir.str() + "' && XDG_STATE_HOME='" + dir.str() + "' XDG_CACHE_HOME='" +
                                dir.str() + "' '" + KORVEL_BINARY + "' --headless --seconds 34 --data-dir '" +
                                dir.str() + "' --config '" + (dir.path() / "collector.json").string() +
                                "' > stdout.txt 2> stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(dir.path() / "stderr.txt");

    // The app-open row arrives at once, by itself, with the run's session id.
    const auto open = collector.AcceptedOpenRows();
    ASSERT_EQ(open.size(), 1u) << ReadAll(dir.path() / "stderr.txt");
    ASSERT_TRUE(EndsWithOpenAndASessionId(open[0])) << open[0];
    const std::string session = open[0].substr(open[0].size() - 14);
    // The counter rows of the first group of batches (the start's rows) go up with the player id and the heartbeat
    // once the group is finished, and their file is deleted.
    const auto uploads = collector.Posts("p");
    ASSERT_FALSE(uploads.empty()) << ReadAll(dir.path() / "stderr.txt");
    const auto parts = uploads[0].Parts();
    ASSERT_GE(parts.size(), 3u);
    EXPECT_EQ(parts[0], "e2e-player,gplay");
    EXPECT_TRUE(parts.back().starts_with("heartbeat,")) << parts.back();
    for (std::size_t i = 1; i < parts.size(); ++i) EXPECT_TRUE(parts[i].ends_with("," + session)) << parts[i];
    for (const auto& post : collector.Posts()) EXPECT_TRUE(post.accepted()) << post.field << " " << post.value;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "statsDir" / (session + "_counter_0")));
}

}  // namespace
