// The online table's emote buttons and silent emote items, and its small scene scripts: matchmaking, random
// pictures, the scene changer and the switch-off.

#include <gtest/gtest.h>

#include <set>
#include <variant>

#include "app/chat/KVEmojiPanel.h"
#include "app/shell/SceneLoader.h"
#include "app/util/GameRandom.h"
#include "engine/anim/Animator.h"
#include "online/ui/KVEmote.h"
#include "online/ui/KVEmoteWithoutSound.h"
#include "online/ui/KVGameObjDeactivate.h"
#include "online/ui/KorvelRandomPicture.h"
#include "online/ui/MatchMakingAnimationScript.h"
#include "online/ui/SceneChanger.h"
#include "platform/vendors/AnalyticsStandIn.h"
#include "tests/online/ui/OnlineHudFixture.h"

namespace {

using korvel::test::OnlineHudFixture;
using KorvelMP::KVEmoteWithoutSound;

// Drives the emote widgets and the small scene scripts with simulated clicks and a stepped clock,
// then checks the socket messages, telemetry rows and object states that result. Tests that need
// the whole table use the online fixture, which has to be opened before hud or parts is read and
// joined to a room before messages are. The item and script tests build a bare canvas instead and
// add just the component they exercise.
class Emotes : public OnlineHudFixture {};

TEST_F(Emotes, EachButtonSendsItsPositionAndClosesThePanel) {
    Open();
    auto socket = JoinRoom();
    hud->SetEmoteBtn(true);
    EXPECT_TRUE(hud->IsEmoteBtnActive());
    auto* panel = parts.emojiPanel;
    auto* emote = panel->GetComponentInChildren<KorvelMP::KVEmote>(true);
    ASSERT_EQ(emote->emoteBtns.size(), scenes::kOnlineEmotes.size());
    for (std::size_t i = 0; i < emote->emoteBtns.size(); ++i) {
        SCOPED_TRACE(i);
        // A choice closes the panel, so each pass has to open it again.
        ASSERT_TRUE(Click(panel->m_BtnShow->gameObject()));
        RunFor(0.5);
        EXPECT_TRUE(panel->isShown);
        // Clearing the log leaves just this click's message to compare: the third button, i = 2,
        // must send exactly one "2".
        socket->sent.clear();
        ASSERT_TRUE(Click(emote->emoteBtns[i]->gameObject()));
        EXPECT_EQ(socket->Values("CEmoteMsg", "emoteSelected"), std::vector<std::string>{std::to_string(i)});
        // The flag falls within the click itself, before any frame runs; the half second after it
        // lets the panel settle for the next pass.
        EXPECT_FALSE(panel->isShown);
        RunFor(0.5);
    }
}

class EmoteItem : public korvel::test::UiFixture {
protected:
    // The object is switched off only after the component is added and named, so each test starts
    // with a hidden item and Show has to activate it.
    KVEmoteWithoutSound* Make() {
        engine::GameObject* go = engine::GameObject::Create("Emote_laugh", korvel::test::MakeCanvas("Seat"));
        auto* item = go->AddComponent<KVEmoteWithoutSound>();
        item->Name = "laugh";
        go->SetActive(false);
        return item;
    }
    // Reads x alone as the item's size; z is not part of the pop and is checked separately to stay
    // 1.
    static float ScaleOf(const KVEmoteWithoutSound* item) { return item->transform()->localScale().x; }
};

TEST_F(EmoteItem, PopsInToItsScaleStaysThenShrinksAway) {
    KVEmoteWithoutSound* item = Make();
    int shown = 0;
    item->Show([&] { ++shown; });
    EXPECT_TRUE(item->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(ScaleOf(item), 0);
    // Just past the 0.25 s pop-in, so the scale has settled at 0.65 rather than at full size.
    RunFor(0.3);
    EXPECT_NEAR(ScaleOf(item), 0.65f, 0.001f);
    EXPECT_FLOAT_EQ(item->transform()->localScale().z, 1);
    // 1.1 s since Show, still short of the 1.25 s at which the callback is due; the next 0.3 s
    // goes past it.
    RunFor(0.8);
    EXPECT_EQ(shown, 0);
    RunFor(0.3);  // 0.25 s in, 1 s shown
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(item->gameObject()->activeSelf()) << "the emote system hides it";
    // Hide shrinks the item and then deactivates the object itself, unlike the end of Show, which
    // leaves it active.
    item->Hide();
    RunFor(0.3);
    EXPECT_FALSE(item->gameObject()->activeSelf());
}

TEST_F(EmoteItem, AShowInQuickSuccessionRestartsFromZeroAndEndsOnce) {
    KVEmoteWithoutSound* item = Make();
    int first = 0, second = 0;
    item->Show([&] { ++first; });
    RunFor(0.6);
    // Hide comes at 0.6 s, before the first show's 1.25 s end, and the second Show lands 0.1 s
    // into the shrink. That Show has to cancel both: a surviving shrink would deactivate the item
    // in the middle of its new turn, and a surviving first callback would report an end that never
    // came.
    item->Hide();  // shrinking when the next emote comes
    RunFor(0.1);
    item->Show([&] { ++second; });
    EXPECT_FLOAT_EQ(ScaleOf(item), 0);
    RunFor(0.3);
    EXPECT_NEAR(ScaleOf(item), 0.65f, 0.001f) << "the shrink is stopped";
    EXPECT_TRUE(item->gameObject()->activeSelf());
    // The second show is now 2.3 s old and the first would be 3 s old, so both callbacks would
    // have fired by here if both were alive.
    RunFor(2);
    EXPECT_EQ(first, 0) << "the replaced show never ends";
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(item->gameObject()->activeSelf());
}

TEST_F(Emotes, AClickOnAnItemCountsItsNameAndLogsTheMatch) {
    Open();
    platform::vendors::AnalyticsStandIn::Shared().Reset();
    Korvel::SceneLoader::CurrentGameID = "KV26122804011200";
    engine::GameObject* go = engine::GameObject::Create("Emote_cry", hud->gameObject());
    auto* item = go->AddComponent<KVEmoteWithoutSound>();
    item->Name = "cry";
    item->OnEmoteClick();
    EXPECT_TRUE(HasRow("button,1,emoji,,cry,,"));
    // Analytics may still be starting: its events wait in its queue until it is ready.
    const auto& events = platform::vendors::AnalyticsStandIn::Shared().events();
    // The emptiness check has to come first, as back() on an empty list is undefined.
    ASSERT_TRUE(RunUntil([&] { return !events.empty() && events.back().name == "emote_click"; }, 5));
    EXPECT_EQ(events.back().name, "emote_click");
    std::set<std::string> params;
    // std::get throws if a value is not a string, so this also pins both parameters as text.
    // Gathering them in a set makes their order irrelevant.
    for (const auto& p : events.back().parameters) params.insert(p.name + "=" + std::get<std::string>(p.value));
    EXPECT_EQ(params, (std::set<std::string>{"emotename=cry", "id=KV26122804011200"}));
    // The id is static and would otherwise carry over into later tests.
    Korvel::SceneLoader::CurrentGameID.clear();
}

class Scripts : public korvel::test::UiFixture {};

// The lower bound of the draw went up to 14 whatever the number of pictures, so a short list was read past its
// end.
TEST_F(Scripts, RandomPicturesStayInsideAShortListAndFavourTheLaterOnes) {
    // A fixed seed gives the same 600 draws on each run, so the comparison of counts below cannot
    // come out differently by chance.
    Korvel::GameRandom::Seed(7);
    engine::GameObject* canvas = korvel::test::MakeCanvas("Pictures");
    auto* pictures = canvas->AddComponent<KorvelMP::KorvelRandomPicture>();
    pictures->sprites = {"avatar/0", "avatar/1", "avatar/2"};
    for (int i = 0; i < 3; ++i)
        pictures->images.push_back(engine::GameObject::Create("Image", canvas)->AddComponent<engine::Image>());
    std::array<int, 3> drawn{};
    for (int i = 0; i < 600; ++i) {
        const int index = pictures->RandomNumber();
        // These are asserts because the index is used on drawn right after: a bad one must end the
        // test before it writes outside the array.
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        ++drawn[index];
    }
    EXPECT_GT(drawn[2], drawn[0]) << "the draws favour the later pictures";
    Step();  // Start fills every image
    for (auto& image : pictures->images) EXPECT_TRUE(image->sprite.starts_with("avatar/"));

    // With no pictures there is no valid index, so the draw answers -1 and Init must leave the
    // images alone. The marker "kept" is not a name from the list, so any overwrite would show.
    pictures->sprites.clear();
    EXPECT_EQ(pictures->RandomNumber(), -1);
    pictures->images[0]->sprite = "kept";
    pictures->Init();
    EXPECT_EQ(pictures->images[0]->sprite, "kept");
}

TEST_F(Scripts, MatchmakingPlaysItsStatesAndWritesTheOpponentsNamesWhenAsked) {
    engine::GameObject* canvas = korvel::test::MakeCanvas("MatchMaking");
    auto* script = canvas->AddComponent<KorvelMP::MatchMakingAnimationScript>();
    EXPECT_EQ(KorvelMP::MatchMakingAnimationScript::Instance.get(), script);
    // Neither call may touch the unset animator, yet the names handed to Finish are still stored.
    script->StartMatchMakingAnimation();  // no animator: nothing happens
    script->FinishMatchMakingAnimation({"Asha", "Bo", "Cem"});
    EXPECT_EQ(script->opponentNameList.size(), 3u);

    // Empty clips are enough, since the checks ask which state is current and not what it plays.
    auto animator = [canvas](const std::string& name, std::initializer_list<const char*> states) {
        auto* a = engine::GameObject::Create(name, canvas)->AddComponent<engine::Animator>();
        for (const char* state : states) a->AddState(state, engine::AnimationClip{});
        return a;
    };
    script->matchMakingAnimator = animator("Banner", {"Idle", "MatchMakingStart", "MatchMakingFound"});
    for (int i = 0; i < 3; ++i) script->allPlayersAnimators.push_back(animator("Seat", {"Idle", "ProfilePicSearch"}));
    const char* names[] = {"Right", "Top", "Left", "Bottom"};
    // Pointers to the script's own handles let the loop below assign the fields themselves rather
    // than copies.
    engine::Handle<engine::Text>* texts[] = {&script->rightSideTablePlayerNameText, &script->topTablePlayerNameText,
                                             &script->leftSideTablePlayerNameText,
                                             &script->bottomSideTablePlayerNameText};
    for (int i = 0; i < 4; ++i) {
        *texts[i] = engine::GameObject::Create(names[i], canvas)->AddComponent<engine::Text>();
        (*texts[i])->SetText("...");
    }
    script->StartMatchMakingAnimation();
    EXPECT_TRUE(script->matchMakingAnimator->IsInState("MatchMakingStart"));
    for (auto& seat : script->allPlayersAnimators) EXPECT_TRUE(seat->IsInState("ProfilePicSearch"));
    script->FinishMatchMakingAnimation({"Asha", "Bo", "Cem"});
    EXPECT_TRUE(script->matchMakingAnimator->IsInState("MatchMakingFound"));
    // Each setter writes one place of the list: 0 goes right, 1 top and 2 left. The list holds
    // three opponents for four seats, so the bottom text keeps its "...".
    script->SetRightTablePlayerName();
    script->SetTopTablePlayerName();
    script->SetLeftTablePlayerName();
    EXPECT_EQ(script->rightSideTablePlayerNameText->text(), "Asha");
    EXPECT_EQ(script->topTablePlayerNameText->text(), "Bo");
    EXPECT_EQ(script->leftSideTablePlayerNameText->text(), "Cem");
    EXPECT_EQ(script->bottomSideTablePlayerNameText->text(), "...");
}

TEST_F(Scripts, TheSwitchOffHidesItsOwnObject) {
    engine::GameObject* go = engine::GameObject::Create("Burst", korvel::test::MakeCanvas("Table"));
    // The object is switched off and not destroyed, so it can still be read afterwards.
    go->AddComponent<KorvelMP::KVGameObjDeactivate>()->DeactivateGameObj();
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(Emotes, TheSceneChangerLoadsTheOnlineTable) {
    Open();
    // The table is left for the lobby first; otherwise the last check would pass on the table that
    // Open had already loaded.
    Korvel::SceneLoader::instance->LoadGameScene("lobby_scene");
    ASSERT_TRUE(Idle());
    engine::GameObject* lobby = engine::GameObject::Create("PlayOnline");
    auto* changer = lobby->AddComponent<KorvelMP::SceneChanger>();
    EXPECT_EQ(KorvelMP::SceneChanger::instance.get(), changer);
    changer->LoadMultiPlayerGame();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Loaded(kTable));
}

}  // namespace
