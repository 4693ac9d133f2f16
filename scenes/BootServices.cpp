/*
 * Creates the services behind the game, such as adverts, analytics, notifications, the wallet and
 * the daily bonus, and connects modules through function hooks. BuildBootServices adds the
 * components and fills static slots on the login sinks, the wallet, the daily bonus and the ad
 * manager with lambdas. Control returns through those slots later: a login answer or a deep link
 * calls a sink, which finds the current manager, popup or scene loader at that moment. This late
 * lookup lets the hooks be set before the toasts, the common popup and the lobby exist.
 */
#include "scenes/BootServices.h"

#include <optional>
#include <set>
#include <string>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/AppUpdateManager.h"
#include "ads/features/CrossPromotionManager.h"
#include "ads/features/InternetChecker.h"
#include "ads/features/LocalNotificationManager.h"
#include "ads/features/RateUs.h"
#include "ads/features/RemoteConfig.h"
#include "ads/features/SAFManager.h"
#include "ads/features/UpdateChecker.h"
#include "ads/networks/AdManager.h"
#include "ads/networks/AdmobAdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "ads/networks/WatchAdsController.h"
#include "app/chat/ChatTelemetry.h"
#include "app/shell/SceneLoader.h"
#include "app/ui/AdOverlay.h"
#include "app/ui/BetSelectionPopup.h"
#include "app/ui/CommonPopup.h"
#include "app/ui/DailyBonusPopup.h"
#include "app/ui/RewardPopup.h"
#include "app/ui/ToastNotification.h"
#include "app/ui/UiBuild.h"
#include "cardgame/rules/KorvelGameData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "gameserver/room/RoomJoin.h"
#include "lobby/LobbyController.h"
#include "lobby/LobbyTopManager.h"
#include "lobby/economy/DailyBonusController.h"
#include "lobby/economy/EconomyController.h"
#include "lobby/profile/GameTimeCounter.h"
#include "offline/OfflineSession.h"
#include "platform/device/Device.h"
#include "platform/vendors/VendorSettings.h"
#include "sdk/core/QZSDK.h"
#include "sdk/game/LoginSinks.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/attribution/AppsFlyerManager.h"
#include "telemetry/notifications/LocalNotificationController.h"

namespace scenes {

using engine::GameObject;
using namespace Korvel::Palette;
using Korvel::UiBuild::Box;
using Korvel::UiBuild::Label;
using Korvel::UiBuild::MakeButton;
using Korvel::UiBuild::Paint;
using Korvel::UiBuild::SpinningGlow;
using Korvel::UiBuild::TextAt;

namespace {

// Makes a root canvas for a popup that survives scene changes. The orders used here, 35 and 36,
// lie under the common popup's 40, so a message shown there covers these windows. The canvas is
// returned active; the callers switch it off once their layout is complete.
GameObject* PopupCanvas(const std::string& name, int sortingOrder) {
    GameObject* canvas = GameObject::Create(name);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    canvas->AddComponent<engine::GraphicRaycaster>();
    canvas->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    engine::Object::DontDestroyOnLoad(canvas);
    return canvas;
}

// Lays out the table chooser: the bucket's name stands between a minus and a plus button, and the
// popup gets a pointer to each control. The window starts at zero scale on a transparent canvas,
// so activating the object alone does not make it visible.
Korvel::BetSelectionPopup* BuildBetSelectionPopup() {
    GameObject* canvas = PopupCanvas("BetSelectionPopup", 35);
    auto* popup = canvas->AddComponent<Korvel::BetSelectionPopup>();
    GameObject* window = Box("Window", canvas, {900, 700});
    window->transform()->SetLocalScale({0, 0, 0});
    popup->window = window->transform();
    Paint(window, kPaper, "ui/round");
    TextAt("Title", window, {820, 90}, {0, 260}, "Choose your table", 56, kInk, engine::FontStyle::Bold);
    popup->m_SkillBucketName = TextAt("Bucket", window, {500, 120}, {0, 80}, "", 60, kInk, engine::FontStyle::Bold);
    // The empty braces leave the buttons without a click handler here; what a press does is up to
    // the popup that holds them.
    popup->m_PreviousSkill = MakeButton("Previous", window, {140, 140}, {-340, 80}, kGreen, "-", {}, 72);
    popup->m_NextSkill = MakeButton("Next", window, {140, 140}, {340, 80}, kGreen, "+", {}, 72);
    popup->m_StartGame = MakeButton("Start", window, {420, 120}, {0, -200}, kGreen, "Play", {}, 52);
    popup->m_Close = MakeButton("Close", window, {100, 100}, {390, 300}, kGreen, "X", {}, 44);
    canvas->SetActive(false);
    return popup;
}

// Lays out the daily bonus window in the same hidden state as the table chooser, one order higher
// so that it covers the chooser if both are open.
Korvel::DailyBonusPopup* BuildDailyBonusPopup() {
    GameObject* canvas = PopupCanvas("DailyBonusPopup", 36);
    auto* popup = canvas->AddComponent<Korvel::DailyBonusPopup>();
    GameObject* window = Box("Window", canvas, {900, 760});
    window->transform()->SetLocalScale({0, 0, 0});
    popup->window = window->transform();
    Paint(window, kPaper, "ui/round");
    TextAt("Title", window, {820, 90}, {0, 290}, "Daily Bonus", 56, kInk, engine::FontStyle::Bold);
    popup->m_Message = TextAt("Message", window, {820, 90}, {0, 180}, "", 44, kInk);
    // The glow shares its centre with the reward amount and is created before it, so that the
    // number lies on top.
    popup->m_GlowAnimator = SpinningGlow("Glow", window, {340, 340}, {0, 60});
    popup->m_RewardAmount = TextAt("Reward", window, {600, 120}, {0, 60}, "", 72, kInk, engine::FontStyle::Bold);
    GameObject* collect = Box("CollectPanel", window, {820, 200}, {0, -200});
    popup->m_CollectPanel = collect;
    popup->m_Collect = MakeButton("Collect", collect, {420, 120}, {0, 0}, kGreen, "Collect", {}, 52);
    // This panel has the same size and place as the collect panel, so the two are alternatives:
    // with both active, the countdown would lie over the Collect button.
    GameObject* timer = Box("TimerPanel", window, {820, 200}, {0, -200});
    popup->m_TimerPanel = timer;
    popup->m_Timer = Label(Box("Timer", timer, {600, 100}), "", 52, kInk, engine::FontStyle::Bold);
    popup->m_Close = MakeButton("Close", window, {100, 100}, {390, 330}, kGreen, "X", {}, 44);
    canvas->SetActive(false);
    return popup;
}

// The room choice of the lobby, or of a chooser made for the moment when no lobby holds one.
void WithRoomJoin(const std::function<void(RoomJoin&)>& choose) {
    if (RoomJoin* lobbys = RoomJoin::instance.get()) {
        choose(*lobbys);
        return;
    }
    GameObject* holder = GameObject::Create("RoomChoice");
    // The callback runs to its end before the holder is destroyed, so it may use the chooser only
    // during the call and must not keep the reference. What has to last, such as the room code, is
    // held in a static.
    choose(*holder->AddComponent<RoomJoin>());
    engine::Object::Destroy(holder);
}

// Sets the mode before asking for the scene, so the table finds it in place when it starts.
// Without a scene loader the mode still changes, but no load begins.
void LoadOnlineTable(Korvel::GameMode mode) {
    Korvel::SceneLoader::CurrentGameMode = mode;
    if (auto* loader = Korvel::SceneLoader::instance.get()) loader->LoadGameScene("korvel_game_scene_mp");
}

// The "private_room" deep link's join, taking the road of the lobby's private join.
void InstallPrivateRoomRoute() {
    QZSDK_::LoginSinks::isRoomCode = &RoomJoin::IsRoomCodeValid;
    QZSDK_::LoginSinks::joinPrivateRoom = [](const std::string& code) {
        WithRoomJoin([&code](RoomJoin& rooms) {
            // The code is stored before the join, and both come before the table scene is
            // requested, so the room is already chosen when the table starts. The lambda can
            // capture the code by reference because WithRoomJoin calls it before returning.
            RoomJoin::RoomCode = code;
            rooms.JoinGameRoom(code, 0);
        });
        LoadOnlineTable(Korvel::GameMode::MULTIPLAYERPRIVATETABLE);
    };
    QZSDK_::LoginSinks::toast = [](const std::string& text) {
        if (auto* toast = Korvel::ToastNotification::instance.get()) toast->Show(text, true, 1);
    };
}

// The wallet and the daily bonus, their popups, and the login's receivers in the SDK controller's order.
void BuildEconomy() {
    GameObject* economy = GameObject::Create("Economy");
    economy->AddComponent<LOBBY::EconomyController>();
    economy->AddComponent<LOBBY::DailyBonusController>();

    // The hooks below outlive this function, so they capture handles by value and ask them for the
    // popup on each call.
    engine::Handle<Korvel::BetSelectionPopup> bet = BuildBetSelectionPopup();
    engine::Handle<Korvel::DailyBonusPopup> daily = BuildDailyBonusPopup();

    auto& wallet = LOBBY::EconomyController::services;
    wallet.betSelectionPopup = [bet]() -> LOBBY::IBetSelectionPopup* { return bet.get(); };
    wallet.toast = [](const std::string& text) {
        if (auto* toast = Korvel::ToastNotification::instance.get()) toast->Show(text, true);
    };
    wallet.randomRoomJoin = [](std::int64_t stake) {
        // This only picks a room for the stake. Loading the table is left to loadMultiplayerScene,
        // which also sets the game mode; the private route above does both in one go.
        WithRoomJoin([stake](RoomJoin& rooms) { rooms.RandomRoomJoin(stake); });
    };
    wallet.loadMultiplayerScene = [](const std::string& scene) {
        Korvel::SceneLoader::CurrentGameMode = Korvel::GameMode::MULTIPLAYER;
        if (auto* loader = Korvel::SceneLoader::instance.get()) loader->LoadGameScene(scene);
    };
    wallet.showCommonPopup = [](const std::string& title, const std::string& message, const std::string& button,
                                std::function<void()> action) {
        if (auto* popup = Korvel::CommonPopup::Instance()) popup->Show(title, message, button, std::move(action), true);
    };
    wallet.hideCommonPopup = [] {
        if (auto* popup = Korvel::CommonPopup::Instance()) popup->Hide();
    };
    wallet.rewardedVideoReady = [] {
        auto* mediation = StandaloneFeatures::IronSourceAdManager::instance.get();
        // With no ad manager the answer is false, the same as when no video is available, so
        // callers need no separate case.
        return mediation && mediation->IsRewardedVideoAvailable();
    };
    wallet.showRewardedAd = [](const std::string& placement) {
        if (auto* rewards = StandaloneFeatures::WatchAdsController::Instance()) rewards->ShowRewardedAd(placement);
    };

    auto& bonus = LOBBY::DailyBonusController::services;
    bonus.dailyBonusPopup = [daily]() -> LOBBY::IDailyBonusPopup* { return daily.get(); };
    // The lobby counts as on screen while its controller has an instance; there is no flag to keep
    // in step.
    bonus.lobbyOnScreen = [] { return LOBBY::LobbyController::instance.get() != nullptr; };
    bonus.enableLobbyDailyBonus = [](bool on) {
        if (auto* lobby = LOBBY::LobbyController::instance.get()) lobby->EnableDailyBonus(on);
    };
    // The lobby's top bar shows every change of the wallet.
    LOBBY::EconomyController::CoinsChanged.Add([] {
        // Get may give null when no top bar exists, and the change is then skipped. The listener
        // is added once and not removed here, so running BuildEconomy twice would update the bar
        // twice for each change.
        if (auto* top = LobbyTop::LobbyTopManager::Get()) top->SetCoins(false);
    });

    QZSDK_::LoginSinks::dailyBonusData = [](const platform::json::Tree& data,
                                            bool show) -> std::optional<std::int64_t> {
        auto* manager = LOBBY::DailyBonusController::Instance();
        // An empty optional tells the login code that no manager took the data, which a plain
        // number such as 0 could not do.
        if (!manager) return std::nullopt;
        return manager->SetDailyBonusData(data, show);
    };
    QZSDK_::LoginSinks::enableDailyBonus = [](bool on) {
        if (auto* manager = LOBBY::DailyBonusController::Instance()) manager->EnableDB(on);
    };
    QZSDK_::LoginSinks::economy = [](const std::string& bucket, const platform::json::Tree& mapping, bool on,
                                     std::int64_t coins) {
        if (auto* manager = LOBBY::EconomyController::Instance()) manager->SetEconomyData(bucket, mapping, on, coins);
    };
}

}  // namespace

// Meant to run once, as the first step of BuildBootScene; a second call would create the managers
// again. Several hooks are set just before the component that uses them is added, so keep each
// pair in that order when moving lines.
void BuildBootServices() {
    // The SDK controller starts the SDK facade (its object "QZSDK" takes the native messages) and telemetry.
    GameObject::Create("QZSDKController")->AddComponent<QZSDK_::QZSDKController>();

    GameObject* hub = GameObject::Create("SAFManager");
    hub->AddComponent<StandaloneFeatures::AdManager>();
    hub->AddComponent<StandaloneFeatures::AnalyticsManager>();
    hub->AddComponent<StandaloneFeatures::AppUpdateManager>();
    hub->AddComponent<StandaloneFeatures::CrossPromotionManager>();
    hub->AddComponent<StandaloneFeatures::InternetChecker>();
    hub->AddComponent<StandaloneFeatures::LocalNotificationManager>();
    hub->AddComponent<StandaloneFeatures::RateUs>();
    // The engagementInit hook for this manager is set further down, so its start has to come after
    // this function has got that far, not while the component is being added.
    hub->AddComponent<StandaloneFeatures::SAFManager>();
    // The native-ad switches are fetched once per start.
    GameObject::Create("RemoteConfig")->AddComponent<StandaloneFeatures::RemoteConfig>();
    // The remote version check announces a newer build.
    GameObject::Create("UpdateChecker")->AddComponent<StandaloneFeatures::UpdateChecker>();
    // The phone apps the stand-ins' settings name are the ones the device reports installed.
    std::set<std::string> installed;
    // A section that is not an array leaves the set empty, and entries that are not strings are
    // skipped. A list of "a", 5 and "a" gives the single name "a". The set is passed on even when
    // empty, so the device then reports none of these apps.
    if (const auto packages = platform::vendors::VendorSettings::Section("installed"); packages.is_array())
        for (const auto& name : packages)
            if (name.is_string()) installed.insert(name.get<std::string>());
    platform::Device::SetInstalledPackages(std::move(installed));
    // The hub's start creates the engagement engine and manager.
    StandaloneFeatures::SAFManager::engagementInit = [] { QZ::QZSDK::InitEngagement(); };
    // The desktop networks show their adverts on the full-screen overlay; the ad network starts after the first
    // scene has loaded.
    Korvel::AdOverlay::Build();
    StandaloneFeatures::AdmobInitialiser::RunAfterFirstSceneLoad();
    // Each paid impression's revenue goes to install attribution as an in-app event.
    StandaloneFeatures::IronSourceAdManager::attributionSink = [](const std::string& name,
                                                                  const std::map<std::string, std::string>& values) {
        QZ::AppsFlyerManager::getInstance().sendEvent(name, values);
    };
    // The overlay and the attribution sink are ready before the networks are added, so the first
    // advert has a place to appear and its revenue a receiver.
    GameObject* networks = GameObject::Create("AdNetworks");
    networks->AddComponent<StandaloneFeatures::AdmobAdManager>();
    networks->AddComponent<StandaloneFeatures::IronSourceAdManager>();
    // A watched video opens the popup manager's reward popup, whose Collect credits the wallet; the lobby's amount
    // and its top bar register with the lobby.
    GameObject::Create("WatchAdsController")->AddComponent<StandaloneFeatures::WatchAdsController>();
    Korvel::RewardPopup::InstallSinks();

    // The emote events carry the id of the match the lobby handed the table.
    Korvel::ChatTelemetry::currentGameId = [] { return Korvel::OfflineSession::CurrentGameID; };

    // The reminder scheduler reads the saved classic match's id through the game's own record.
    QZ::LocalNotificationController::classicGameIdReader = [](const std::string& text) -> std::optional<std::string> {
        // The text is read into a temporary record, so the game in progress is not touched. Text
        // that fails to parse gives an empty optional, and the error message is dropped: the
        // scheduler learns only that there is no id to use.
        Korvel::KorvelGameData state;
        std::string error;
        if (!state.Deserialize(text, error)) return std::nullopt;
        return state.GameId();
    };
    // Added after its reader is set, so a scheduler that looks at the saved match straight away
    // can already get the id.
    GameObject::Create("LocalNotificationController")->AddComponent<QZ::LocalNotificationController>();

    // These two calls fill the login sinks, which must be in place before the first login answer
    // or room link arrives. The SDK controller was created at the top, so its answers have to come
    // after this function ends.
    BuildEconomy();
    InstallPrivateRoomRoute();

    // The play time, counted for the whole run, and the last five results of every new match.
    GameObject::Create("GameTimeCounter")->AddComponent<Profile::GameTimeCounter>();
}

}  // namespace scenes
