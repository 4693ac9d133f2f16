// Runs the korvel executable at the online table with no game server it may reach: the session's watchdog keeps
// trying to connect on a worker, and the run must still end when its frames are done.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/EngineFixture.h"

namespace {

TEST(OnlineTableEndToEnd, ARunThatEndsAtTheTableWithoutAServerExits) {
    korvel::test::TempDir dir;
    // `timeout` ends a run that hangs with 124, so a hang fails here instead of holding the suite.
    const std::string command = "cd '" + dir.str() + "' && XDG_STATE_HOME='" + dir.str() + "' XDG_CACHE_HOME='" +
                                dir.str() + "' timeout 60 '" + KORVEL_BINARY +
                                "' --headless --fixed-step --scene korvel_game_scene_mp --frames 60 --data-dir '" +
                                dir.str() + "' > stdout.txt 2> stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "124 is a run that did not end";
}

}  // namespace
