/*
 * Turns the lobby's buttons into scene loads, popups and toasts. Awake claims the shared instance
 * and hooks the advert reward, Start wires the four offline mode buttons, and OnDestroy undoes the
 * claim and the hook. Offline taps go through one table of entries indexed by mode; private-table
 * taps pass through the room chooser and a toast before the online scene loads. The profile
 * picture is fetched on a worker, then added to the sprite book on the main thread under an id
 * this object must give back.
 */
#include "lobby/LobbyController.h"

#include <memory>
#include <string>

#include "ads/networks/WatchAdsController.h"
#include "app/shell/SceneLoader.h"
#include "app/ui/ToastNotification.h"
#include "app/util/Utils.h"
#include "engine/core/Bind.h"
#include "engine/render/SpriteBook.h"
#include "engine/routine/Task.h"
#include "engine/storage/Log.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "gameserver/room/RoomJoin.h"
#include "lobby/ShineEffect.h"
#include "lobby/economy/DailyBonusController.h"
#include "lobby/economy/EconomyController.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/core/QZSDK.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/UserManager.h"
#include "telemetry/stats/CounterRow.h"

namespace LOBBY {

namespace {

constexpr const char* kNoInternet = "No Internet Connection !!!\nTry Again";

// Without a toast in the scene, `arrived` runs at once, so a step chained to it, such as loading
// the private table, still happens.
void Toast(const std::string& text, float duration = -1, std::function<void()> arrived = {}) {
    Korvel::ToastNotification* toast = Korvel::ToastNotification::instance.get();
    if (toast) {
        toast->Show(text, true, duration, std::move(arrived));
    } else {
        engine::Debug::LogWarning("LobbyController: no toast for \"" + text + "\"");
        if (arrived) arrived();
    }
}

RoomJoin* Chooser() {
    RoomJoin* join = RoomJoin::instance.get();
    if (!join) engine::Debug::LogWarning("LobbyController: no room chooser in the scene");
    return join;
}

// A missing SDK controller counts as not logged in, so the buttons that ask this do nothing.
bool LoginDone() {
    auto* sdk = QZSDK_::QZSDKController::instance.get();
    return sdk && sdk->IsLoginDone();
}

// Keeps the x the scene gave the element; a missing one is skipped.
void SetY(engine::Transform* rect, float y) {
    if (rect) rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
}

// A picture download as the worker leaves it: no answer (`error` set, `answered` false), an answer that is no
// picture (`error` set), or the picture.
struct Download {
    bool answered = false;
    std::string error;
    engine::render::Image picture;
};

// Pictures come over https; plain http only from this machine (a local test server).
bool Downloadable(const std::string& url) {
    const auto parsed = platform::ParseUrl(url);
    if (!parsed) return false;
    return parsed->scheme == "https" ||
           (parsed->scheme == "http" && (parsed->host == "127.0.0.1" || parsed->host == "localhost"));
}

// Runs on the worker thread, so it only builds a value: the sprite book, toasts and spinner are
// left to GetSpriteFromUrl. Failures found here come back as text in `error`.
Download FetchPicture(const std::string& url) {
    Download out;
    if (!Downloadable(url)) {
        out.error = "not an https address";
        return out;
    }
    platform::HttpOptions options;
    options.maxBodyBytes = LobbyController::kMaxPictureBytes;
    const platform::PictureResponse response =
        platform::HttpClient::GetPicture(url, options, LobbyController::kMaxPictureSide);
    const platform::HttpResponse& http = response.http;
    // A body over the size cap counts as answered, because the server did reply. GetSpriteFromUrl
    // then toasts instead of reporting that no picture came.
    out.answered = http.Answered() || http.failure == platform::HttpFailure::TooLarge;
    if (!http.Answered()) {
        out.error = http.error;
    } else if (!http.Success()) {
        out.error = "HTTP status " + std::to_string(http.status);
    } else if (!response.picture) {
        out.error = response.decodeError;
    } else {
        const platform::Picture& picture = *response.picture;
        out.picture = engine::render::Image::FromRgbaBytes(picture.width, picture.height, picture.rgba);
    }
    return out;
}

}  // namespace

// Entry uses the mode's numeric value as the index, so these rows must stay in the order of the
// GameMode values. Each row points at this object's own handles, so a button assigned later by the
// scene is still seen through it.
LobbyController::LobbyController()
    : m_UserManager(QZ::UserManager::SharedController()),
      entries_{{&playButtonOffline, &shineComponentOffline, {}},
               {&playButtonMini, &shineComponentMini, {}},
               {&playButtonPlus, &shineComponentPlus, {}},
               {&playButtonLucky, &shineComponentLucky, {}}} {}

void LobbyController::Awake() {
    if (!instance.Claim(this)) return;
    // The sink is static and outlives the scene, so OnDestroy has to clear it or it would keep a
    // call bound to a dead lobby.
    StandaloneFeatures::WatchAdsController::lobbyRewardSink = engine::Bind(this, &LobbyController::SetWatchAdsReward);
    if (Logo) Logo->SetActive(!Korvel::Utils::IsIpad());
    if (Korvel::Utils::IsNarrowPhone()) {
        SetY(LogoRect.get(), kNarrowLogoY);
        SetY(AllModesRect.get(), kNarrowModesY);
    }
}

void LobbyController::Start() {
    QZ::Count({.counter = "visit", .count = 1, .kingdom = "lobby_scene"});
    AddButtonListeners();
}

void LobbyController::AddButtonListeners() {
    const std::pair<Korvel::GameMode, void (LobbyController::*)()> modes[] = {
        {Korvel::GameMode::CLASSIC, &LobbyController::LoadKorvelClassic},
        {Korvel::GameMode::MINI, &LobbyController::LoadKorvelMini},
        {Korvel::GameMode::PLUS, &LobbyController::LoadKorvelPlus},
        {Korvel::GameMode::LUCKY_ROUND, &LobbyController::LoadKorvelLuckyRound},
    };
    // A mode whose button is absent is skipped, leaving its listener and shine empty. The
    // subscription is kept so that LoadOffline can detach exactly this handler.
    for (const auto& [mode, handler] : modes) {
        ModeEntry& entry = Entry(mode);
        engine::Button* button = entry.button->get();
        if (!button) continue;
        entry.listener = button->onClick.AddListener(engine::Bind(this, handler));
        *entry.shine = button->gameObject()->GetComponent<ShineEffect>();
    }
}

// There is no bounds check: only the four offline modes have a row, so never pass
// MULTIPLAYERPRIVATETABLE.
LobbyController::ModeEntry& LobbyController::Entry(Korvel::GameMode mode) {
    return entries_[static_cast<int>(mode)];
}

void LobbyController::LoadOffline(Korvel::GameMode mode) {
    ModeEntry& entry = Entry(mode);
    // A second tap while the table loads starts nothing.
    if (engine::Button* button = entry.button->get()) button->onClick.RemoveListener(entry.listener);
    entry.listener = {};
    if (ShineEffect* shine = entry.shine->get()) shine->SetEnabled(false);
    // Written before the load starts, so code that reads the mode while the scene comes up finds
    // the new one.
    Korvel::SceneLoader::CurrentGameMode = mode;
    QZ::Count({.counter = "button", .count = 2, .kingdom = "play_lobby", .classs = Korvel::GameModeName(mode)});
    if (Korvel::SceneLoader* loader = Korvel::SceneLoader::instance.get())
        loader->LoadGameScene("korvel_game_scene", engine::ScreenOrientation::Portrait);
}

void LobbyController::OpenBetSelectionScrreen() {
    if (!LoginDone()) return;
    if (auto* wallet = EconomyController::Instance()) wallet->ShowBetSelectionPopup();
}

void LobbyController::CheckDailyBonus() {
    if (!LoginDone()) return;
    if (auto* bonus = DailyBonusController::Instance()) bonus->ShowDailyBonusPopup(false);
}

void LobbyController::WatchRewardedAd() {
    if (auto* rewards = StandaloneFeatures::WatchAdsController::Instance())
        rewards->ShowRewardedAd("Lobby_Reward_Coins");
}

void LobbyController::ShareRoomLink() {
    std::string link = inviteLink;
    // The scene's own link wins, and the setting is read only when that is empty. A failed lookup
    // is logged and sharing goes on with an empty link.
    if (link.empty()) {
        try {
            link = QZ::ConfigFile::getInstance().Value("Korvel", "InviteLink");
        } catch (const std::exception& e) {
            engine::Debug::LogWarning(std::string("LobbyController: no invitation link: ") + e.what());
        }
    }
    if (QZ::QZSDK::IsInitialized()) {
        QZ::QZSDK::Instance().NativeShareText("", "Hey! Come join me in Lumora. Tap on " + link);
    } else {
        engine::Debug::LogWarning("LobbyController: the SDK is not started; nothing shared");
    }
    // Counts the tap even when the SDK was not started and nothing was shared.
    QZ::Count({.counter = "button", .count = 1, .kingdom = "share", .phylum = "native", .classs = "lobby"});
}

// Leaves CurrentGameMode as it stands, unlike LoadMultiPlayerGameInPrivateTable, so a caller that
// needs a particular mode sets it first.
void LobbyController::LoadMultiPlayerGame() {
    if (Korvel::SceneLoader* loader = Korvel::SceneLoader::instance.get())
        loader->LoadGameScene("korvel_game_scene_mp", engine::ScreenOrientation::Portrait);
}

void LobbyController::EnableDailyBonus(bool enable) {
    if (m_DailyBonusButton) m_DailyBonusButton->SetActive(enable);
    if (m_ShareButton) m_ShareButton->SetActive(!enable);
}

void LobbyController::OnLoggedIn(bool loginSuccess, const Profile::ProfileData* data) {
    if (!loginSuccess || !data) return;
    // If a download is already running, the routine started below returns at once, and the running
    // one hides this spinner when it ends.
    if (LoadingIndicator) LoadingIndicator->SetActive(true);
    if (pofileName) pofileName->SetText(data->Name);
    StartRoutine(GetSpriteFromUrl(data->picURL, engine::Bind(this, &LobbyController::ShowProfilePicture)));
}

// Both parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle across the await.
engine::Routine LobbyController::GetSpriteFromUrl(std::string url,
                                                  std::function<void(std::optional<std::string>)> callback) {
    if (profilePictureDownloadRunning) co_return;
    profilePictureDownloadRunning = true;
    auto download =
        engine::Task<std::shared_ptr<Download>>::Run([url] { return std::make_shared<Download>(FetchPicture(url)); });
    std::shared_ptr<Download> done;
    // A failure thrown by the worker becomes an ordinary unanswered download. Letting it escape
    // would skip the last two lines, leaving the spinner up and the flag set, which would block
    // later downloads.
    try {
        done = co_await download;
    } catch (const std::exception& e) {
        done = std::make_shared<Download>();
        done->error = e.what();
    }
    if (!done->error.empty()) {
        engine::Debug::LogWarning("Error while fetching image from " + platform::RedactUrl(url));
        engine::Debug::LogWarning(done->error);
        // A 404 has `answered` true, so it toasts and the old picture stays. A lost connection has
        // it false, so the callback gets no sprite and ShowProfilePicture clears the picture.
        if (done->answered) {
            Toast("Could not load Picture !", 2);
        } else if (callback) {
            callback(std::nullopt);
        }
    } else if (callback) {
        callback(engine::render::SpriteBook::AddPicture(std::move(done->picture)));
    }
    if (LoadingIndicator) LoadingIndicator->SetActive(false);
    profilePictureDownloadRunning = false;
}

// Takes over the id it is handed: it is removed from the sprite book on the next call or in
// OnDestroy. The id is kept even when ProPic is missing, so it is still released.
void LobbyController::ShowProfilePicture(std::optional<std::string> sprite) {
    if (!shownPicture_.empty()) engine::render::SpriteBook::RemovePicture(shownPicture_);
    shownPicture_ = sprite.value_or("");
    if (ProPic) ProPic->sprite = shownPicture_;
}

engine::Routine LobbyController::DelayedAction(std::function<void()> action, float delay) {
    return engine::WaitThenCall(delay, std::move(action));
}

void LobbyController::OnEnable() {
    // A reconnection state left by an online table must not drop the next table's messages.
    KorvelGameRoom::reconnectionFlag = false;
}

void LobbyController::OnDestroy() {
    if (!shownPicture_.empty()) engine::render::SpriteBook::RemovePicture(shownPicture_);
    shownPicture_.clear();
    // A controller that never won the claim stops here; otherwise its end would unhook the reward
    // sink of the live lobby.
    if (instance.get() != this) return;
    StandaloneFeatures::WatchAdsController::lobbyRewardSink = nullptr;
    instance.Release(this);
}

void LobbyController::SetWatchAdsReward(std::int64_t coinCount) {
    if (coinCount > 0 && m_WatchCoinText) m_WatchCoinText->SetText(std::to_string(coinCount));
}

// `button` is bound as a bare pointer and names the counter event, so pass a string literal, as
// both callers do.
void LobbyController::ConnectToPrivateTable(const char* button) {
    Toast("Connecting !!!", 0.5f, engine::Bind(this, &LobbyController::LoadMultiPlayerGameInPrivateTable));
    QZ::Count({.counter = "button", .count = 1, .kingdom = button, .classs = RoomJoin::RoomCode});
}

// Needs no connection check of its own, since OnShareRoomCode picks between the two callbacks by
// whether the device is reachable.
void LobbyController::CreateMPRoom() {
    RoomJoin* join = Chooser();
    if (!join) return;
    join->OnShareRoomCode(engine::Bind(this, &LobbyController::ConnectToPrivateTable, "create_table"),
                          [] { Toast(kNoInternet); });
}

// Connection, login and chooser are checked in that order before the typed code is looked at, so a
// tap made too early leaves the input untouched.
void LobbyController::JoinMPRoom() {
    if (!Korvel::Utils::HasInternetConnection()) {
        Toast(kNoInternet);
        return;
    }
    if (!m_UserManager.IsOnlineLoggedIn()) {
        Toast("Wait for login !!!");
        return;
    }
    RoomJoin* join = Chooser();
    if (!join) return;
    join->JoinRoom(engine::Bind(this, &LobbyController::ConnectToPrivateTable, "join_table"),
                   [] { Toast("Invalid Room Code !!!\nTry Again"); });
}

// Runs as the toast's callback, after the chooser has accepted the room. The mode is set before
// the load for the same reason as in LoadOffline.
void LobbyController::LoadMultiPlayerGameInPrivateTable() {
    Korvel::SceneLoader::CurrentGameMode = Korvel::GameMode::MULTIPLAYERPRIVATETABLE;
    QZ::Count({.counter = "button", .count = 2, .kingdom = "play_lobby", .classs = "MULTIPLAYERPRIVATETABLE"});
    if (Korvel::SceneLoader* loader = Korvel::SceneLoader::instance.get())
        loader->LoadGameScene("korvel_game_scene_mp", engine::ScreenOrientation::Portrait);
}

}  // namespace LOBBY
