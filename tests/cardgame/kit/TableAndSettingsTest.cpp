/*
 * Covers what surrounds a match: the root object that sets up the table, the settings store,
 * failed session writes, the game id passed to notifications, and the coin counter. The match
 * tests reuse the harness and its journal, while the settings and coin tests need just the engine
 * fixture. Settings are written as JSON text and read back through the same visitor, so the tests
 * can check both the record and the file. Several tests change static hooks or flags and put them
 * back before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "cardgame/kit/CoinSystem.h"
#include "cardgame/kit/GameManager.h"
#include "cardgame/kit/PlayerPool.h"
#include "cardgame/kit/PlayerSettings.h"
#include "engine/core/Object.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "tests/cardgame/kit/MatchHarness.h"

using namespace harness;

namespace {

class FakePlayerPool final : public ZUNDRA_KIT::PlayerPool {
public:
    // Makes one seat per layout in list order, so the position in the list becomes the seat
    // number. The list has to be filled before the manager's first frame.
    void InitAllPlayers() override {
        for (auto& pool : layouts) AddPlayer<FakeSeat>(ZUNDRA_KIT::PlayerType::AI, pool);
    }
    std::vector<engine::Handle<ZUNDRA_KIT::CardPoolBase>> layouts;
};

TEST_F(MatchTest, TheTableRootBuildsDeckAndSeatsStartsTheMatchAndClearsItsInstance) {
    int reloads = 0, ids = 0;
    // The first callback is expected once as the table starts, the second on a restart. Both
    // capture locals by reference in a static member, which is why it is emptied at the end.
    ZUNDRA_KIT::GameManager::sceneFlow = {[&] { ++ids; }, [&] { ++reloads; }};
    auto* root = engine::GameObject::Create("Root");
    auto* pool = root->AddComponent<FakePlayerPool>();
    for (auto* p : pools) pool->layouts.emplace_back(p);
    auto* manager = root->AddComponent<ZUNDRA_KIT::GameManager>();
    manager->m_Deck = deck;
    manager->m_PlayerPool = pool;
    manager->m_GameController = controller;
    // The instance is available as soon as the component is added; deck, seats and match wait for
    // the first frame.
    EXPECT_EQ(ZUNDRA_KIT::GameManager::instance.get(), manager);
    Step();
    EXPECT_EQ(ids, 1);
    // One build comes from the fixture's setup and one from the manager.
    EXPECT_EQ(deck->builds, 2);
    ASSERT_EQ(pool->GetPlayers().size(), 4u);
    EXPECT_EQ(pool->GetPlayers()[3]->gameObject()->name(), "Player 3");
    EXPECT_EQ(pool->GetPlayers()[3]->indexInPlayerPool, 3);
    EXPECT_EQ(pool->GetPlayers()[2]->cardPool.get(), pools[2]);
    EXPECT_EQ(pool->GetPlayers()[1]->gameObject()->parent(), root);
    EXPECT_EQ(journal[0] + " " + journal[1], "saved bid0");

    ASSERT_TRUE(engine::FileIO::Exists(SessionPath()));
    // A restart drops the saved match before the scene is reloaded, so the new scene finds nothing
    // to resume.
    manager->Restart();
    EXPECT_FALSE(engine::FileIO::Exists(SessionPath()));
    EXPECT_EQ(reloads, 1);

    engine::Object::DestroyImmediate(root);
    EXPECT_EQ(ZUNDRA_KIT::GameManager::instance.get(), nullptr);
    ZUNDRA_KIT::GameManager::sceneFlow = {};
}

// A sample settings record. Its defaults are neither false nor zero, so a member that kept its
// default can be told from one that was merely cleared.
struct Switches {
    bool MusicOn = true;
    bool SFXOn = true;
    bool VibrationOn = true;
    int volume = 7;
    template <class V>
    void Visit(V& v) {
        v("MusicOn", MusicOn);
        v("SFXOn", SFXOn);
        v("VibrationOn", VibrationOn);
        v("volume", volume);
    }
    bool operator==(const Switches&) const = default;
};

using SettingsStoreTest = korvel::test::EngineFixture;
using ZUNDRA_KIT::PlayerSettings;

TEST_F(SettingsStoreTest, ANeverSavedKeyLoadsAsNoneAndASavedRecordComesBackEqual) {
    EXPECT_FALSE(PlayerSettings::HasKey("GlobalSettingsData"));
    EXPECT_FALSE(PlayerSettings::Load<Switches>("GlobalSettingsData").has_value());
    const Switches saved{false, true, false, 3};
    ASSERT_TRUE(PlayerSettings::Save("GlobalSettingsData", saved));
    EXPECT_TRUE(PlayerSettings::HasKey("GlobalSettingsData"));
    EXPECT_EQ(PlayerSettings::Load<Switches>("GlobalSettingsData"), saved);
    EXPECT_EQ(PlayerSettings::PathOf("GlobalSettingsData"), dataDir() + "/GlobalSettingsData.settings");
    // The exact text is compared, so the order of members in the file follows the order of the
    // calls in Visit.
    EXPECT_EQ(*engine::FileIO::ReadAllText(PlayerSettings::PathOf("GlobalSettingsData")),
              R"({"MusicOn":false,"SFXOn":true,"VibrationOn":false,"volume":3})");
}

TEST_F(SettingsStoreTest, MissingMembersKeepDefaultsAndUnreadableFilesLoadAsNone) {
    const std::string path = PlayerSettings::PathOf("GlobalSettingsData");
    ASSERT_TRUE(engine::FileIO::WriteAllText(path, R"({"MusicOn":false,"extra":1})").Ok());
    const auto partial = PlayerSettings::Load<Switches>("GlobalSettingsData");
    ASSERT_TRUE(partial.has_value());
    // MusicOn comes from the file, the unknown member is ignored, and the other three keep their
    // defaults, including a volume of 7.
    EXPECT_EQ(*partial, (Switches{false, true, true, 7}));
    // In order: an empty file, a cut-off object, an array where an object is expected, a member of
    // the wrong type, and bytes that are not valid UTF-8. A single wrong member rejects the whole
    // record.
    for (const char* bad : {"", "{\"MusicOn\":", "[true]", "{\"MusicOn\":\"loud\"}", "\xff\xfe"}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(engine::FileIO::WriteAllText(path, bad).Ok());
        EXPECT_FALSE(PlayerSettings::Load<Switches>("GlobalSettingsData").has_value());
    }
}

TEST_F(SettingsStoreTest, ASaveReplacesTheWholeFileAndAFailedSaveKeepsTheOldOne) {
    const std::string path = PlayerSettings::PathOf("GlobalSettingsData");
    // The 500 blanks make the old file longer than the new one. Writing over it without cutting
    // the rest would leave "old" behind.
    ASSERT_TRUE(engine::FileIO::WriteAllText(path, std::string(500, ' ') + R"({"volume":1,"old":true})").Ok());
    ASSERT_TRUE(PlayerSettings::Save("GlobalSettingsData", Switches{}));
    EXPECT_EQ(engine::FileIO::ReadAllText(path)->find("old"), std::string::npos);

    // The failure strikes before the rename, the step that would replace the existing file, so the
    // defaults saved earlier remain readable.
    engine::FileIO::failBeforeRenameForTests = true;
    EXPECT_FALSE(PlayerSettings::Save("GlobalSettingsData", Switches{false, false, false, 0}));
    engine::FileIO::failBeforeRenameForTests = false;
    EXPECT_EQ(PlayerSettings::Load<Switches>("GlobalSettingsData"), Switches{});
}

TEST_F(MatchTest, AFailedSessionWriteIsLoggedAndTheMatchGoesOnWithTheOldFile) {
    // Enough deals that the match can't finish within the five seconds below; a finished match
    // deletes its session file.
    controller->deals = 99;
    Start();
    RunFor(0.1);
    const auto before = engine::FileIO::ReadAllText(SessionPath());
    ASSERT_TRUE(before.has_value());
    engine::FileIO::failBeforeRenameForTests = true;
    // Emptied after the good saves, so a "saved" found later could come only from the time when
    // writes fail.
    journal.clear();
    RunFor(5);
    engine::FileIO::failBeforeRenameForTests = false;
    EXPECT_EQ(engine::FileIO::ReadAllText(SessionPath()), before);  // every later write failed whole
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "saved"), 0);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "score"), journal.end());  // and the deal went on
}

TEST_F(MatchTest, EverySaveGivesASchedulerWithoutAClassicGameIdTheMatchsId) {
    auto* scheduler = engine::GameObject::Create("Notifications")->AddComponent<QZ::LocalNotificationController>();
    Start();
    // The controller holds its data through the framework's base type, and the id is a member of
    // the game's own type.
    auto* state = static_cast<Korvel::KorvelGameData*>(controller->mGameData.get());
    EXPECT_EQ(scheduler->classicGameID, "");  // no id before the match's first card
    state->gameID = "KV2612271630";
    controller->SaveGamedatas();
    EXPECT_EQ(scheduler->classicGameID, "KV2612271630");
    state->gameID = "KV-other";
    controller->SaveGamedatas();
    // An id already held is kept, so a save under another id changes nothing in the scheduler.
    EXPECT_EQ(scheduler->classicGameID, "KV2612271630");
}

using CoinSystemTest = korvel::test::EngineFixture;

TEST_F(CoinSystemTest, CoinsAreStoredShownAndNeverSpentBelow500) {
    // Stored before the component's first frame, which is when the amount is read and shown.
    engine::PlayerPrefs::SetInt("CoinData", 600);
    auto* label = engine::GameObject::Create("Coins")->AddComponent<engine::Text>();
    auto* coins = engine::GameObject::Create("CoinSystem")->AddComponent<ZUNDRA_KIT::CoinSystem>();
    coins->m_CoinText = label;
    EXPECT_EQ(ZUNDRA_KIT::CoinSystem::instance.get(), coins);
    Step();
    EXPECT_EQ(coins->TotalCoins, 600);
    EXPECT_EQ(label->text(), "600");
    coins->DeductCoins();
    EXPECT_EQ(coins->TotalCoins, 500);  // not 400
    // At the floor a further deduction changes nothing, and the stored value agrees with the one
    // in memory.
    coins->DeductCoins();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CoinData"), 500);
    coins->AddCoins();
    // The addition starts from the floor: 500 plus 400 gives 900, and the label follows without
    // another frame.
    EXPECT_EQ(label->text(), "900");
    engine::Object::DestroyImmediate(coins->gameObject());
    EXPECT_EQ(ZUNDRA_KIT::CoinSystem::instance.get(), nullptr);
}

}  // namespace
