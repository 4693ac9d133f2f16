/*
 * Keeps a picked match in one registered holder. SetData fills it and marks it as picked, which
 * Watching() reads, and DestroySelf withdraws both the mark and the registration.
 */
#include "offline/TV_MatchData.h"

#include "app/ui/ToastNotification.h"
#include "engine/core/Transform.h"
#include "engine/storage/Log.h"
#include "engine/time/Time.h"
#include "platform/device/Device.h"

namespace RIZUVO {

void TV_MatchData::Awake() {
    ClaimInstance();
}

void TV_MatchData::OnDestroy() {
    // Only the registered holder clears the registration, so the end of a duplicate leaves the
    // real one in place.
    if (instance.get() == this) instance.Reset();
}

void TV_MatchData::SetData(const std::string& gameName,
                           const std::vector<engine::Handle<engine::GameObject>>& allAvatars,
                           const std::vector<std::vector<int>>& allScoresPerGame, const std::vector<float>& allScores,
                           const std::vector<std::vector<int>>& allBagScoresPerGame, int minScore, int maxScore,
                           int games, int viewCount, const std::string& sceneName,
                           engine::ScreenOrientation orientation) {
    CurrentGameName = gameName;
    AllAvatars = allAvatars;
    for (const auto& avatar : AllAvatars)
        if (avatar) avatar->transform()->SetParent(transform(), false);
    AllScoresPerGame = allScoresPerGame;
    AllScores = allScores;
    AllBagScoresPerGame = allBagScoresPerGame;
    minScoreLimit = minScore;
    maxScoreLimit = maxScore;
    gameCount = games;
    ViewCount = viewCount;
    CurrentSceneName = sceneName;
    CurrentSceneOrientation = orientation;
    // Set last, once all the match data is stored.
    HasLiveMatchData = true;
}

bool TV_MatchData::CheckInternet() {
    if (platform::Device::IsNetworkAvailable()) return true;
    if (auto* toast = Korvel::ToastNotification::instance.get()) toast->Show(kNoInternet, true, 2.0f);
    // The way back is optional: without an installed loadMainMenu the caller still gets false and
    // must stop by itself.
    if (loadMainMenu) loadMainMenu();
    return false;
}

void TV_MatchData::CalculateAndSendStreamTime(const std::string&) {
    engine::Debug::Log("Live match watched for " + std::to_string(engine::Time::unscaledTime() - StreamStartTime) +
                       " s");
}

void TV_MatchData::DestroySelf() {
    // Unregistered before the object is destroyed, so Watching() is false from here on, whenever
    // the teardown itself runs.
    if (instance.get() == this) instance.Reset();
    HasLiveMatchData = false;
    engine::Object::Destroy(gameObject());
}

}  // namespace RIZUVO
