#include "lobby/profile/GameTimeCounter.h"

#include <algorithm>

#include "cardgame/kit/GameController.h"
#include "engine/storage/PlayerPrefs.h"
#include "lobby/profile/LastFiveMatchData.h"

namespace Profile {

void GameTimeCounter::Start() {
    if (instance.get() != this) return;  // a duplicate, going with its object
    lastTime = engine::PlayerPrefs::GetInt(key, 0);
    CountTime();
    // Scaled time: the count stands still while the app freezes its time scale.
    InvokeRepeating("CountTime", 60, 60, [this] { CountTime(); });
    newGame_ = ZUNDRA_KIT::GameController::OnNewGameStart.Add([] { LastFiveMatchData::Get().GameStarted(); });
}

void GameTimeCounter::OnDestroy() {
    CancelInvoke("CountTime");
    ZUNDRA_KIT::GameController::OnNewGameStart.Remove(newGame_);
}

int GameTimeCounter::MaxTime() const {
    return std::max(engine::PlayerPrefs::GetInt(key, 0), lastTime);
}

void GameTimeCounter::CountTime() {
    engine::PlayerPrefs::SetInt(key, engine::PlayerPrefs::GetInt(key, 0) + 1);
}

}  // namespace Profile
