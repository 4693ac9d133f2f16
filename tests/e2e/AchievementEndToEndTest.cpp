// Runs the korvel executable headless on the lucky round with a saved record one event short of a bronze badge:
// the deal's end earns it, its card slides in with the tick, and back in the lobby the list opens by itself and
// plays the badge once: the bar fills, the medal flies to the centre and back into its slot, and the bar then
// reads the way to silver.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/FileIO.h"
#include "tests/e2e/TableAutomation.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace korvel::e2e;

constexpr const char* kCard = "InGameNotifications/Card";
constexpr const char* kPanel = "AchievementList/AchievementPanel";
constexpr const char* kMedal = "AchievementList/AchievementPanel/AchievementAnim/FlyingMedal";
// The row is named after the title it had when the list was built: the bronze step's.
constexpr const char* kRow = "AchievementList/AchievementPanel/Window/List/Viewport/Content/Feeling Lucky Bronze";

nlohmann::json Entry(const korvel::test::TempDir& dir, const std::string& id) {
    const auto text = engine::FileIO::ReadAllText((dir.path() / "KV_Achievement3.txt").string());
    const auto record = nlohmann::json::parse(text.value_or(""), nullptr, false);
    return record.is_object() ? record["PlayerAchievement"].value(id, nlohmann::json()) : nlohmann::json();
}

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float cx() const { return x + width / 2; }
    float cy() const { return y + height / 2; }
};

Rect RectOf(const Screen& screen, const std::string& path) {
    auto it = screen.nodes.find(path);
    if (it == screen.nodes.end() || !it->second.contains("rect")) return {};
    const auto& r = it->second["rect"];
    return {r.value("x", 0.0f), r.value("y", 0.0f), r.value("width", 0.0f), r.value("height", 0.0f)};
}

float BarValue(const Screen& screen) {
    auto it = screen.nodes.find(std::string(kRow) + "/Info/Bar");
    return it == screen.nodes.end() ? -1 : it->second.value("value", -1.0f);
}

TEST(AchievementEndToEnd, ADealThatEarnsABadgeShowsItsCardThenItsAnimationOnceInTheLobby) {
    korvel::test::TempDir dir;
    // The lucky round's bronze takes 3 plays: this deal's end is the third.
    ASSERT_TRUE(engine::FileIO::WriteAllText(
        (dir.path() / "KV_Achievement3.txt").string(),
        R"({"PlayerAchievement":{"LUCKY_ROUND_PLAY":{"isAnimationPending":false,"savedBaddge":0,"Value":2}}})"));
    Table table(dir, "LUCKY_ROUND", 7);
    ASSERT_TRUE(table.ok());

    const std::vector<std::string> buttons = {
        "AdOverlay/Advert/Close", "TableOverlay/LuckyRoundInfoPanel/Window/PlayBtn",
        "TableOverlay/KorvelDRSS/ContinueBtn", "TableOverlay/KorvelNewCommonPanel/PassButton"};
    Screen card;
    int cardTurn = 0;
    for (int step = 0; step < 3000 && !card.Has(kCard); ++step) {
        if (Shows(table, kCard)) {
            card = Look(table);
            break;
        }
        const std::string tap = NextTap(table, buttons, cardTurn);
        if (tap.empty()) {
            table.Send("wait 0.5");
            continue;
        }
        table.Send("tap \"" + tap + "\"");
        table.Send("wait 0.3");
    }
    ASSERT_TRUE(card.Has(kCard)) << "no card at the deal's end";
    EXPECT_EQ(card.Text(std::string(kCard) + "/Description"), "Feeling Lucky Bronze");
    EXPECT_TRUE(card.Has(std::string(kCard) + "/Progress/Tick")) << "the tick in place of the count";
    EXPECT_EQ(card.Text(std::string(kCard) + "/Progress/Count"), "");
    // Written at once: the badge, the remainder and the animation still to show.
    EXPECT_EQ(Entry(dir, "LUCKY_ROUND_PLAY"),
              (nlohmann::json{{"isAnimationPending", true}, {"savedBaddge", 1}, {"Value", 0}}));

    // 0.5 s in, 2.2 s at rest, 0.5 s out.
    int shownFrames = 0;
    for (; shownFrames < 60 && Shows(table, kCard); ++shownFrames) table.Send("wait 0.1");
    EXPECT_GE(shownFrames, 25);
    EXPECT_LT(shownFrames, 40) << "the card went away";

    // The board's lobby button, past the advert that may cover it.
    bool tapped = false;
    for (int i = 0; i < 300 && !Shows(table, "Lobby"); ++i) {
        for (const char* button : {"AdOverlay/Advert/Close", "TableOverlay/KVFinalScoreBoard/LobbyButton"})
            if (Shows(table, button)) {
                tapped = table.Send("tap " + std::string(button)).value("ok", false) || tapped;
                break;
            }
        table.Send("wait 0.1");
    }
    ASSERT_TRUE(tapped) << "no way back to the lobby";

    // The lobby's start-up check opens the list and the row plays; sampled every tenth of a second.
    std::vector<float> bar;
    std::vector<Rect> flight;
    Screen last;
    bool inLobby = false;
    for (int i = 0; i < 120; ++i) {
        table.Send("wait 0.1");
        last = Look(table);
        if (!last.Has(kPanel)) continue;
        inLobby = inLobby || last.Has("Lobby");
        if (last.Has(kMedal))
            flight.push_back(RectOf(last, kMedal));
        else if (flight.empty())
            bar.push_back(BarValue(last));
        if (!flight.empty() && !last.Has(kMedal) && last.Text(std::string(kRow) + "/Info/Bar/Count") == "0/10") break;
    }
    EXPECT_TRUE(inLobby) << "the list opened over the lobby";
    ASSERT_FALSE(bar.empty()) << "the list never opened";
    EXPECT_TRUE(std::any_of(bar.begin(), bar.end(), [](float v) { return v > 0 && v < 1; })) << "the bar fills";
    ASSERT_GE(flight.size(), 5u) << "the medal flew";
    const auto widest =
        std::max_element(flight.begin(), flight.end(), [](const Rect& a, const Rect& b) { return a.width < b.width; });
    EXPECT_NEAR(widest->width, 2.2f * flight.back().width, 1.0f) << "it grows on its way to the centre";
    EXPECT_NEAR(widest->cx(), 0, 1.0f);
    EXPECT_NEAR(widest->cy(), 0, 1.0f);
    const Rect slot = RectOf(last, std::string(kRow) + "/BronzeMedal");
    EXPECT_NEAR(flight.back().cx(), slot.cx(), 1.0f) << "and lands in the bronze slot";
    EXPECT_NEAR(flight.back().cy(), slot.cy(), 1.0f);
    EXPECT_TRUE(last.Has(std::string(kRow) + "/Glow/GlowBronze")) << "the slot glows";
    EXPECT_EQ(last.Text(std::string(kRow) + "/Info/Bar/Count"), "0/10") << "the way to silver";
    EXPECT_EQ(last.Text(std::string(kRow) + "/Name"), "Feeling Lucky Silver");
    EXPECT_EQ(Entry(dir, "LUCKY_ROUND_PLAY"),
              (nlohmann::json{{"isAnimationPending", false}, {"savedBaddge", 1}, {"Value", 0}}));

    // Once: closed and opened again from the lobby's button, the list plays nothing.
    ASSERT_TRUE(table.Send("tap AchievementList/AchievementPanel/Window/Close").value("ok", false));
    table.Send("wait 1");
    ASSERT_TRUE(table.Send("tap Lobby/SafeArea/Entries/AchievementButton").value("ok", false));
    bool flewAgain = false;
    for (int i = 0; i < 20 && !flewAgain; ++i) {
        table.Send("wait 0.1");
        flewAgain = Shows(table, kMedal);
    }
    EXPECT_FALSE(flewAgain);
    EXPECT_TRUE(Shows(table, kPanel));
    EXPECT_EQ(table.Quit(), 0);
}

}  // namespace
