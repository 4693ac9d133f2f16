#pragma once
// What the achievement tests share: an achievement of badge steps, and a frame loop with the stats recorder and
// the save file at hand.

#include <string>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "lobby/achievements/Achievement.h"
#include "platform/json/Record.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

namespace korvel::test {

/// One property on `id` with bronze, silver and gold (as many as given) at these per-step thresholds.
inline LOBBY::Achievement Steps(const std::string& name, LOBBY::AllAchievementPropertyIDs id,
                                std::vector<int> thresholds) {
    LOBBY::Achievement achievement;
    LOBBY::AchievementProperty property;
    property.ID = id;
    const LOBBY::BadgeProperty badges[] = {LOBBY::BadgeProperty::Bronze, LOBBY::BadgeProperty::Silver,
                                           LOBBY::BadgeProperty::Gold};
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        property.Badges.push_back({badges[i], thresholds[i], name, name + " description"});
    achievement.Properties.push_back(property);
    return achievement;
}

class AchievementFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
        savePath = engine::Storage::persistentDataPath() + "/KV_Achievement3.txt";
    }
    void TearDown() override {
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
    }
    LOBBY::NewAchievementData Saved() const {
        auto text = engine::FileIO::ReadAllText(savePath);
        if (!text) return {};
        auto parsed = platform::json::Decode<LOBBY::NewAchievementData>(*text);
        return parsed ? parsed.Value() : LOBBY::NewAchievementData{};
    }

    QZ::StatsController* stats = nullptr;
    std::string savePath;
};

}  // namespace korvel::test
