/*
 * Fills the live-match lobby with randomly drawn cards. Start clears the back action and the
 * holder of an earlier match, then hands over to the ListMatches routine. That makes a new holder,
 * checks the connection through it, waits, and makes the profiles before the cards.
 */
#include "offline/viewer/TvLobbyLoader.h"

#include "app/shell/BackButtonPressHandler.h"
#include "app/shell/SceneLoader.h"
#include "app/table/ProfileLoader.h"
#include "app/util/GameRandom.h"
#include "engine/core/Transform.h"
#include "engine/storage/Log.h"
#include "offline/TV_MatchData.h"
#include "offline/viewer/MatchInfo.h"

namespace RIZUVO {

using Korvel::GameRandom;

namespace {

void LoadMainMenu() {
    if (auto* loader = Korvel::SceneLoader::instance.get()) loader->LoadMainMenu(false);
}

}  // namespace

void TvLobbyLoader::GoBack() {
    LoadMainMenu();
}

void TvLobbyLoader::Start() {
    if (!TV_MatchData::loadMainMenu) TV_MatchData::loadMainMenu = LoadMainMenu;
    waitSeconds = GameRandom::Range(2.0f, 5.0f);
    Korvel::BackButtonPressHandler::CustomAction = nullptr;
    if (auto* old = TV_MatchData::instance.get()) old->DestroySelf();
    StartRoutine(ListMatches());
}

engine::Routine TvLobbyLoader::ListMatches() {
    // Puts the end of a frame between the removal of the old holder in Start and the making of the
    // new one.
    co_await engine::EndOfFrame();
    if (MatchDataHolder) {
        engine::GameObject* holder = engine::Object::Instantiate(MatchDataHolder.get());
        if (holder) holder->SetActive(true);
        // A failed connection check ends the listing here: the wait text stays up and no cards are
        // made.
        if (auto* data = TV_MatchData::instance.get(); data && !data->CheckInternet()) co_return;
    } else {
        engine::Debug::LogError("Data Holder is null !!!!!!!!");
    }
    co_await engine::WaitForSeconds(waitSeconds);
    if (WaitTxt)
        WaitTxt->gameObject()->SetActive(false);
    else
        engine::Debug::LogError("WaitText is null !!!!!!!!!");
    if (AllMatchData.empty() || !MatchInfoPrefab) co_return;
    // The upper bound is left out, so this gives 1 to 5 matches; 3 matches ask for 15 profiles.
    const int count = GameRandom::Range(1, 6);
    if (auto* profiles = Korvel::ProfileLoader::instance.get())
        profiles->MakeProfiles(5 * count);
    else
        engine::Debug::LogError("Profile loader is null !!!!!!!!!");
    for (int i = 0; i < count; ++i) {
        // Each draw is independent, so the same template can appear on several cards.
        const LiveMatchData& t =
            AllMatchData[static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(AllMatchData.size())))];
        const int players = t.GetTotalPlayersNumber();
        const int games = t.GetRandomGameCount();
        auto* card = engine::Object::Instantiate(MatchInfoPrefab.get(), Content.get());
        if (!card) continue;
        card->gameObject()->SetActive(true);
        card->Init(i * players, t.isPlayedInTeam, players, t.name, t.minScoreLimit, t.maxScoreLimit,
                   t.scoreHasFractionalPart, t.minBagScoreLimit, t.maxBagScoreLimit, games, t.gameScene,
                   t.sceneOrientation);
        cards.emplace_back(card);
    }
}

}  // namespace RIZUVO
