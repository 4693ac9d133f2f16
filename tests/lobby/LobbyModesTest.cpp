// The lobby's mode entries, carousel, swipe detector, grid and background, each on real components over a frame
// scene with a scene loader: what a tap loads and counts, where the cards go, which swipes count, and the tint.

#include <gtest/gtest.h>

#include <cmath>

#include "ads/features/SAFManager.h"
#include "app/shell/SceneLoader.h"
#include "app/util/GameRandom.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/time/DateTime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Screen.h"
#include "lobby/LobbyController.h"
#include "lobby/LobbyGridView.h"
#include "lobby/ModeScrollHandler.h"
#include "lobby/RandomBG.h"
#include "lobby/ShineEffect.h"
#include "lobby/SwipeController.h"
#include "lobby/economy/DailyBonusController.h"
#include "lobby/economy/EconomyController.h"
#include "lobby/shop/GameBackgroundEvents.h"
#include "lobby/shop/ShopOfflineData.h"
#include "lobby/shop/ShopSpriteRef.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/UiTestHelpers.h"

namespace {

using engine::GameObject;
using engine::SceneManager;
using Korvel::GameMode;
using Korvel::SceneLoader;
using korvel::test::MakeCanvas;
using korvel::test::MakeRect;
using LOBBY::LobbyController;
using LOBBY::ModeScrollHandler;
using LOBBY::RandomBG;
using LOBBY::SwipeController;

// Builds the lobby from real components in registered scenes and lets tests drive it by taps,
// swipes and simulated time. The frame scene supplies the scene loader, the lobby scene the
// controller, carousel, swipe detector and background, and the table scene is a bare canvas whose
// presence shows that a tap worked. StartLobby loads the first two, and the scene builders refill
// the fixture's pointers on every load. The card, band and dot lists are appended to, so a test
// that loads the lobby more than once must clear them in between.
class LobbyModes : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // None of the four buttons selects this mode, so a change after a tap can only come from
        // the tap.
        SceneLoader::CurrentGameMode = GameMode::MULTIPLAYER;
        SceneManager::RegisterScene("frame", [this](engine::Scene&) {
            loader = GameObject::Create("Managers")->AddComponent<SceneLoader>();
            loader->m_LobbySceneName = "lobby_scene";
        });
        SceneManager::RegisterScene("lobby_scene", [this](engine::Scene&) { BuildLobby(); });
        SceneManager::RegisterScene("korvel_game_scene", [](engine::Scene&) { MakeCanvas("Table"); });
    }
    void TearDown() override {
        // The clock, the mode, the screen size and the stats recorder are static and outlive the
        // fixture. Left as they are, they would leak into the next test.
        engine::DateTime::SetFakeNow(std::nullopt);
        SceneLoader::CurrentGameMode = GameMode::CLASSIC;
        engine::Screen::SetSize(1080, 1920);
        UiFixture::TearDown();
        QZ::StatsController::clearInstance();
    }
    void BuildLobby() {
        GameObject* canvas = MakeCanvas("Lobby");
        logo = MakeRect("Logo", canvas, {0, 0, 10, 10});
        // The odd start positions let the screen shape test tell a moved rectangle from an
        // untouched one: it expects x to stay 5 and 7 while y may change.
        logo->transform()->SetAnchoredPosition({5, 300});
        modes = MakeRect("Modes", canvas, {0, 0, 10, 10});
        modes->transform()->SetAnchoredPosition({7, 100});
        controller = GameObject::Create("Controller", canvas)->AddComponent<LobbyController>();
        controller->Logo = logo;
        controller->LogoRect = logo->transform();
        controller->AllModesRect = modes->transform();
        // Pointers to the controller's fields, in card order, so that the loop can fill them: card
        // 0 is offline, 1 mini, 2 plus and 3 lucky.
        engine::Handle<engine::Button>* buttons[] = {&controller->playButtonOffline, &controller->playButtonMini,
                                                     &controller->playButtonPlus, &controller->playButtonLucky};
        for (int i = 0; i < 4; ++i) {
            GameObject* card = MakeRect("Card" + std::to_string(i), modes, {0, 0, 200, 300});
            // Out of sight and taking no input until laid out, as the scene's cards.
            card->AddComponent<engine::CanvasGroup>()->interactable = false;
            // Far from the centre, so that finding card 0 at x 0 later proves the carousel has
            // laid it out.
            card->transform()->SetLocalPosition({700, 0, 0});
            cards.push_back(card->transform());
            GameObject* button = MakeRect("Play", card, {0, 0, 100, 50});
            button->AddComponent<engine::Image>();
            *buttons[i] = button->AddComponent<engine::Button>();
            auto* shine = button->AddComponent<LOBBY::ShineEffect>();
            shine->band = MakeRect("Band", button, {0, 0, 20, 60})->transform();
            bands.push_back(shine->band.get());
            dots.push_back(MakeRect("Dot" + std::to_string(i), canvas, {0, 0, 10, 10}));
        }
        daily = MakeRect("Daily", canvas, {0, 0, 10, 10});
        share = MakeRect("Share", canvas, {0, 0, 10, 10});
        controller->m_DailyBonusButton = daily;
        controller->m_ShareButton = share;

        GameObject* swipe = GameObject::Create("Swipe", canvas);
        swiper = swipe->AddComponent<SwipeController>();
        background = swipe->AddComponent<RandomBG>();
        background->AllBg = {"bg/0", "bg/1", "bg/2"};
        background->BG = MakeRect("BG", canvas, {0, 0, 10, 10})->AddComponent<engine::Image>();
        carousel = GameObject::Create("Carousel", canvas)->AddComponent<ModeScrollHandler>();
        // Cards and dots are added in the same order, so the carousel's index i means cards[i] and
        // dots[i] in the tests.
        for (auto* c : cards) carousel->AllGameModes.emplace_back(c);
        for (auto* d : dots) carousel->AllIndicators.emplace_back(d);
        carousel->SC = swiper;
        online = MakeRect("Online", canvas, {0, 0, 10, 10});
        privateButton = MakeRect("Private", canvas, {0, 0, 10, 10});
        // Hidden here so that the layout test can see the carousel turn both buttons on.
        online->SetActive(false);
        privateButton->SetActive(false);
        carousel->onlineBtn = online;
        carousel->privateBtn = privateButton;
        classicLabel = MakeRect("Label", canvas, {0, 0, 10, 10})->AddComponent<engine::Text>();
        carousel->classicOfflineText = classicLabel;
    }
    void StartLobby() {
        // The frame comes first because the scene loader lives in it, and both loads are additive
        // so that the lobby does not replace it. The half second lets the first layout finish
        // before a test looks at positions.
        SceneManager::LoadScene("frame", engine::LoadMode::Additive);
        SceneManager::LoadScene("lobby_scene", engine::LoadMode::Additive);
        RunFor(0.5);
    }
    // Listed by card index, not from left to right, so {0, -350, 700, 350} puts card 1 on the left
    // and card 3 on the right.
    std::vector<float> Xs() const {
        std::vector<float> xs;
        for (auto* c : cards) xs.push_back(c->localPosition().x);
        return xs;
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        // Without a recorder the list is empty. Each row is cut at the first run of three commas,
        // which drops the empty columns at its end. The two commas in "play_lobby,,MINI" do not
        // match, so the mode stays; a row without such a run is kept whole.
        if (auto* stats = QZ::StatsController::GetInstance())
            for (const auto& r : stats->GetRecordedRows()) rows.push_back(r.substr(0, r.find(",,,", 0)));
        return rows;
    }
    bool TableLoaded() {
        return RunUntil([] { return SceneManager::GetSceneByName("korvel_game_scene") != nullptr; }, 5);
    }

    // The pointers from here on belong to the loaded scenes and not to the fixture. They are stale
    // once a scene is unloaded, until its builder runs again.
    SceneLoader* loader = nullptr;
    LobbyController* controller = nullptr;
    ModeScrollHandler* carousel = nullptr;
    SwipeController* swiper = nullptr;
    RandomBG* background = nullptr;
    GameObject *logo = nullptr, *modes = nullptr, *daily = nullptr, *share = nullptr, *online = nullptr,
               *privateButton = nullptr;
    engine::Text* classicLabel = nullptr;
    RandomBG* tableBg = nullptr;
    std::vector<engine::Transform*> cards;
    std::vector<engine::Transform*> bands;
    std::vector<GameObject*> dots;
};

// Without a stats recorder (its start failed) the lobby starts and a mode tap still loads the table.
TEST_F(LobbyModes, WithoutAStatsRecorderTheLobbyStartsAndAModeTapLoadsTheTable) {
    // The case depends on there being no recorder, so it is checked first; TearDown clears the one
    // an earlier test may have made.
    ASSERT_EQ(QZ::StatsController::GetInstance(), nullptr);
    StartLobby();
    controller->playButtonMini->onClick.Invoke();
    EXPECT_EQ(SceneLoader::CurrentGameMode, GameMode::MINI);
    EXPECT_TRUE(TableLoaded());
}

TEST_F(LobbyModes, EachModeButtonLoadsItsModeOnceAndCountsItsRow) {
    struct Case {
        // A pointer to member, because each pass loads a new lobby and so gets a new controller;
        // the button is looked up only after StartLobby.
        engine::Handle<engine::Button> LobbyController::*button;
        GameMode mode;
        const char* row;
    };
    const Case cases[] = {
        {&LobbyController::playButtonOffline, GameMode::CLASSIC, "button,2,play_lobby,,CLASSIC"},
        {&LobbyController::playButtonMini, GameMode::MINI, "button,2,play_lobby,,MINI"},
        {&LobbyController::playButtonPlus, GameMode::PLUS, "button,2,play_lobby,,PLUS"},
        {&LobbyController::playButtonLucky, GameMode::LUCKY_ROUND, "button,2,play_lobby,,LUCKY_ROUND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Cleared and created again on each pass, so the rows of the previous mode are gone. It
        // has to exist before StartLobby, since the visit row is recorded while the lobby starts.
        QZ::StatsController::clearInstance();
        QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        StartLobby();
        EXPECT_EQ(Rows(), std::vector<std::string>{"visit,1,lobby_scene"});
        engine::Button* button = (controller->*c.button).get();
        auto* shine = button->gameObject()->GetComponent<LOBBY::ShineEffect>();
        ASSERT_TRUE(shine->enabled());
        button->onClick.Invoke();
        // Sets the mode back by hand, so that a second tap that got through would show by changing
        // it again.
        SceneLoader::CurrentGameMode = GameMode::MULTIPLAYER;
        button->onClick.Invoke();  // a second tap while the table loads
        EXPECT_EQ(SceneLoader::CurrentGameMode, GameMode::MULTIPLAYER);
        EXPECT_FALSE(shine->enabled());
        // One visit and one button row after two taps: the second was not counted either.
        EXPECT_EQ(Rows(), (std::vector<std::string>{"visit,1,lobby_scene", c.row}));
        ASSERT_TRUE(TableLoaded());
        // The old table must go, or TableLoaded would find it at once in the next pass and prove
        // nothing.
        SceneManager::UnloadScene("korvel_game_scene");
        SceneManager::UnloadScene("lobby_scene");
        SceneManager::UnloadScene("frame");
        // The cards of this pass are destroyed with the lobby scene; without clearing, the next
        // load would append its four behind them and index 0 would point to a dead one.
        cards.clear();
        bands.clear();
        dots.clear();
    }
}

TEST_F(LobbyModes, TheLogoAndTheModeAreaFollowTheScreensShape) {
    struct Case {
        int width, height;
        bool logoShown;
        float logoY, modesY;
    };
    // Height over width is 1.4, 1.6 and 1.9. The squarest screen hides the logo and moves nothing,
    // the middle one shows it in place, and the tallest also moves the logo to y -220 and the mode
    // area to y 450.
    const Case cases[] = {{1000, 1400, false, 300, 100}, {1000, 1600, true, 300, 100}, {1000, 1900, true, -220, 450}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // Set before the lobby is loaded, so that its start already sees the new shape.
        engine::Screen::SetSize(c.width, c.height);
        StartLobby();
        EXPECT_EQ(logo->activeSelf(), c.logoShown);
        EXPECT_FLOAT_EQ(logo->transform()->anchoredPosition().y, c.logoY);
        EXPECT_FLOAT_EQ(logo->transform()->anchoredPosition().x, 5);
        EXPECT_FLOAT_EQ(modes->transform()->anchoredPosition().y, c.modesY);
        EXPECT_FLOAT_EQ(modes->transform()->anchoredPosition().x, 7);
        SceneManager::UnloadScene("lobby_scene");
        SceneManager::UnloadScene("frame");
        cards.clear();
        bands.clear();
        dots.clear();
    }
}

TEST_F(LobbyModes, QuickPlayAndTheDailyBonusWaitForTheLoginAndTheBonusSwapsWithShare) {
    StartLobby();
    controller->OpenBetSelectionScrreen();  // no login: nothing, and no crash without a wallet
    controller->CheckDailyBonus();
    controller->EnableDailyBonus(false);
    // The two buttons exclude each other, so both are checked after each switch; testing one alone
    // would miss a state with both shown or both hidden.
    EXPECT_FALSE(daily->activeSelf());
    EXPECT_TRUE(share->activeSelf());
    controller->EnableDailyBonus(true);
    EXPECT_TRUE(daily->activeSelf());
    EXPECT_FALSE(share->activeSelf());
}

TEST_F(LobbyModes, TheFirstLayoutAndEachSwipePlaceTheCardsAndDotsAndWrap) {
    StartLobby();
    // First layout around card 0: the previous card on the right, the next on the left.
    EXPECT_EQ(Xs(), (std::vector<float>{0, -350, 700, 350}));
    // The centre card is at full size and opacity and its dot is doubled. The neighbours shrink to
    // half, as card 0 does once it has moved aside below.
    EXPECT_FLOAT_EQ(cards[0]->localScale().x, 1);
    EXPECT_FLOAT_EQ(cards[0]->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 1);
    EXPECT_FLOAT_EQ(dots[0]->transform()->localScale().x, 2);
    EXPECT_TRUE(online->activeSelf());  // shown once started, whatever the experiments
    EXPECT_TRUE(privateButton->activeSelf());
    EXPECT_EQ(classicLabel->text(), "PLAY");

    carousel->LeftSwipe();
    RunFor(0.5);
    EXPECT_EQ(carousel->ScrollStartIndex, 1);
    // Around card 1, the previous card 0 now sits on the left and the next card 2 on the right,
    // the reverse of the first layout. Card 3, two steps away, waits at -700.
    EXPECT_EQ(Xs(), (std::vector<float>{-350, 0, 350, -700}));
    EXPECT_FLOAT_EQ(cards[0]->localScale().x, 0.5f);
    // Only the centre card may take input; otherwise a tap on a neighbour could start its mode.
    EXPECT_FALSE(cards[0]->gameObject()->GetComponent<engine::CanvasGroup>()->interactable);
    EXPECT_TRUE(cards[1]->gameObject()->GetComponent<engine::CanvasGroup>()->interactable);
    EXPECT_FLOAT_EQ(dots[0]->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(dots[1]->transform()->localScale().x, 2);

    // Three more left swipes go through 2 and 3 and then wrap from the last card to 0.
    for (int expected : {2, 3, 0}) {
        carousel->LeftSwipe();
        RunFor(0.5);
        EXPECT_EQ(carousel->ScrollStartIndex, expected);
    }
    EXPECT_FLOAT_EQ(cards[0]->localPosition().x, 0);
    carousel->RightSwipe();  // back past the first card to the last
    RunFor(0.5);
    EXPECT_EQ(carousel->ScrollStartIndex, 3);
    // With card 3 in the centre, card 0 counts as the next one at 350, card 1 is two steps on at
    // 700, and card 2 is the previous one at -350.
    EXPECT_EQ(Xs(), (std::vector<float>{350, 700, -350, 0}));

    // With the flag set a swipe leaves the index alone. No time has to pass for the check, since
    // the index would change at once.
    carousel->stopScrollGameMode = true;
    carousel->LeftSwipe();
    EXPECT_EQ(carousel->ScrollStartIndex, 3);
}

// Feeds pointer presses with a fake clock through the input system, so both the distance and the
// length of a press are exact.
TEST_F(LobbyModes, TheSwipeDetectorCountsOnlyShortPressesThatTravelPastTheThreshold) {
    StartLobby();
    std::vector<std::string> seen;
    swiper->OnSwipeLeft.Add([&] { seen.push_back("left"); });
    swiper->OnSwipeRight.Add([&] { seen.push_back("right"); });
    swiper->OnSwipeUp.Add([&] { seen.push_back("up"); });
    swiper->OnSwipeDown.Add([&] { seen.push_back("down"); });
    int ups = 0;
    swiper->OnFingerUp.Add([&] { ++ups; });
    struct Case {
        float dx, dy;
        int ms;
        const char* swipe;
    };
    // Travel must exceed 50 on one axis: 50 gives nothing and -51 gives left. The axes are judged
    // apart, as (30, 45) is over 50 in a straight line yet does not count. The longer axis
    // decides, and a tie such as (60, 60) goes to the vertical. A press of 300 ms still counts,
    // while one of 350 ms does not, however far it went.
    const Case cases[] = {{200, 0, 350, ""},   {60, 10, 200, "right"}, {-60, 10, 200, "left"},
                          {30, 80, 200, "up"}, {30, -80, 200, "down"}, {30, 45, 200, ""},
                          {50, 0, 200, ""},    {60, 60, 100, "up"},    {-51, 0, 300, "left"}};
    std::int64_t now = 1'700'000'000'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        seen.clear();
        const engine::Vector2 from{500, 900};  // window pixels, y down
        engine::DateTime::SetFakeNow(now);
        engine::Input::InjectPointer(engine::PointerAction::Down, from);
        // A frame between press and release, so that the detector handles the press while the
        // clock still shows its start time.
        Step();
        now += c.ms;
        engine::DateTime::SetFakeNow(now);
        // The cases give dy upwards while window pixels grow downwards, hence the minus: dy 80
        // moves the pointer from 900 to 820 and is an up swipe.
        engine::Input::InjectPointer(engine::PointerAction::Up, {from.x + c.dx, from.y - c.dy});
        Step();
        EXPECT_EQ(seen, c.swipe[0] ? std::vector<std::string>{c.swipe} : std::vector<std::string>{});
        now += 1000;
    }
    // The finger-up event fires on every release, including the presses that are no swipe, so its
    // count equals the number of cases.
    EXPECT_EQ(ups, int(std::size(cases)));
    // The press below travels 300 pixels to the right, but a disabled detector does not even
    // report the release.
    swiper->SetEnabled(false);
    engine::Input::InjectPointer(engine::PointerAction::Down, {500, 900});
    Step();
    engine::Input::InjectPointer(engine::PointerAction::Up, {800, 900});
    Step();
    EXPECT_EQ(ups, int(std::size(cases)));
}

TEST_F(LobbyModes, EveryMoveRetintsTheBackgroundWithinItsBoundsAndTheThemeColourFollowsAtTheEnd) {
    // A fixed seed makes the random tints and pictures the same on every run.
    Korvel::GameRandom::Seed(7);
    StartLobby();
    const engine::Color first = background->BG->color();
    EXPECT_EQ(StandaloneFeatures::SAFManager::ThemeColor.r, first.r);
    for (int move = 0; move < 6; ++move) {
        const engine::Color before = background->BG->color();
        carousel->LeftSwipe();
        Step();
        Step();
        // After two frames the tween is still under way, so the theme colour must hold the value
        // from before the move. It takes the new tint only once the half second below has passed.
        EXPECT_EQ(StandaloneFeatures::SAFManager::ThemeColor.r, before.r) << "the old tint while the tween runs";
        RunFor(0.5);
        const engine::Color tint = background->BG->color();
        // Alpha is left out of the bounds and checked separately, as it stays at 1.
        for (float channel : {tint.r, tint.g, tint.b}) {
            EXPECT_GE(channel, RandomBG::LOWER_LIMIT);
            EXPECT_LE(channel, RandomBG::UPPER_LIMIT);
        }
        EXPECT_FLOAT_EQ(tint.a, 1);
        EXPECT_EQ(StandaloneFeatures::SAFManager::ThemeColor.g, tint.g);
        EXPECT_TRUE(background->BG->sprite == "bg/0" || background->BG->sprite == "bg/1" ||
                    background->BG->sprite == "bg/2");
    }
}

// The middle card is drawn over its neighbours, and only its button shines: a sweep runs while the card takes
// input, the others' bands rest outside their masks.
TEST_F(LobbyModes, TheMiddleCardStacksOnTopAndOnlyItsButtonShines) {
    StartLobby();  // 0.5 s: the first sweep starts
    // A band at rest is parked at exactly 300 on either side of its button, so any other position
    // means a sweep is running.
    const auto atRest = [this](int i) { return std::abs(bands[std::size_t(i)]->localPosition().x) == 300; };
    RunFor(0.25);
    EXPECT_FALSE(atRest(0)) << "the middle button's band sweeps";
    for (int i : {1, 2, 3}) EXPECT_TRUE(atRest(i)) << i;
    // Siblings are drawn in order, so the last child lies over the rest. With four cards in the
    // mode area, that is index 3.
    EXPECT_EQ(cards[0]->GetSiblingIndex(), cards[0]->parent()->childCount() - 1);

    carousel->LeftSwipe();
    RunFor(0.5);
    EXPECT_EQ(cards[1]->GetSiblingIndex(), cards[1]->parent()->childCount() - 1);
    // Adds up to 4.6 s since the start (0.5 + 0.25 + 0.5 + 3.35), just inside the second sweep. By
    // now card 1 is in the middle, so its band moves and that of card 0 rests.
    RunFor(3.35);  // into the second sweep, 4.5 s after the start
    EXPECT_FALSE(atRest(1));
    for (int i : {0, 2, 3}) EXPECT_TRUE(atRest(i)) << i;

    carousel->RightSwipe();  // the wrap the other way stacks too
    // The second swipe comes with no frame in between, so the index goes from 1 to 0 and on to 3
    // while the first move has hardly begun.
    carousel->RightSwipe();
    RunFor(0.5);
    EXPECT_EQ(carousel->ScrollStartIndex, 3);
    EXPECT_EQ(cards[3]->GetSiblingIndex(), cards[3]->parent()->childCount() - 1);
}

// Behind a table the background follows the store: none equipped (-1) gives a random picture under the table
// picture; equipping background 2 shows that picture in white over the hidden table picture; an index without a
// picture keeps the picture and its colour.
TEST_F(LobbyModes, ATableBackgroundShowsTheStoresBackgroundOrARandomOne) {
    // The equipped background is static store data, so it is reset here and again at the end to
    // keep it from reaching other tests.
    PopupSystem::ShopOfflineData::ResetForTests();
    SceneManager::RegisterScene("table_bg", [this](engine::Scene&) {
        GameObject* canvas = MakeCanvas("TableBg");
        auto* refs = GameObject::Create("Refs", canvas)->AddComponent<ShopItem::ShopSpriteRef>();
        refs->gameBackgrounds = {"table/0", "table/1", "table/2"};
        tableBg = GameObject::Create("Bg", canvas)->AddComponent<RandomBG>();
        // Switches the component from the lobby's behaviour to following the store. AllBg then
        // serves only when nothing is equipped; the store's indices refer to the list in
        // ShopSpriteRef.
        tableBg->isGameBg = true;
        tableBg->AllBg = {"bg/0", "bg/1"};
        tableBg->BG = MakeRect("BG", canvas, {0, 0, 10, 10})->AddComponent<engine::Image>();
        tableBg->tableImg = MakeRect("Table", canvas, {0, 0, 10, 10})->AddComponent<engine::Image>();
        // Starts hidden, so that finding it active after loading proves that the background
        // component turned it on.
        tableBg->tableImg->gameObject()->SetActive(false);
    });
    SceneManager::LoadScene("table_bg", engine::LoadMode::Additive);
    RunFor(0.2);
    const engine::Color tint = tableBg->BG->color();
    EXPECT_TRUE(tableBg->BG->sprite == "bg/0" || tableBg->BG->sprite == "bg/1") << tableBg->BG->sprite;
    EXPECT_GE(tint.r, RandomBG::LOWER_LIMIT);
    EXPECT_LE(tint.b, RandomBG::UPPER_LIMIT);
    EXPECT_TRUE(tableBg->tableImg->gameObject()->activeSelf());

    // Index 2 picks the last of the three store pictures. White leaves a picture's own colours
    // unchanged, so the random tint from before must be gone.
    ShopItem::GameBackgroundEvents::OnGameBGChange.Raise(2);
    EXPECT_EQ(tableBg->BG->sprite, "table/2");
    EXPECT_EQ(tableBg->BG->color(), engine::Color::white());
    EXPECT_FALSE(tableBg->tableImg->gameObject()->activeSelf());

    // Shown again by hand, so the check below proves that the change with index 7 hides it too,
    // although it finds no picture and leaves the current one alone.
    tableBg->tableImg->gameObject()->SetActive(true);
    ShopItem::GameBackgroundEvents::OnGameBGChange.Raise(7);
    EXPECT_EQ(tableBg->BG->sprite, "table/2");
    EXPECT_EQ(tableBg->BG->color(), engine::Color::white());
    EXPECT_FALSE(tableBg->tableImg->gameObject()->activeSelf());
    SceneManager::UnloadScene("table_bg");
    Step();

    // Equipped before the table opens: the store's picture from the start, and no more store changes once gone.
    PopupSystem::ShopOfflineData::Get().currentBackground = 1;
    SceneManager::LoadScene("table_bg", engine::LoadMode::Additive);
    RunFor(0.2);
    // No change event was raised this time, so the picture must come from the equipped index that
    // the component reads as it starts.
    EXPECT_EQ(tableBg->BG->sprite, "table/1");
    EXPECT_FALSE(tableBg->tableImg->gameObject()->activeSelf());
    SceneManager::UnloadScene("table_bg");
    Step();
    // The component is gone by now. A subscription left behind would run on a destroyed object
    // here, so getting through this line is the check.
    ShopItem::GameBackgroundEvents::OnGameBGChange.Raise(0);
    // The scene's builder captures the fixture, so it must not stay registered after the test.
    SceneManager::UnregisterScene("table_bg");
    PopupSystem::ShopOfflineData::ResetForTests();
}

TEST(LobbyGrid, SevenElementsMakeTwoRowsOfTilesWithOneSeparator) {
    // This test does not use the fixture, so it needs its own engine, created before the first
    // object and outliving them all.
    korvel::test::TestEngine harness;
    GameObject* grid = MakeCanvas("Grid");
    auto* view = grid->AddComponent<LOBBY::LobbyGridView>();
    view->m_Margin = 20;
    view->m_SpacingV = 10;
    view->m_SeparatorHeight = 40;
    for (int i = 0; i < 7; ++i) MakeRect("E" + std::to_string(i), grid, {0, 0, 300, 300});
    view->FetchElements();
    // ASSERT, because the loop below indexes seven elements.
    ASSERT_EQ(view->m_Elements.size(), 7u);
    view->UpdateGrid();
    struct Expect {
        float x, y, anchorX, pivotX;
    };
    // The first row starts at the margin, y -20. The separator, element 3, follows after a tile of
    // 300 and a gap of 10, at -330. The second row comes after its height of 40 and another gap,
    // at -380. The columns hang on the left edge, the middle and the right edge, so x is 20, 0 and
    // -20 from their anchors.
    const Expect expected[] = {{20, -20, 0, 0},  {0, -20, 0.5f, 0.5f},  {-20, -20, 1, 1}, {0, -330, 0, 0.5f},
                               {20, -380, 0, 0}, {0, -380, 0.5f, 0.5f}, {-20, -380, 1, 1}};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        engine::Transform* e = view->m_Elements[std::size_t(i)].get();
        EXPECT_FLOAT_EQ(e->anchoredPosition().x, expected[i].x);
        EXPECT_FLOAT_EQ(e->anchoredPosition().y, expected[i].y);
        EXPECT_FLOAT_EQ(e->anchorMin().x, expected[i].anchorX);
        EXPECT_FLOAT_EQ(e->pivot().x, expected[i].pivotX);
    }
    EXPECT_FLOAT_EQ(view->m_Elements[3]->anchorMax().x, 1);  // the separator spans the width
}

}  // namespace
