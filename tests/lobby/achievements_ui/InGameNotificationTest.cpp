/*
 * Drives the in-game notification queue with a real achievement manager, a hand-built card
 * template and simulated time. Progress raised on the manager turns into cards under the
 * controller's parent, which then slide in, rest and slide out one after another. The tests read
 * the result from three places: the cards' own child objects, the rows in the shared stats
 * recorder and the controller's running flag. Timing matters throughout, because each RunFor
 * continues from where the previous one stopped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/ui/Button.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/ui/InGameNotificationController.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using namespace LOBBY;
using engine::GameObject;

namespace {

class InGameNotificationTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The recorder is a shared instance, so the rows written during a test can be read back
        // through this pointer in Shown.
        stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
        auto* holder = GameObject::Create("Achievements");
        manager = holder->AddComponent<AchievementManager>();
        Achievement winner;
        AchievementProperty property;
        property.ID = AllAchievementPropertyIDs::WIN_GAME;
        // Two levels only, reached at 2 and 3 wins. Three increments therefore give one card
        // without a badge, one with bronze and one with silver.
        property.Badges = {{BadgeProperty::Bronze, 2, "Winner", "Win 2"},
                           {BadgeProperty::Silver, 3, "Winner", "Win 3"}};
        winner.Properties.push_back(property);
        manager->AllAchievements.push_back(winner);

        GameObject* canvas = GameObject::Create("Cards");
        controller = canvas->AddComponent<InGameNotificationController>();
        controller->m_Parent = canvas->transform();
        GameObject* card = GameObject::Create("Card");
        // The template sits under the same parent as the queued cards, which is why Cards has to
        // filter it out.
        card->transform()->SetParent(canvas->transform(), false);
        auto* notification = card->AddComponent<InGameNotification>();
        notification->m_IconParent = GameObject::Create("Icons")->transform();
        notification->m_IconParent->SetParent(card->transform(), false);
        notification->m_Description = GameObject::Create("Description")->AddComponent<engine::Text>();
        notification->m_Description->transform()->SetParent(card->transform(), false);
        GameObject* progress = GameObject::Create("Progress");
        progress->transform()->SetParent(card->transform(), false);
        notification->m_ProgressPanel = progress;
        notification->m_Progress = GameObject::Create("Count")->AddComponent<engine::Text>();
        notification->m_Progress->transform()->SetParent(progress->transform(), false);
        GameObject* tick = GameObject::Create("Tick");
        // The tick is added after the count text, so it is child 1 of the progress panel. The
        // first test finds it by that index; swapping the two would make it look at the count
        // instead.
        tick->transform()->SetParent(progress->transform(), false);
        tick->SetActive(false);
        // The template itself stays inactive, as does the icon template below.
        card->SetActive(false);
        controller->m_Prefab = notification;
        GameObject* icon = GameObject::Create("Icon");
        auto* badge = icon->AddComponent<AchievementIcon>();
        badge->m_Icon = icon->AddComponent<engine::Image>();
        // Each type has its own sprite name, so a test can tell from the string alone which badge
        // an icon shows, with "off" standing for a level not earned.
        badge->m_AchievemtnIconMapping = {{AchievementIconType::Disable, "off"},
                                          {AchievementIconType::Bronze, "badge/bronze"},
                                          {AchievementIconType::Silver, "badge/silver"},
                                          {AchievementIconType::Gold, "badge/gold"}};
        icon->SetActive(false);
        controller->m_Data[InGameNotifType::AchievementProgress] = {icon, ActionType::Progress};
        Step();
    }
    // The scene goes first and the shared recorder after it. Without the clear, rows recorded by
    // one test would still be there for the next and upset the counts in Shown.
    void TearDown() override {
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
    }
    // Collects the queued cards in child order, which is the order they were queued in. The
    // pointers are plain ones: once a card has finished and left the parent, its entry in an
    // earlier result must not be used.
    std::vector<InGameNotification*> Cards() const {
        std::vector<InGameNotification*> out;
        for (int i = 0; i < controller->m_Parent->childCount(); ++i)
            if (auto* card = controller->m_Parent->GetChild(i)->gameObject()->GetComponent<InGameNotification>())
                if (card != controller->m_Prefab.get()) out.push_back(card);
        return out;
    }
    // Counts the recorded rows for one phase, "show" or "hide", of the WIN_GAME achievement. The
    // match is on the start of the row, and the closing comma keeps a longer id with the same
    // beginning from matching.
    std::size_t Shown(const std::string& phylum) const {
        std::size_t n = 0;
        for (const auto& row : stats->GetRecordedRows())
            if (row.starts_with("popup,1,in_game_notif," + phylum + ",achievement,WIN_GAME,")) ++n;
        return n;
    }

    QZ::StatsController* stats = nullptr;
    AchievementManager* manager = nullptr;
    InGameNotificationController* controller = nullptr;
};

TEST_F(InGameNotificationTest, EveryEventQueuesACardShownOneAtATime) {
    // The wins go 1, 2, 3 against the thresholds 2 and 3: no badge, then bronze, then silver.
    for (int i = 0; i < 3; ++i) manager->IncreamentProperty(AllAchievementPropertyIDs::WIN_GAME);
    auto cards = Cards();
    ASSERT_EQ(cards.size(), 3u);
    // The first: no badge yet, every icon disabled, the count.
    EXPECT_EQ(cards[0]->m_Progress->text(), "1 / 2");
    EXPECT_FALSE(cards[0]->unlocked);
    // The second earned bronze: the tick in place of the count, bronze in colour.
    EXPECT_TRUE(cards[1]->unlocked);
    // An unlocked card leaves the count text empty, since the tick takes its place.
    EXPECT_EQ(cards[1]->m_Progress->text(), "");
    EXPECT_TRUE(cards[1]->m_ProgressPanel->transform()->GetChild(1)->gameObject()->activeSelf());
    // Reads the sprite of the i-th icon on a card. Index 0 is bronze and index 1 silver, following
    // the order of the badge levels.
    const auto iconOf = [](InGameNotification* card, int i) {
        return card->m_IconParent->GetChild(i)->gameObject()->GetComponent<AchievementIcon>()->m_Icon->sprite;
    };
    EXPECT_EQ(iconOf(cards[0], 0), "off");
    EXPECT_EQ(iconOf(cards[1], 0), "badge/bronze");
    EXPECT_EQ(iconOf(cards[1], 1), "off");

    EXPECT_TRUE(controller->isRunning());
    // The slide in takes 0.5 s, so at 0.6 s the first card has landed and its show row is written.
    RunFor(0.6);
    EXPECT_EQ(Shown("show"), 1u);
    // The clock now stands at 3.3 s. The first card's cycle of 3.2 s is over and it has left the
    // parent, while the second is 0.1 s into its slide. That is why the show count is still 1: the
    // row comes with the landing, not with the start.
    RunFor(2.7);  // 0.5 in, 2.2 resting, 0.5 out
    EXPECT_EQ(Shown("hide"), 1u);
    EXPECT_EQ(Cards().size(), 2u);
    EXPECT_EQ(Shown("show"), 1u);
    // At 3.85 s the second card, started at about 3.2 s, has been in place since about 3.7 s.
    RunFor(0.55);
    EXPECT_EQ(Shown("show"), 2u);
    // The new bronze pops in from four times its size.
    EXPECT_TRUE(cards[1]->iconPos->activeSelf());
    // Only about 0.15 s after landing, the icon is still shrinking from 4 towards its normal size,
    // so the test asks for a lower bound and not an exact scale.
    EXPECT_GT(cards[1]->iconPos->transform()->localScale().x, 1.5f);
    // The remaining two cards end at about 6.4 s and 9.6 s; this run stops at 10.25 s, past both.
    RunFor(3.2 * 2);
    EXPECT_EQ(Shown("hide"), 3u);
    EXPECT_TRUE(Cards().empty());
    EXPECT_FALSE(controller->isRunning());
}

// A type the map lacks takes the picture away (the image draws nothing) until a mapped type brings one back.
TEST_F(InGameNotificationTest, AnIconTypeMissingFromTheMapClearsThePicture) {
    auto* icon = GameObject::Create("Icon")->AddComponent<AchievementIcon>();
    icon->m_Icon = icon->gameObject()->AddComponent<engine::Image>();
    // Disable is left out on purpose as well as Gold, so the loop below shows that a missing type
    // has no fallback picture.
    icon->m_AchievemtnIconMapping = {{AchievementIconType::Bronze, "badge/bronze"}};
    icon->SetIcon(AchievementIconType::Bronze);
    EXPECT_EQ(icon->m_Icon->sprite, "badge/bronze");
    EXPECT_TRUE(icon->m_Icon->enabled());
    for (AchievementIconType missing : {AchievementIconType::Gold, AchievementIconType::Disable}) {
        icon->SetIcon(missing);
        // Both the sprite and the enabled flag are checked, because a stale name or an image left
        // enabled would each pass the other check.
        EXPECT_EQ(icon->m_Icon->sprite, "");
        EXPECT_FALSE(icon->m_Icon->enabled());
    }
    icon->SetIcon(AchievementIconType::Bronze);
    EXPECT_EQ(icon->m_Icon->sprite, "badge/bronze");
    EXPECT_TRUE(icon->m_Icon->enabled());
}

// The test hooks' cards: an achievement card with gold and the tick starts the display; a watch-ads card waits in
// the queue, is shown after it and rests at the achievement position, and its button runs its action.
TEST_F(InGameNotificationTest, TestHooksQueueAGoldCardAndAWatchAdsCardShownAfterIt) {
    // The button panel goes onto the template before either hook is called, because the cards take
    // their children from it.
    auto* templateCard = controller->m_Prefab.get();
    GameObject* buttons = GameObject::Create("Buttons");
    buttons->transform()->SetParent(templateCard->transform(), false);
    templateCard->m_ButtonPanel = buttons;
    templateCard->m_PrimaryButton = GameObject::Create("Watch")->AddComponent<engine::Button>();
    templateCard->m_PrimaryButton->transform()->SetParent(buttons->transform(), false);
    // The watch-ads type borrows the achievement entry's icon; only the action type differs, and
    // that is what brings in the button.
    controller->m_Data[InGameNotifType::WatchAdsToRemove] = controller->m_Data[InGameNotifType::AchievementProgress];
    controller->m_Data[InGameNotifType::WatchAdsToRemove].m_ActionType = ActionType::SingleButton;
    controller->targetAchPosition = GameObject::Create("Rest")->transform();
    // A height of 300 lets the position check below tell this resting place from the origin.
    controller->targetAchPosition->SetPosition({0, 300, 0});

    manager->SetAdsNotif();
    EXPECT_EQ(controller->queued(), 1u);
    EXPECT_FALSE(controller->isRunning()) << "a watch-ads card starts no display";
    // Passing time alone does not start the queue; the card is still waiting after a second.
    RunFor(1.0);
    EXPECT_EQ(controller->queued(), 1u);

    manager->SetGameNotif();
    auto cards = Cards();
    ASSERT_EQ(cards.size(), 2u);
    // The watch-ads card was queued first, so it is child 0 and is also the first to be displayed
    // once the gold card starts the run.
    InGameNotification* ads = cards[0];
    InGameNotification* gold = cards[1];
    EXPECT_EQ(gold->m_Description->text(), "test description");
    EXPECT_EQ(gold->m_Progress->text(), "");
    EXPECT_TRUE(gold->unlocked);
    EXPECT_EQ(gold->achId, AllAchievementPropertyIDs::PLAY_GAME);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(gold->m_IconParent->GetChild(i)->gameObject()->GetComponent<AchievementIcon>()->m_Icon->sprite,
                  "off");
    EXPECT_TRUE(ads->m_ButtonPanel->activeSelf());
    EXPECT_EQ(ads->m_Description->text(), "Watch an ad to play without breaks (test)");

    EXPECT_TRUE(controller->isRunning());
    RunFor(0.6);  // the watch-ads card came first and rests at the achievement position
    EXPECT_TRUE(ads->gameObject()->activeSelf());
    EXPECT_NEAR(ads->transform()->position().y, 300, 1.0f);
    // The gold card carries PLAY_GAME and has not been shown yet, so this one row can come only
    // from the watch-ads card.
    EXPECT_EQ(Shown("show"), 1u) << "its id, never set, reads WIN_GAME";
    std::vector<std::string> lines;
    // The sink captures a local vector by reference, so it has to be taken out again before the
    // vector goes out of scope.
    engine::Debug::SetSink([&](engine::Debug::Level, const std::string& line) { lines.push_back(line); });
    ads->m_PrimaryButton->onClick.Invoke();
    engine::Debug::SetSink(nullptr);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Watch ads clicked") != std::string::npos; }));
    // Two full cycles of 3.2 s on top of the 0.6 s already run are enough for both cards to
    // finish.
    RunFor(3.2 * 2);
    EXPECT_TRUE(Cards().empty());
    EXPECT_FALSE(controller->isRunning());
}

}  // namespace
