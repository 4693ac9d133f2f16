#pragma once
// Counts the minutes the app has run, for the profile's play time, and records every fresh match in the last
// five results.

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"

namespace Profile {

class GameTimeCounter final : public engine::Singleton<GameTimeCounter> {
public:
    static constexpr const char* key = "_total_game_time";

    static GameTimeCounter* Get() { return instance.get(); }
    /// The larger of the stored minutes and those stored when the counter started.
    int MaxTime() const;
    /// Adds one minute.
    void CountTime();

private:
    void Start() override;
    void OnDestroy() override;

    int lastTime = 0;
    engine::Subscription newGame_;
};

}  // namespace Profile
