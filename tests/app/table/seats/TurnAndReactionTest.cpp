/*
 * Plays turns and finished tricks against four seat widgets and checks how they react. A raised
 * PlayerTurnCallback makes the widget of that seat grow to 1.2 and the previous one, kept in
 * LastPlayerToTurn, shrink to 1. Both are static and outlive a table, so widgets have to take
 * themselves out when they are destroyed. A raised allHandCompleteCallback leads to a mood on a
 * character of the losing pair and to a voice clip in the audio manager. Looks are set before the
 * seats are built, and managers before both.
 */
#include <gtest/gtest.h>

#include <array>

#include "app/table/AnimAvaterScript.h"
#include "app/table/AvatarAudio.h"
#include "app/table/AvatarUI.h"
#include "app/table/AvaterAnimController.h"
#include "app/ui/AudioManager.h"
#include "cardgame/kit/GameManager.h"
#include "engine/core/Scene.h"
#include "tests/app/table/seats/SeatFixture.h"

using namespace Korvel;
using AnimAvater::AvatarAudioName;

namespace {

class SeatTurns : public korvel::test::SeatFixture {
protected:
    // Call this after SetLooks, as the widgets take their looks when they start in the frame run
    // here.
    void BuildSeats() {
        for (int seat = 0; seat < 4; ++seat) seats[seat] = SeatWidget(seat);
        Step();
    }
    float Scale(int seat) const { return seats[seat]->rt->localScale().x; }

    std::array<AvatarUI*, 4> seats{};
};

TEST_F(SeatTurns, TurnSeatGrowsAndTheOneBeforeShrinks) {
    SetLooks({500, 501, 502, 503}, {-1, -1, -1, -1});
    BuildSeats();
    // The widgets listen from their first frame on, so a turn raised before BuildSeats would be
    // lost.
    AvatarUI::PlayerTurnCallback.Raise(1);
    RunFor(0.4);
    EXPECT_FLOAT_EQ(Scale(1), 1.2f);
    EXPECT_EQ(AvatarUI::LastPlayerToTurn.get(), seats[1]);

    AvatarUI::PlayerTurnCallback.Raise(2);
    // Short enough to catch the change halfway. Together with the next 0.25 seconds it makes the
    // 0.4 that the first turn was given to finish.
    RunFor(0.15);  // both on their way
    EXPECT_GT(Scale(2), 1.0f);
    EXPECT_LT(Scale(1), 1.2f);
    RunFor(0.25);
    EXPECT_FLOAT_EQ(Scale(1), 1.0f);
    EXPECT_FLOAT_EQ(Scale(2), 1.2f);
    EXPECT_EQ(AvatarUI::LastPlayerToTurn.get(), seats[2]);

    // No seat has the number -1, so the last one shrinks and none grows.
    AvatarUI::PlayerTurnCallback.Raise(-1);
    RunFor(0.4);
    for (int seat = 0; seat < 4; ++seat) EXPECT_FLOAT_EQ(Scale(seat), 1.0f) << seat;
}

TEST_F(SeatTurns, GrownWidgetLeavingWithItsTableIsForgotten) {
    SetLooks({500, 501, 502, 503}, {-1, -1, -1, -1});
    BuildSeats();
    AvatarUI::PlayerTurnCallback.Raise(3);
    RunFor(0.4);
    ASSERT_EQ(AvatarUI::LastPlayerToTurn.get(), seats[3]);

    // Destroy needs the following frame to take effect, so the static state is checked after the
    // Step.
    engine::Object::Destroy(canvas);  // the table scene goes
    Step();
    EXPECT_FALSE(AvatarUI::LastPlayerToTurn);
    EXPECT_TRUE(AvatarUI::PlayerTurnCallback.Empty());

    // The next table's first turn finds nothing to shrink.
    canvas = korvel::test::MakeCanvas("Table2");
    // The old catalogue hung on the destroyed canvas, so the new table needs its own before seats
    // can be built from it.
    catalogue = AnimAvater::AnimAvatarRef::Build(canvas->transform());
    SetLooks({500, 501, 502, 503}, {-1, -1, -1, -1});
    BuildSeats();
    AvatarUI::PlayerTurnCallback.Raise(0);
    RunFor(0.4);
    EXPECT_FLOAT_EQ(Scale(0), 1.2f);
    EXPECT_EQ(AvatarUI::LastPlayerToTurn.get(), seats[0]);
}

TEST_F(SeatTurns, DestroyedWidgetClearsItselfEvenWhileAHandleCouldStillNameIt) {
    SetLooks({500, 501, 502, 503}, {-1, -1, -1, -1});
    BuildSeats();
    AvatarUI::PlayerTurnCallback.Raise(2);
    RunFor(0.1);
    // No frame runs between the removal and the next check, so the widget has to clear the static
    // handle during its own destruction. It is also still growing at this point.
    engine::Object::DestroyImmediate(seats[2]->gameObject());
    EXPECT_FALSE(AvatarUI::LastPlayerToTurn);
    AvatarUI::PlayerTurnCallback.Raise(1);  // must not reach the gone widget
    RunFor(0.4);
    EXPECT_FLOAT_EQ(Scale(1), 1.2f);
}

// Adds the managers that reactions go through: the game manager that announces the winner, the
// audio manager that plays and the voices it plays.
class SeatReactions : public SeatTurns {
protected:
    void SetUp() override {
        SeatTurns::SetUp();
        auto* managers = engine::GameObject::Create("Managers", canvas);
        table = engine::GameObject::Create("GameManager", managers)->AddComponent<ZUNDRA_KIT::GameManager>();
        engine::GameObject::Create("AudioManager", managers)->AddComponent<AudioManager>();
        AnimAvater::AvatarAudio::Build(managers->transform());
        // The managers get a frame to start before a test builds its seats, which need them there.
        Step();
    }
    /// The state of seat s's character.
    std::string Mood(int seat) const {
        // A picture seat has no character to ask, so "none" keeps the helper from reading through
        // null.
        auto* controller = seats[seat]->newAvater->GetController();
        return controller && controller->animator ? controller->animator->currentState() : std::string("none");
    }

    ZUNDRA_KIT::GameManager* table = nullptr;
};

TEST_F(SeatReactions, LosingPairsCharacterReactsAlternatingAngryAndCry) {
    // Seats 0 and 1 wear characters (2 is female, 1 male); 2 and 3 pictures.
    SetLooks({3, 1, 502, 503}, {-1, -1, -1, -1});
    BuildSeats();
    struct Trick {
        int winner;
        int reacting;
        const char* mood;
    };
    // Seats 0 and 2 form one pair, 1 and 3 the other. When 1 or 3 wins, seat 0 reacts as the one
    // character in the losing pair, and when 2 or 0 wins it is seat 1. The mood alternates with
    // each trick, whichever seat shows it.
    const Trick tricks[] = {{1, 0, "angry"}, {2, 1, "cry"}, {3, 0, "angry"}, {0, 1, "cry"}};
    for (const Trick& t : tricks) {
        SCOPED_TRACE(t.winner);
        table->allHandCompleteCallback.Raise(t.winner);
        Step();
        EXPECT_EQ(AnimAvatarBehavior::Result().avatarIndex, t.reacting);
        EXPECT_EQ(Mood(t.reacting), t.mood);
        // The characters sit on seats 0 and 1, so 1 - reacting is the other one, which must stay
        // idle.
        EXPECT_EQ(Mood(1 - t.reacting), "idle");
        // Waits past the restart time, because the next trick has to find both the lists and the
        // character ready again.
        RunFor(AvatarUI::kReactionRestartSeconds + 0.5);  // the lists move on, the character idles again
        EXPECT_EQ(Mood(t.reacting), "idle");
    }
    // Two moods take turns, so after four tricks the index is back at the start.
    EXPECT_EQ(AnimAvatarBehavior::Get().negativeIndex, 0);
    EXPECT_EQ(AnimAvatarBehavior::Get().positiveIndex, 1);
}

TEST_F(SeatReactions, ReactionSpeaksWithTheCharactersVoiceAndAPictureSeatStaysStill) {
    SetLooks({501, 3, 502, 503}, {-1, -1, -1, -1});  // seat 1: a female character
    BuildSeats();
    table->allHandCompleteCallback.Raise(1);  // seat 0 should react: it shows a picture
    Step();
    EXPECT_FALSE(seats[0]->IsNewAvater());
    EXPECT_EQ(Mood(1), "idle");
    // With a picture on the reacting seat there must be no voice either. A source may be missing
    // or simply have no clip.
    for (auto& source : AudioManager::instance->audioSources) EXPECT_TRUE(!source || !source->clip);

    // Lets the first reaction run out. It used up the angry turn although nothing was shown, so
    // the next one is a cry.
    RunFor(2.5);
    table->allHandCompleteCallback.Raise(2);  // seat 1 reacts with Cry
    Step();
    EXPECT_EQ(Mood(1), "cry");
    const auto* voice = AnimAvater::AvatarAudio::Get()->ClipOf(AnimAvater::AvatarGender::Female, AvatarAudioName::Cry);
    bool spoke = false;
    // Any of the sources may be the one that plays, so all are searched for the female cry clip.
    for (auto& source : AudioManager::instance->audioSources) spoke |= source && source->clip == voice->Clip;
    EXPECT_TRUE(spoke);
}

TEST(AvatarVoices, GenderPicksTheClipAndUnknownReactionsHaveNone) {
    // The voices need no table, so this test starts just the engine and not the seat fixture.
    korvel::test::TestEngine harness;
    auto* audio = AnimAvater::AvatarAudio::Build(nullptr);
    using AnimAvater::AvatarGender;
    EXPECT_EQ(audio->ClipOf(AvatarGender::Female, AvatarAudioName::Laugh), &audio->laugh.female);
    EXPECT_EQ(audio->ClipOf(AvatarGender::Male, AvatarAudioName::Surprise), &audio->surprise.male);
    // A gender outside the enum falls back to the female clip, while an unknown reaction on the
    // next line gives null.
    EXPECT_EQ(audio->ClipOf(static_cast<AvatarGender>(5), AvatarAudioName::Angry), &audio->angry.female);
    EXPECT_EQ(audio->ClipOf(AvatarGender::Male, static_cast<AvatarAudioName>(9)), nullptr);
    EXPECT_NE(audio->angry.male.Clip, audio->angry.female.Clip);
    EXPECT_NE(audio->angry.male.Clip, nullptr);
}

}  // namespace
