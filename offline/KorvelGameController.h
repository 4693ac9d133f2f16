#pragma once
// The offline match controller: starts a match the way its mode asks (rules card, arranged lucky-round deal,
// offer to resume a saved classic match), reports and tests the match end after every deal, shows adverts
// between deals, ends the match with its final result and adds the deal engine's state to the saved match.

#include <functional>
#include <string>

#include "cardgame/kit/GameController.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/InterfaceRef.h"
#include "lobby/achievements/AllAchievementPropertyIDs.h"
#include "offline/IKorvelTableView.h"
#include "offline/OfflineSession.h"

namespace Korvel {

class KorvelGame;
class KorvelGameData;

class KorvelGameController final : public ZUNDRA_KIT::GameController {
public:
    enum class GameModes { BOT = 0, MULTIPLAYER = 1, ONLINE = 2 };
    static inline engine::SceneInstance<KorvelGameController> intance;

    void OnGameControllerInitialized() override;
    void SetExtraData() override;
    bool ProceedToNextGame() override;
    void FinalScoreCalculation() override;
    void PromptPreviousGameDataLoaded(std::function<void(bool resume)> callback) override;
    void SetGameStartStats() override;

    void OnNewGameStart();
    void SetStats(const std::string& kind);
    std::string GetGameID() const;
    void OrchestrateLuckyRound();
    void OnAdClosed() { Input(true); }
    /// The table shows a watched live match: four bots, nothing saved or read, no reports of the player's
    /// progress, no rules cards and no adverts.
    bool IsWatchedMatch() const { return watched_; }
    bool IsPlayersOwnGame() const override { return !watched_; }

    engine::InterfaceRef<IKorvelTableView> uiManager;
    std::string gameStartTxt, leadTxt;
    int gameCount = 0;
    int GAME_END_SCORE = 6;
    int leadNo = 1;
    bool showInterAd = false;
    std::string _gameTypes[1] = {"Korvel"};

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    KorvelGame* myGame() const;
    KorvelGameData* State() const;
    IKorvelTableView& View() const;
    GameMode Mode() const { return OfflineSession::CurrentGameMode; }
    void Input(bool on);
    void Counter(const std::string& key, int increment);
    void Achievement(LOBBY::AllAchievementPropertyIDs id);
    void AdBetweenDeals();
    /// Freezes input and hands the advert to the facade when one is ready; `failed` otherwise.
    void ShowAdNow(const std::string& placement, std::function<void()> shown, std::function<void()> failed);
    void FinalAd();
    void ClearResumeReminder();
    void StartFreshFirstDeal();
    engine::Routine DelayedAction(std::function<void()> action, float delay);

    engine::Subscription adClosed_;
    bool watched_ = false;
    bool resumeOffered_ = false;  // the back key is off until the offer is answered
};

}  // namespace Korvel
