#pragma once
// The real online table scene on the fake clock, with no game server: players are seated by raising the room's
// join updates and player information as the room would.

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "gameserver/room/Korvel_MG.h"
#include "gameserver/room/RoomJoin.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "scenes/OnlineTableScene.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/session/UserManager.h"
#include "tests/support/EngineFixture.h"

namespace korvel::bench {

struct OnlineSceneRun {
    test::TestEngine harness;

    /// With `picturesOnly` every seat shows a picture avatar: no animated character moves at the table.
    explicit OnlineSceneRun(const std::string& roomCode = "default", bool picturesOnly = false)
        : picturesOnly_(picturesOnly) {
        QZ::UserManager::SharedController().SetLoginRecordForTests("p1", "tok-1");
        QZ::ConfigFile::SetOverrideText(R"({"Korvel":{"GameServerUrl":""}})");
        QZ::ConfigFile::ResetForTests();
        Korvel_MG::ResetConfigForTests();
        RoomJoin::RoomCode = roomCode;
        auto& looks = AnimAvater::AvaterOfflineData::Instance();
        looks.AvatarUsing = {picturesOnly ? 501 : 2, 1, 0, 3};
        looks.FrameUsing = {3, 5, 4, 3};
        engine::SceneManager::RegisterScene(scenes::kOnlineTableScene, scenes::BuildOnlineTableScene);
        engine::SceneManager::LoadScene(scenes::kOnlineTableScene);
        harness.RunFor(0.1);
    }
    ~OnlineSceneRun() {
        if (Korvel_MG::korvelDefaultMg) Korvel_MG::korvelDefaultMg->Disconnect();
        Korvel_MG::korvelDefaultMg.reset();
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        QZ::ConfigFile::ResetForTests();
        Korvel_MG::ResetConfigForTests();
        QZ::UserManager::SharedController().ResetForTests();
        RoomJoin::RoomCode = "default";
    }

    /// The room lists the device and the first `count` - 1 others, with their looks.
    void Seat(int count) {
        static const char* const names[] = {"Asha Rao", "Birk Holm", "Cato Vance"};
        // The partner wears an animated character unless the run seats pictures only.
        static const int avatars[][2] = {{502, 2}, {4, 7}, {506, 11}};
        const int partnerAvatar = picturesOnly_ ? 504 : avatars[1][0];
        std::vector<mg::common::PlayerDisplayInfo> list;
        std::vector<mg::common::PlayerInfo> info;
        for (int g = 0; g < count; ++g) {
            mg::common::PlayerDisplayInfo p;
            p.pid = g == 0 ? "p1" : "bot-" + std::to_string(g);
            p.name = g == 0 ? "You" : names[g - 1];
            list.push_back(p);
            mg::common::PlayerInfo i;
            i.pid = p.pid;
            if (g > 0)
                i.playerDetails = mg::common::PlayerDetailsToShow{
                    p.name, "", g == 2 ? partnerAvatar : avatars[g - 1][0], avatars[g - 1][1]};
            info.push_back(i);
        }
        KorvelGameRoom::OnPlayerRoomJoinUpdateInfo.Raise(list.back(), list);
        KorvelGameRoom::OnPlayerInfo.Raise(info);
    }

private:
    bool picturesOnly_;
};

}  // namespace korvel::bench
