#pragma once
// A fixture for the game's session against the scripted game server: the login record "p1"/"tok-1", the server's
// URL through the settings override, the room's flags cleared; everything put back afterwards.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/routine/MainThreadQueue.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "gameserver/room/Korvel_MG.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/QZLogger.h"
#include "sdk/session/UserManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/gameserver/ScriptedGameServer.h"

namespace korvel::test {

class TableSessionFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        QZLogger::Init(QZLogger::Level::Debug);
        QZ::UserManager::SharedController().SetLoginRecordForTests("p1", "tok-1");
        std::string base = server.wsUrl();
        base.resize(base.size() - std::string("/game/korvel").size());
        QZ::ConfigFile::SetOverrideText(R"({"Korvel":{"GameServerUrl":")" + base + R"("}})");
        QZ::ConfigFile::ResetForTests();
        Korvel_MG::ResetConfigForTests();
        Korvel_MG::korvelDefaultMg.reset();
        KorvelGameRoom::reconnectionFlag = KorvelGameRoom::IsAlreadyPlayerJoined = false;
    }
    void TearDown() override {
        if (Korvel_MG::korvelDefaultMg) Korvel_MG::korvelDefaultMg->Disconnect();
        Korvel_MG::korvelDefaultMg.reset();
        Korvel_MG::defaultKorvelGameHandler()->CurrentGameRoom.reset();
        engine::MainThreadQueue::Main().Drain();
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        QZ::ConfigFile::ResetForTests();
        Korvel_MG::ResetConfigForTests();
        QZ::UserManager::SharedController().ResetForTests();
        QZLogger::ResetForTests();
        EngineFixture::TearDown();
    }
    // Frames of the real loop until the condition holds; the socket's threads and the workers (the watchdog among
    // them) get a moment between frames, so a loaded machine only makes the wait longer.
    bool Until(const std::function<bool()>& condition) {
        for (int i = 0; i < 2000 && !condition(); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    LogCapture logs;
    gameserver::ScriptedGameServer server;
};

}  // namespace korvel::test
