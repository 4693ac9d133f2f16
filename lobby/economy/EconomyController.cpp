/*
 * Keeps the player's coins and chosen stake in one optional record and steers the bet popup and
 * the start of online play from it. SetEconomyData fills the record; until then coin changes are
 * dropped and StartGame joins with a stake of 0. A coin change goes to the record first and raises
 * CoinsChanged afterwards, so a listener reads the new balance. The popup's buttons call back into
 * NextSkill, PreviousSkill and StartGame. Other layers are reached through the shared Services
 * callbacks, which are tested before each use.
 */
#include "lobby/economy/EconomyController.h"

#include "app/util/Utils.h"
#include "engine/core/Bind.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "sdk/session/UserManager.h"
#include "telemetry/stats/CounterRow.h"

namespace LOBBY {

void EconomyController::SetEconomyData(const std::string& minimumBucketName, const platform::json::Tree& bucketMapping,
                                       bool economyEnable, std::int64_t coins) {
    // A repeated hand-over replaces the whole record, so a bucket chosen earlier is lost and the
    // choice is back at the minimum bucket.
    m_EconomyData.emplace(minimumBucketName, bucketMapping, economyEnable, coins);
    CoinsChanged.Raise();
    // Uses the stored pointer instead of BetSelectionPopup(), so a hand-over relabels a popup that
    // was already found but does not go looking for one.
    if (m_BetSelectionPopup) m_BetSelectionPopup->SetSkillBucketName(m_EconomyData->CurrentBucketName);
}

std::int64_t EconomyController::GetCoins() const {
    return m_EconomyData ? m_EconomyData->coins() : 0;
}

void EconomyController::Awake() {
    // An instance whose claim fails leaves before subscribing and so never receives the room's
    // winnings.
    if (!ClaimInstance()) return;
    winnings_ = KorvelGameRoom::OnCreditWinnings.Add(engine::Bind(this, &EconomyController::CreditWinnings));
}

void EconomyController::CreditWinnings(std::int64_t coins) {
    // The flag has to be false: AddCoins ignores an animated credit, and the winnings would be
    // lost.
    AddCoins(coins, false);
}

void EconomyController::OnDestroy() {
    // The event belongs to the game room class and can outlive this object, so the handler bound
    // to it is taken off here.
    KorvelGameRoom::OnCreditWinnings.Remove(winnings_);
}

void EconomyController::AddCoins(std::int64_t coins, bool withAnimation) {
    if (!m_EconomyData || withAnimation) return;
    m_EconomyData->AddCoins(coins);
    CoinsChanged.Raise();
}

void EconomyController::DeductCoins() {
    if (!m_EconomyData) return;
    m_EconomyData->DeductCoins();
    CoinsChanged.Raise();
}

void EconomyController::DeductCoins(std::int64_t amount) {
    // The record subtracts whatever it is given, so a negative amount would raise the balance.
    if (!m_EconomyData || amount <= 0) return;
    m_EconomyData->DeductCoins(amount);
    CoinsChanged.Raise();
}

bool EconomyController::HasEnoughCoinsToStartBet() const {
    // No record counts as enough coins, in line with StartGame, which then skips the coin check.
    return !m_EconomyData || m_EconomyData->HasEnoughCoinsToStartBet();
}

std::int64_t EconomyController::GetWinningAmount() const {
    // A stake of 500 gives 1000 here and -500 from GetLossingingAmount.
    return m_EconomyData ? 2 * m_EconomyData->CurrentBetAmount : 0;
}

std::int64_t EconomyController::GetLossingingAmount() const {
    return m_EconomyData ? -m_EconomyData->CurrentBetAmount : 0;
}

bool EconomyController::ShouldShowCoinsWon() const {
    // False for a bucket with a stake of 0 and for one the mapping lacks, as StakeOf returns 0 for
    // both.
    return m_EconomyData && m_EconomyData->StakeOf(m_EconomyData->CurrentBucketName) > 0;
}

namespace {

void CountWalk(const char* button, bool moved) {
    QZ::Count({.counter = "button", .kingdom = button, .phylum = moved ? "True" : "False"});
}

}  // namespace

void EconomyController::NextSkill() {
    if (!m_EconomyData) return;
    // At the last bucket the step is refused: the label stays as it is, but the press is still
    // counted, with "False".
    const bool moved = m_EconomyData->TryGotoNextSkill();
    if (moved) SetBucketSkill();
    CountWalk("bet_plus", moved);
    UpdatePlusMinusButtons();
}

void EconomyController::PreviousSkill() {
    if (!m_EconomyData) return;
    const bool moved = m_EconomyData->TryGotoPreviousSkill();
    if (moved) SetBucketSkill();
    CountWalk("bet_minus", moved);
    UpdatePlusMinusButtons();
}

IBetSelectionPopup* EconomyController::BetSelectionPopup() {
    // Found on first use and kept: the popup lives as long as the boot scene.
    if (!m_BetSelectionPopup && services.betSelectionPopup) m_BetSelectionPopup = services.betSelectionPopup();
    // Null when the service is unset or finds nothing; the lookup is then tried again on the next
    // call.
    return m_BetSelectionPopup;
}

void EconomyController::ShowBetSelectionPopup() {
    // Without the login's economy there are no buckets to choose: quick play starts at once, as with it off.
    if (!m_EconomyData || !m_EconomyData->EconomyEnable) {
        StartGame();
        return;
    }
    IBetSelectionPopup* popup = BetSelectionPopup();
    if (!popup) return;
    popup->Init(engine::Bind(this, &EconomyController::CloseBetSelectionPopup),
                engine::Bind(this, &EconomyController::NextSkill),
                engine::Bind(this, &EconomyController::PreviousSkill),
                engine::Bind(this, &EconomyController::StartGame));
    // Init receives only the callbacks, so the bucket name and the state of the two step buttons
    // are pushed from the record afterwards.
    SetBucketSkill();
    UpdatePlusMinusButtons();
}

void EconomyController::CloseBetSelectionPopup() {
    if (IBetSelectionPopup* popup = BetSelectionPopup()) popup->Clean();
}

void EconomyController::SetBucketSkill() {
    if (IBetSelectionPopup* popup = BetSelectionPopup(); popup && m_EconomyData)
        popup->SetSkillBucketName(m_EconomyData->CurrentBucketName);
}

void EconomyController::UpdatePlusMinusButtons() {
    IBetSelectionPopup* popup = BetSelectionPopup();
    if (!popup || !m_EconomyData) return;
    // With three buckets, index 0 enables only next and index 2 only previous; a single bucket
    // disables both.
    popup->EnableNextButton(!m_EconomyData->IsNextDisabled());
    popup->EnablePreviousButton(!m_EconomyData->IsPreviousDisabled());
}

void EconomyController::CountPlay() {
    QZ::Count({.counter = "button",
               .count = 2,
               .kingdom = "play_lobby",
               .phylum = m_EconomyData ? m_EconomyData->CurrentBucketName : std::string(),
               .classs = "MULTIPLAYER"});
}

void EconomyController::StartGame() {
    const bool loggedIn =
        services.onlineLoggedIn ? services.onlineLoggedIn() : QZ::UserManager::SharedController().IsOnlineLoggedIn();
    // Checked before the economy switch, so an offline or signed-out player gets the toast whether
    // stakes are in use or not.
    if (!Korvel::Utils::HasInternetConnection() || !loggedIn) {
        if (services.toast) services.toast("No Internet Connection !!!\nTry Again");
        return;
    }
    if (!m_EconomyData || !m_EconomyData->EconomyEnable) {
        // The stake of 0 is handed over before the scene load is requested, and no balance is
        // compared.
        if (services.randomRoomJoin) services.randomRoomJoin(0);
        CountPlay();
        if (services.loadMultiplayerScene) services.loadMultiplayerScene("korvel_game_scene_mp");
        return;
    }
    // A balance equal to the stake is enough: with a stake of 500, 500 coins start the game and
    // 499 bring up the advert offer.
    if (m_EconomyData->coins() < m_EconomyData->CurrentBetAmount) {
        if (services.showCommonPopup)
            services.showCommonPopup("Not Enough Coins",
                                     "You don't have enough coins to enter this mode. You can Watch Ads to earn coins.",
                                     "Watch Ads", engine::Bind(this, &EconomyController::WatchAdsForCoins));
        CloseBetSelectionPopup();
        return;
    }
    // Only passes the stake on; the balance stays unchanged here, since taking the stake is a
    // separate DeductCoins call.
    if (services.randomRoomJoin) services.randomRoomJoin(m_EconomyData->CurrentBetAmount);
    CountPlay();
    if (services.loadMultiplayerScene) services.loadMultiplayerScene("korvel_game_scene_mp");
    CloseBetSelectionPopup();
}

void EconomyController::WatchAdsForCoins() {
    QZ::Count({.counter = "popup", .kingdom = "common", .phylum = "not_enough_coins"});
    // An unset readiness callback counts as no advert being available. The common popup is hidden
    // after either outcome.
    if (services.rewardedVideoReady && services.rewardedVideoReady()) {
        if (services.showRewardedAd) services.showRewardedAd("Bet_Rewarded_Ad");
        QZ::Count({.counter = "button", .kingdom = "watch_ad", .phylum = "Bet_Rewarded_Ad"});
    } else {
        QZ::Count({.counter = "button", .kingdom = "play_lobby", .phylum = "no_ads", .classs = "MULTIPLAYER"});
        if (services.toast) services.toast("Ads not available try again later");
    }
    if (services.hideCommonPopup) services.hideCommonPopup();
}

}  // namespace LOBBY
