#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/SAFManager.h"
#include "app/chat/ChatTelemetry.h"
#include "app/chat/KVChatTextz.h"
#include "app/chat/KVEmojiPanel.h"
#include "app/chat/KVEmoteWithSound.h"
#include "app/shell/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "platform/vendors/AnalyticsStandIn.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/UiTestHelpers.h"

using korvel::test::MakeRect;
using platform::vendors::AnalyticsStandIn;

namespace {

// The emote panel's items and shortcuts with a live stats recorder and analytics that pass events on at once.
class ChatTelemetry : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        AnalyticsStandIn::Shared().Reset();
        StandaloneFeatures::AnalyticsManager::isFirebeseAnalyticsReady = true;
        auto* features = engine::GameObject::Create("Features");
        features->AddComponent<StandaloneFeatures::AnalyticsManager>();
        features->AddComponent<StandaloneFeatures::SAFManager>();
        Korvel::SceneLoader::CurrentGameID = "game-42";
        // The hook reads the static id each time it is called, so a later change of CurrentGameID
        // would show up without setting the hook again.
        Korvel::ChatTelemetry::currentGameId = [] { return Korvel::SceneLoader::CurrentGameID; };
        canvas = korvel::test::MakeCanvas("Table");
        Step();
        // Rows written while the scene starts are counted as seen, so the first NewRows call
        // returns what the test itself caused.
        seen = stats->GetRecordedRows().size();
    }
    void TearDown() override {
        UiFixture::TearDown();
        // The game id, the hook and the ready flag are static and outlive the fixture, so they are
        // put back by hand or the next test would start with them.
        Korvel::SceneLoader::CurrentGameID.clear();
        Korvel::ChatTelemetry::currentGameId = nullptr;
        StandaloneFeatures::AnalyticsManager::isFirebeseAnalyticsReady = false;
        AnalyticsStandIn::Shared().Reset();
        QZ::StatsController::clearInstance();
    }

    // A panel item wired as the player's, the way the emote panel wires it.
    template <class Item>
    Item* PanelItem(const std::string& name) {
        auto* go = MakeRect(name, canvas, {0, 0, 200, 100});
        auto* item = go->AddComponent<Item>();
        item->Name = name;
        item->Button = go->AddComponent<engine::Button>();
        // The listener stores each choice in click order, which lets a test check the callback as
        // well as the telemetry.
        item->AssignListener([this](const std::string& choice) { picked.push_back(choice); });
        return item;
    }

    // The counter rows since the last call, cut to their first seven fields.
    std::vector<std::string> NewRows() {
        std::vector<std::string> out;
        const auto all = stats->GetRecordedRows();
        for (std::size_t i = seen; i < all.size(); ++i) {
            std::size_t cut = 0;
            // Each pass moves to the next comma, so after seven passes cut stands on the comma
            // that ends field seven and substr leaves it out. "button,1,emoji,,laugh,," thus keeps
            // six commas and an empty seventh field. A row with fewer than seven commas ends at
            // npos and is kept whole.
            for (int field = 0; field < 7 && cut != std::string::npos; ++field) cut = all[i].find(',', cut + 1);
            if (all[i].rfind("debug,", 0) != 0) out.push_back(all[i].substr(0, cut));
        }
        // Skipped debug rows count as seen too, so they don't come back in the next call.
        seen = all.size();
        return out;
    }

    // The last analytics event as "name key=value ...".
    static std::string LastEvent() {
        const auto& events = AnalyticsStandIn::Shared().events();
        if (events.empty()) return "<none>";
        std::string line = events.back().name;
        for (const auto& p : events.back().parameters) {
            // get_if gives null when the value isn't a string, and such a parameter is printed as
            // "<number>" instead of its value.
            const auto* text = std::get_if<std::string>(&p.value);
            line += " " + p.name + "=" + (text ? *text : "<number>");
        }
        return line;
    }

    QZ::StatsController* stats = nullptr;
    engine::GameObject* canvas = nullptr;
    std::size_t seen = 0;
    std::vector<std::string> picked;
};

TEST_F(ChatTelemetry, PickingAnEmoteOrATextCountsItsKindAndLogsTheEmoteWithTheGame) {
    auto* emote = PanelItem<Korvel::KVEmoteWithSound>("laugh");
    auto* text = PanelItem<Korvel::KVChatTextz>("Well played!");
    text->CG = text->gameObject()->AddComponent<engine::CanvasGroup>();
    struct Case {
        CHAT_SYSTEM::ChatElement* item;
        const char* row;
        const char* event;
    };
    const Case cases[] = {
        {emote, "button,1,emoji,,laugh,,", "emote_click emotename=laugh id=game-42"},
        {text, "button,1,emoji_chat,,Well played!,,", "emote_click emotename=Well played! id=game-42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        c.item->Button->onClick.Invoke();
        // Comparing the whole list also proves that one click adds exactly one row; the first
        // item's row can't leak into the second case because NewRows has moved on.
        EXPECT_EQ(NewRows(), std::vector<std::string>{c.row});
        EXPECT_EQ(LastEvent(), c.event);
        EXPECT_TRUE(c.item->IsFromClient());
    }
    EXPECT_EQ(picked, (std::vector<std::string>{"laugh", "Well played!"}));
}

TEST_F(ChatTelemetry, AShortcutCountsItsNameAndLogsIt) {
    auto* panel = MakeRect("EmojiPanel", canvas, {0, 0, 1080, 1920})->AddComponent<Korvel::KVEmojiPanel>();
    // The handler is called directly, without a button. Its event carries the name alone, with no
    // id, although a game id is set.
    panel->ShortcutButtonEvent("TEXTS");
    EXPECT_EQ(NewRows(), std::vector<std::string>{"button,1,emoji_panel,,TEXTS,,"});
    EXPECT_EQ(LastEvent(), "shortcutbutton buttonname=TEXTS");
}

}  // namespace
