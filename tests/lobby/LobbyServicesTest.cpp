// The lobby's controller and top bar in a lobby scene over a frame scene: the reconnection state cleared on
// return, the private-table buttons, the watch-ad amount, the social profile's picture and the top bar's coins.

#include <gtest/gtest.h>

#include "ads/networks/WatchAdsController.h"
#include "app/shell/SceneLoader.h"
#include "app/ui/ToastNotification.h"
#include "engine/core/SceneManager.h"
#include "engine/render/SpriteBook.h"
#include "engine/routine/WorkerPool.h"
#include "engine/ui/InputField.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "gameserver/room/RoomJoin.h"
#include "lobby/LobbyController.h"
#include "lobby/LobbyTopManager.h"
#include "lobby/economy/EconomyController.h"
#include "platform/device/Device.h"
#include "platform/net/Picture.h"
#include "sdk/session/UserManager.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/UiTestHelpers.h"

namespace {

using engine::SceneManager;
using Korvel::GameMode;
using Korvel::SceneLoader;
using LOBBY::LobbyController;
using LobbyTop::LobbyTopManager;
using platform::NetworkReachability;
using StandaloneFeatures::WatchAdsController;

// The loader and the toast sit in a frame scene of their own, so a test can unload the lobby and
// load it again without losing them. The scene builders write the pointers at the end of the
// class, so those into the lobby are good only while that scene is loaded, and each load sets them
// anew.
class Lobby : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Taken before any scene is built, so the button rows the lobby causes land in the
        // instance that ButtonRows reads.
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        SceneLoader::CurrentGameMode = GameMode::CLASSIC;
        RoomJoin::RoomCode = "default";
        // Registering only stores the builder; it runs at LoadScene. It captures the fixture, so a
        // scene may be loaded only while the fixture lives.
        SceneManager::RegisterScene("frame", [this](engine::Scene&) {
            loader = engine::GameObject::Create("Managers")->AddComponent<SceneLoader>();
            // Must match the name the lobby scene is registered under below.
            loader->m_LobbySceneName = "lobby_scene";
            engine::GameObject* canvas = korvel::test::MakeCanvas("Toasts", 50);
            toast = korvel::test::MakeRect("Toast", canvas, {0, 0, 100, 40})->AddComponent<Korvel::ToastNotification>();
            toast->m_Text =
                korvel::test::MakeRect("Text", toast->gameObject(), {0, 0, 100, 40})->AddComponent<engine::Text>();
        });
        SceneManager::RegisterScene("lobby_scene", [this](engine::Scene&) {
            engine::GameObject* canvas = korvel::test::MakeCanvas("Lobby");
            controllerObject = korvel::test::MakeRect("Controller", canvas, {0, 0, 10, 10});
            watchCoins = korvel::test::MakeRect("WatchCoins", canvas, {0, 0, 10, 10})->AddComponent<engine::Text>();
            // A text no amount can produce, so a test can tell "left alone" from "written as 0".
            watchCoins->SetText("--");
            join = korvel::test::MakeRect("RoomJoin", canvas, {0, 0, 10, 10})->AddComponent<RoomJoin>();
            join->roomCodeInput =
                korvel::test::MakeRect("Code", canvas, {0, 0, 10, 10})->AddComponent<engine::InputField>();
            auto* controller = controllerObject->AddComponent<LobbyController>();
            // The fields are filled after AddComponent has returned, so code the component runs
            // inside that call does not see them yet.
            controller->m_WatchCoinText = watchCoins;
            spinner = korvel::test::MakeRect("Spinner", canvas, {0, 0, 10, 10});
            // Off at the start, so that finding it on later means the controller switched it on.
            spinner->SetActive(false);
            controller->LoadingIndicator = spinner;
            picture = korvel::test::MakeRect("ProPic", canvas, {0, 0, 10, 10})->AddComponent<engine::Image>();
            controller->ProPic = picture;
            profileName = korvel::test::MakeRect("Name", canvas, {0, 0, 10, 10})->AddComponent<engine::Text>();
            controller->pofileName = profileName;
            auto* top = korvel::test::MakeRect("Top", canvas, {0, 0, 10, 10})->AddComponent<LobbyTopManager>();
            topCoins = korvel::test::MakeRect("Coins", canvas, {0, 0, 10, 10})->AddComponent<engine::Text>();
            top->m_CoinsCount = topCoins;
        });
        // A bare canvas is enough: the tests only ask whether a scene of this name got loaded.
        SceneManager::RegisterScene("korvel_game_scene_mp",
                                    [](engine::Scene&) { korvel::test::MakeCanvas("OnlineTable"); });
        // Both loads are additive. A replacing load of the lobby would take away the loader and
        // the toast built just before.
        SceneManager::LoadScene("frame", engine::LoadMode::Additive);
        SceneManager::LoadScene("lobby_scene", engine::LoadMode::Additive);
        Step();
    }
    // Reachability, login, game mode, room code and reconnection flag are process-wide, so a value
    // left here would leak into the next test. The stats instance is cleared last, which keeps it
    // available to whatever the base TearDown still runs.
    void TearDown() override {
        platform::Device::SetReachabilityForTests(std::nullopt);
        QZ::UserManager::SharedController().ResetForTests();
        KorvelGameRoom::reconnectionFlag = false;
        SceneLoader::CurrentGameMode = GameMode::CLASSIC;
        RoomJoin::RoomCode = "default";
        UiFixture::TearDown();
        QZ::StatsController::clearInstance();
    }
    static void Offline() { platform::Device::SetReachabilityForTests(NetworkReachability::NotReachable); }
    static void Online() {
        platform::Device::SetReachabilityForTests(NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    static void LoggedIn() { QZ::UserManager::SharedController().SetLoginRecordForTests("pid-1", "token"); }
    // Runs the loop until the table scene exists; false means the limit passed without it.
    bool TableLoaded() {
        return RunUntil([] { return SceneManager::GetSceneByName("korvel_game_scene_mp") != nullptr; }, 5);
    }
    // The seven counted fields of a row, without the time and context fields that follow.
    static std::string FirstFields(const std::string& row, int fields) {
        // Each pass moves to the next comma. The added (i > 0) is 0 on the first pass, so the
        // search starts at the row's beginning, and 1 afterwards, to step over the comma just
        // found. With 7 fields, "button,1,join_table,,AB1C2DE3,," followed by more is cut before
        // the seventh comma. A row with fewer commas reaches npos, which ends the loop before the
        // sum could wrap, and is returned whole.
        std::size_t end = 0;
        for (int i = 0; i < fields && end != std::string::npos; ++i) end = row.find(',', end + (i > 0));
        return row.substr(0, end);
    }
    // Keeps the recorded order, so a test can check which button row came first.
    std::vector<std::string> ButtonRows() const {
        std::vector<std::string> rows;
        for (const auto& r : stats->GetRecordedRows())
            if (r.rfind("button,", 0) == 0) rows.push_back(FirstFields(r, 7));
        return rows;
    }
    // The text stays after a toast has been shown, so a test expecting no toast has to empty it
    // beforehand.
    std::string Toasted() const { return toast->m_Text->text(); }

    QZ::StatsController* stats = nullptr;
    SceneLoader* loader = nullptr;
    Korvel::ToastNotification* toast = nullptr;
    engine::GameObject* controllerObject = nullptr;
    engine::Text* watchCoins = nullptr;
    engine::Text* topCoins = nullptr;
    RoomJoin* join = nullptr;
    engine::GameObject* spinner = nullptr;
    engine::Image* picture = nullptr;
    engine::Text* profileName = nullptr;
};

TEST_F(Lobby, EveryEnableOfTheControllerClearsTheReconnectionFlag) {
    ASSERT_NE(LobbyController::instance.get(), nullptr);
    KorvelGameRoom::reconnectionFlag = true;
    // Disabling must leave the flag as it is; only the enable that follows clears it.
    controllerObject->SetActive(false);
    EXPECT_TRUE(KorvelGameRoom::reconnectionFlag);
    controllerObject->SetActive(true);
    EXPECT_FALSE(KorvelGameRoom::reconnectionFlag);

    // A lobby loaded again after an online table starts clear as well.
    KorvelGameRoom::reconnectionFlag = true;
    SceneManager::UnloadScene("lobby_scene");
    // The static instance is given up with the scene, so no caller can reach a controller that is
    // gone.
    EXPECT_EQ(LobbyController::instance.get(), nullptr);
    SceneManager::LoadScene("lobby_scene", engine::LoadMode::Additive);
    // No Step comes between, so the flag has to be cleared during the load itself and not on a
    // later frame.
    EXPECT_FALSE(KorvelGameRoom::reconnectionFlag);
}

TEST_F(Lobby, TheWatchAdAmountIsWrittenOnlyWhenPositiveAndOnlyWhileTheLobbyLives) {
    ASSERT_TRUE(WatchAdsController::lobbyRewardSink);
    struct Case {
        std::int64_t coins;
        const char* shown;
    };
    // The rows run in order on one text, so each starts from what the row before left. The 0 after
    // 250 must keep "250", and the -1 after 1234567 must keep that. The amount is written without
    // separators, unlike the coins in the top bar.
    const Case cases[] = {{0, "--"}, {-50, "--"}, {250, "250"}, {0, "250"}, {1234567, "1234567"}, {-1, "1234567"}};
    for (const auto& c : cases) {
        LobbyController::instance->SetWatchAdsReward(c.coins);
        EXPECT_EQ(watchCoins->text(), c.shown) << c.coins;
    }
    // The watch-ad controller reaches it through its sink.
    WatchAdsController::lobbyRewardSink(75);
    EXPECT_EQ(watchCoins->text(), "75");

    SceneManager::UnloadScene("lobby_scene");
    // Both sinks must be empty once the lobby is gone, or a reward paid later would call into
    // destroyed objects.
    EXPECT_FALSE(WatchAdsController::lobbyRewardSink);
    EXPECT_FALSE(WatchAdsController::refreshCoinsSink);
}

TEST_F(Lobby, JoiningATableChecksConnectivityLoginAndTheCode) {
    struct Case {
        const char* name;
        bool reachable, loggedIn;
        const char* code;
        const char* toast;
    };
    // Each row has one thing wrong, so its toast shows which check stopped the join. The malformed
    // code differs from the good one only in its last character, F in place of 3.
    const Case cases[] = {
        {"offline", false, true, "AB1C2DE3", "No Internet Connection !!!\nTry Again"},
        {"not logged in", true, false, "AB1C2DE3", "Wait for login !!!"},
        {"empty code", true, true, "", "Invalid Room Code !!!\nTry Again"},
        {"malformed code", true, true, "AB1C2DEF", "Invalid Room Code !!!\nTry Again"},
    };
    for (const auto& c : cases) {
        c.reachable ? Online() : Offline();
        // Logs out first, otherwise the login of the offline row would carry over into the "not
        // logged in" row.
        QZ::UserManager::SharedController().ResetForTests();
        if (c.loggedIn) LoggedIn();
        join->roomCodeInput->SetText(c.code);
        LobbyController::instance->JoinMPRoom();
        // Gives a load that was started by mistake time to show up before the scene is looked for.
        RunFor(1);
        EXPECT_EQ(Toasted(), c.toast) << c.name;
        EXPECT_EQ(RoomJoin::RoomCode, "default") << c.name;
        EXPECT_EQ(SceneManager::GetSceneByName("korvel_game_scene_mp"), nullptr) << c.name;
    }
    // Rows add up over the loop, so one check at the end covers all four refusals: none of them
    // counts as a button press.
    EXPECT_TRUE(ButtonRows().empty());
    EXPECT_EQ(SceneLoader::CurrentGameMode, GameMode::CLASSIC);
}

TEST_F(Lobby, AValidCodeLoadsTheOnlineTableAsAPrivateTable) {
    Online();
    LoggedIn();
    join->roomCodeInput->SetText("AB1C2DE3");
    LobbyController::instance->JoinMPRoom();
    // Read without a Step, so the toast has to be set within the JoinMPRoom call.
    EXPECT_EQ(Toasted(), "Connecting !!!");
    EXPECT_EQ(RoomJoin::RoomCode, "AB1C2DE3");
    EXPECT_EQ(RoomJoin::RoomInfo().roomCode, "AB1C2DE3");
    EXPECT_EQ(RoomJoin::RoomInfo().betAmt, 0);
    ASSERT_TRUE(TableLoaded());
    EXPECT_EQ(SceneLoader::CurrentGameMode, GameMode::MULTIPLAYERPRIVATETABLE);
    // The whole list is compared: first the join with the code, then the start of play with the
    // mode's name, and no third row.
    EXPECT_EQ(ButtonRows(), (std::vector<std::string>{"button,1,join_table,,AB1C2DE3,,",
                                                      "button,2,play_lobby,,MULTIPLAYERPRIVATETABLE,,"}));
}

TEST_F(Lobby, CreatingATableNeedsTheNetworkButNoLogin) {
    Offline();
    LobbyController::instance->CreateMPRoom();
    // As in the join test, time for a wrongly started table before the state is checked.
    RunFor(1);
    EXPECT_EQ(Toasted(), "No Internet Connection !!!\nTry Again");
    EXPECT_EQ(RoomJoin::RoomCode, "default");
    EXPECT_TRUE(ButtonRows().empty());

    Online();
    LobbyController::instance->CreateMPRoom();
    EXPECT_EQ(Toasted(), "Connecting !!!");
    // The controller makes up this code, so the test cannot know it beforehand. It checks the form
    // with the same rule that joining uses, then builds the expected row from it.
    const std::string code = RoomJoin::RoomCode;
    EXPECT_TRUE(RoomJoin::IsRoomCodeValid(code)) << code;
    EXPECT_EQ(RoomJoin::RoomInfo().roomCode, code);
    ASSERT_TRUE(TableLoaded());
    EXPECT_EQ(SceneLoader::CurrentGameMode, GameMode::MULTIPLAYERPRIVATETABLE);
    EXPECT_EQ(ButtonRows(), (std::vector<std::string>{"button,1,create_table,," + code + ",,",
                                                      "button,2,play_lobby,,MULTIPLAYERPRIVATETABLE,,"}));
}

// The social profile: its name at once, the spinner while the picture downloads, then the picture in ProPic.
// An answer that is no picture logs the address and toasts, leaving the picture shown; no answer logs and shows
// none; a second profile while a download runs starts no download.
TEST_F(Lobby, TheSocialProfileShowsItsNameAndItsDownloadedPicture) {
    // Held for the whole test, which is possible because the lobby scene is not unloaded here.
    LobbyController* controller = LobbyController::instance.get();
    korvel::test::TestHttpServer server;
    std::vector<std::uint8_t> rgba;
    // Six pixels whose red runs 0, 40, 80, 120, 160, 200, row by row. The pixel checked later at
    // (2, 0) is number 2, so red 80; with the rows upside down it would be number 5, red 200.
    for (int i = 0; i < 6; ++i) rgba.insert(rgba.end(), {std::uint8_t(40 * i), 90, 200, 255});
    auto png = platform::EncodePng({3, 2, rgba});
    // One pixel past the side limit and a single pixel high, so the case turns on the width.
    auto wide = platform::EncodePng({int(LobbyController::kMaxPictureSide) + 1, 1,
                                     std::vector<std::uint8_t>((LobbyController::kMaxPictureSide + 1) * 4, 9)});
    ASSERT_TRUE(png && wide);
    server.Reply("GET", "/me.png", 200, std::string(png->begin(), png->end()), "image/png");
    server.Reply("GET", "/wide.png", 200, std::string(wide->begin(), wide->end()), "image/png");
    server.Reply("GET", "/page.png", 200, "<html>no picture</html>", "text/html");
    server.Reply("GET", "/huge.png", 200, std::string(LobbyController::kMaxPictureBytes + 1, 'x'), "image/png");
    // The flag is read between frames while the download runs on workers, so each look first waits
    // for the workers to finish. An answer the server still holds back must therefore be released
    // before this is called.
    const auto settle = [&] {
        return RunUntil(
            [&] {
                engine::WorkerPool::Shared().WaitIdle();
                return !controller->profilePictureDownloadRunning;
            },
            2);
    };

    // A failed login changes nothing, whether it comes without a profile, as here, or with one, as
    // below.
    controller->OnLoggedIn(false, nullptr);
    Profile::ProfileData data;
    data.Name = "Mira";
    data.picURL = server.url("/me.png");
    controller->OnLoggedIn(false, &data);
    EXPECT_FALSE(spinner->activeSelf());
    EXPECT_EQ(profileName->text(), "");
    EXPECT_TRUE(server.Requests().empty());

    controller->OnLoggedIn(true, &data);
    // Spinner, name and running flag are checked before any frame runs, so OnLoggedIn has to set
    // them itself.
    EXPECT_TRUE(spinner->activeSelf());
    EXPECT_EQ(profileName->text(), "Mira");
    EXPECT_TRUE(controller->profilePictureDownloadRunning);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(spinner->activeSelf());
    // The name under which the sprite book keeps the download; the failing cases compare against
    // it.
    const std::string shown = picture->sprite;
    ASSERT_EQ(shown.rfind("remote/", 0), 0u) << shown;
    const engine::render::Image& drawn = engine::render::SpriteBook::Get(shown);
    // Stops here on a wrong size, so that the pixel read below stays inside the image.
    ASSERT_EQ(drawn.width, 3);
    EXPECT_EQ(drawn.at(2, 0), engine::render::PackRgba(80, 90, 200));
    EXPECT_EQ(Toasted(), "");

    struct Case {
        std::string url;
        bool toast;
    };
    // The flag tells whether an answer came at all. The four rows with an answer expect the
    // earlier picture to stay, so they must precede the two without one: those empty the sprite,
    // and nothing in the loop brings it back.
    const Case cases[] = {{server.url("/none.png"), true},
                          {server.url("/page.png"), true},
                          {server.url("/huge.png"), true},
                          {server.url("/wide.png"), true},
                          {korvel::test::TestHttpServer::RefusedUrl("/me.png"), false},
                          {"http://example.org/me.png", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Without this the toast of the row before would still be there, and the rows that expect
        // none would fail.
        toast->m_Text->SetText("");
        // A new capture for each row, so the line found belongs to this address.
        korvel::test::LogCapture log;
        data.picURL = c.url;
        controller->OnLoggedIn(true, &data);
        ASSERT_TRUE(settle());
        EXPECT_NE(log.Text().find("Error while fetching image from " + c.url), std::string::npos) << log.Text();
        EXPECT_FALSE(spinner->activeSelf());
        EXPECT_EQ(Toasted(), c.toast ? "Could not load Picture !" : "");
        EXPECT_EQ(picture->sprite, c.toast ? shown : "");
    }
    EXPECT_FALSE(engine::render::SpriteBook::IsKnown(shown)) << "the picture let go once none is shown";
    // The five are me, none, page, huge and wide. The refused address does not lead to this
    // server, and the last row sends nothing.
    EXPECT_EQ(server.Requests().size(), 5u) << "no request for a plain http address elsewhere";

    // A second profile while the first picture downloads: its name, but no second download.
    server.Hold("GET", "/slow.png");
    data.picURL = server.url("/slow.png");
    controller->OnLoggedIn(true, &data);
    // The second profile may arrive only once the first download is under way, and the sixth
    // request proves that it is.
    ASSERT_TRUE(server.WaitForRequests(6));
    Profile::ProfileData other = data;
    other.Name = "Other";
    other.picURL = server.url("/me.png");
    controller->OnLoggedIn(true, &other);
    // A frame in which a wrongly started second download could begin; the request count below
    // would then be 7.
    Step();
    EXPECT_EQ(profileName->text(), "Other");
    // The answer has to go out before settle, which waits for the download still running.
    server.Release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.Requests().size(), 6u);
    EXPECT_EQ(server.Requests().back().path, "/slow.png");
}

TEST_F(Lobby, TheTopBarShowsTheCachedCoinsOrTheWallet) {
    LobbyTopManager* top = LobbyTopManager::Get();
    ASSERT_NE(top, nullptr);
    struct Case {
        const char* cached;
        const char* shown;
    };
    // The cached coins are text. Thousands are grouped and 2500000 is shortened to 2.5M. Text that
    // is not a whole number gives 0, so "12ab" is not read as 12, while a negative number is kept.
    const Case cases[] = {{"12345", "12,345"}, {"", "0"}, {"12ab", "0"}, {"2500000", "2.5M"}, {"-40", "-40"}};
    for (const auto& c : cases) {
        VerdoCache::SetCoins(c.cached);
        top->SetCoins(true);
        EXPECT_EQ(topCoins->text(), c.shown) << c.cached;
    }

    // Without a wallet the count is 0; with one it shows the wallet, also when the watch-ad reward asks.
    VerdoCache::SetCoins("777");
    // The cache holds 777 at this point, so the 0 shows that asking for the wallet does not fall
    // back to the cached value.
    top->SetCoins(false);
    EXPECT_EQ(topCoins->text(), "0");
    auto* wallet = engine::GameObject::Create("Economy")->AddComponent<LOBBY::EconomyController>();
    // The last argument, 1500, is the balance that the top bar shows next.
    wallet->SetEconomyData("A", platform::json::Tree::parse(R"({"A":100})"), true, 1500);
    top->SetCoins(false);
    EXPECT_EQ(topCoins->text(), "1,500");
    // 1500 and 1000000 make 1001500, which the top bar shortens to "1M".
    wallet->AddCoins(1000000, false);
    // Stops the test before an empty sink would be called.
    ASSERT_TRUE(WatchAdsController::refreshCoinsSink);
    WatchAdsController::refreshCoinsSink();
    EXPECT_EQ(topCoins->text(), "1M");
}

}  // namespace
