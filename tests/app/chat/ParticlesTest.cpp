/*
 * Plays the table's particle effects through direct calls and through static events, and checks
 * when each emitter starts and stops. The fixture builds a controller with two confetti emitters,
 * one looping burst per seat, a trail and two trump flashes, and records the seats announced by
 * the turn callback. Events and callback are static, so whatever subscribes to them must leave
 * before it is destroyed. The timed tests sample just before and just after each expected moment.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/chat/CommonConfettiController.h"
#include "app/chat/KorvelParticalController.h"
#include "app/ui/CommonPanel.h"
#include "cardgame/kit/Round.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/UiTestHelpers.h"

using namespace Korvel;
using engine::ParticleEmitter;

namespace {

// Adds nothing to CommonPanel; it gives the tests a concrete panel to show.
class TestPanel final : public CommonPanel {};

class TableEffects : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = korvel::test::MakeCanvas("Table");
        auto* root = korvel::test::MakeRect("Effects", canvas, {0, 0, 1080, 1920});
        effects = root->AddComponent<KorvelParticalController>();
        for (int i = 0; i < 2; ++i)
            effects->confettiParticles.push_back(Emitter("Confetti", ParticleEmitter::Preset::Confetti));
        // These emitters loop, so a burst doesn't run out by itself and a test that finds one
        // silent knows it was stopped.
        for (int s = 0; s < 4; ++s)
            effects->timeBurstParticles.push_back(Emitter("Burst", ParticleEmitter::Preset::Burst, true));
        effects->tailParticle = Emitter("Tail", ParticleEmitter::Preset::Trail);
        effects->trumpCardOnTable = Emitter("TrumpOnTable", ParticleEmitter::Preset::Burst);
        effects->trumpCardAtTrumpBtn = Emitter("TrumpButton", ParticleEmitter::Preset::Burst);
        // The lambda captures the fixture while the callback is static. The subscription is kept
        // so that TearDown can remove it; left in place, a later turn would write into a destroyed
        // fixture.
        turn = KorvelParticalController::PlayerTurnCallback.Add([this](int seat) { turns.push_back(seat); });
        Step();
    }
    void TearDown() override {
        KorvelParticalController::PlayerTurnCallback.Remove(turn);
        UiFixture::TearDown();
    }
    ParticleEmitter* Emitter(const std::string& name, ParticleEmitter::Preset preset, bool loop = false) {
        auto* go = korvel::test::MakeRect(name, canvas, {0, 0, 10, 10});
        auto* emitter = go->AddComponent<ParticleEmitter>();
        emitter->UsePreset(preset);
        emitter->settings.loop = loop;
        return emitter;
    }
    // The seat indexes the vector unchecked, so it must be 0 to 3.
    bool Burst(int seat) const { return effects->timeBurstParticles[seat]->isPlaying(); }

    engine::GameObject* canvas = nullptr;
    KorvelParticalController* effects = nullptr;
    std::vector<int> turns;
    engine::Subscription turn;
};

TEST_F(TableEffects, OfflineTurnsBurstOnlyAtThePlayersSeatButAnnounceEverySeat) {
    EXPECT_EQ(KorvelParticalController::Get(), effects);
    effects->PlayTimeBurst(0);
    effects->PlayTimeBurst(2);
    EXPECT_TRUE(Burst(0));
    EXPECT_FALSE(Burst(2));
    // Seat 2's turn neither starts a burst nor ends seat 0's, so the burst on record is still the
    // one at seat 0.
    EXPECT_EQ(effects->playingTimeBurst.get(), effects->timeBurstParticles[0].get());
    effects->StopTimeBurst();
    EXPECT_FALSE(Burst(0));
    EXPECT_FALSE(effects->playingTimeBurst);
    // Both turns are announced, with or without a burst, and the -1 comes from StopTimeBurst.
    EXPECT_EQ(turns, (std::vector<int>{0, 2, -1}));
}

TEST_F(TableEffects, OnlineTurnsBurstAtAnySeatOneAtATimeAndAnnounceNothing) {
    effects->PlayTimeBurstMP(1);
    // Starting seat 3 must silence seat 1 without a stop call in between.
    effects->PlayTimeBurstMP(3);
    EXPECT_FALSE(Burst(1));
    EXPECT_TRUE(Burst(3));
    // Seats 4 and -1 lie just outside the four emitters. They are ignored, and the running burst
    // at seat 3 goes on.
    for (int seat : {4, -1}) effects->PlayTimeBurstMP(seat);
    EXPECT_TRUE(Burst(3));
    effects->StopTimeBurstMP();
    EXPECT_FALSE(Burst(3));
    EXPECT_TRUE(turns.empty());
}

TEST_F(TableEffects, ConfettiStopsByItselfAfterTwoSeconds) {
    effects->PlayConfetti();
    // The checks fall at 1.9 and 2.1 seconds, on either side of the two-second limit. They ask for
    // isEmitting because particles already in the air may outlive the emission.
    RunFor(1.9);
    EXPECT_TRUE(effects->confettiParticles[0]->isEmitting());
    EXPECT_TRUE(effects->confettiParticles[1]->isEmitting());
    RunFor(0.2);
    EXPECT_FALSE(effects->confettiParticles[0]->isEmitting());
    EXPECT_FALSE(effects->confettiParticles[1]->isEmitting());
}

TEST_F(TableEffects, AWonTrickSendsTheTrailToTheWinnerHalfASecondLater) {
    ZUNDRA_KIT::Round::PlayCardTailParticle.Raise({300, -400});
    // At 0.45 seconds the half-second delay is still running. The next check, at 0.75, catches the
    // trail in flight with x between 0 and 300, and by 1.15 it has stopped and gone back to the
    // origin, ready for the next trick.
    RunFor(0.45);
    EXPECT_FALSE(effects->tailParticle->isPlaying());
    RunFor(0.3);
    EXPECT_TRUE(effects->tailParticle->isPlaying());
    const engine::Vector3 midway = effects->tailParticle->transform()->localPosition();
    EXPECT_GT(midway.x, 0);
    EXPECT_LT(midway.x, 300);
    RunFor(0.4);
    EXPECT_FALSE(effects->tailParticle->isPlaying());
    EXPECT_EQ(effects->tailParticle->transform()->localPosition(), (engine::Vector3{0, 0, 0}));
}

TEST_F(TableEffects, ATrumpingCardFlashesWhereItLies) {
    ZUNDRA_KIT::Round::PlayTrampCardParticle.Raise({120, 80});
    EXPECT_TRUE(effects->trumpCardOnTable->isPlaying());
    // The event's point is compared with the world position, not the position relative to the
    // parent.
    const engine::Vector3 at = effects->trumpCardOnTable->transform()->position();
    EXPECT_FLOAT_EQ(at.x, 120);
    EXPECT_FLOAT_EQ(at.y, 80);
    effects->PlayTrumpCardParticle();
    EXPECT_TRUE(effects->trumpCardAtTrumpBtn->isPlaying());
}

TEST_F(TableEffects, OpeningAnyCommonPanelStopsEveryTableEffect) {
    auto* panelObject = korvel::test::MakeRect("Panel", canvas, {0, 0, 100, 100});
    panelObject->AddComponent<engine::CanvasGroup>();
    auto* panel = panelObject->AddComponent<TestPanel>();
    effects->PlayConfetti();
    effects->PlayTimeBurst(0);
    effects->PlayTrumpCardParticle();
    ZUNDRA_KIT::Round::PlayTrampCardParticle.Raise({0, 0});
    // Showing the panel is the only trigger here: no stop method is called, so the effects must
    // end through the panel's own signal, hideAllParticles.
    panel->Show();
    EXPECT_FALSE(effects->confettiParticles[0]->isPlaying());
    EXPECT_FALSE(effects->confettiParticles[1]->isPlaying());
    EXPECT_FALSE(Burst(0));
    EXPECT_FALSE(effects->trumpCardAtTrumpBtn->isPlaying());
    EXPECT_FALSE(effects->trumpCardOnTable->isPlaying());
}

TEST_F(TableEffects, ADestroyedControllerLeavesTheTableEventsAndTheInstance) {
    engine::Object::Destroy(effects->gameObject());
    // Destruction is given a frame to take effect before the instance and the events are checked.
    Step();
    EXPECT_EQ(KorvelParticalController::Get(), nullptr);
    // A handler left in one of these static events would be called on a destroyed controller the
    // next time it is raised.
    EXPECT_TRUE(ZUNDRA_KIT::Round::PlayCardTailParticle.Empty());
    EXPECT_TRUE(ZUNDRA_KIT::Round::PlayTrampCardParticle.Empty());
    EXPECT_TRUE(CommonPanel::hideAllParticles.Empty());
}

TEST_F(TableEffects, CelebrationBurstsActivateAndPlay) {
    auto* go = korvel::test::MakeRect("Confetti", canvas, {0, 0, 10, 10});
    auto* confetti = go->AddComponent<CommonConfettiController>();
    confetti->ConfettiExplosionSphere = Emitter("Sphere", ParticleEmitter::Preset::Burst);
    confetti->ConfettiExplosionCone = Emitter("Cone", ParticleEmitter::Preset::Cone);
    // Both objects start inactive, so each play call has to activate its own emitter first. The
    // sphere's call must leave the cone silent.
    confetti->ConfettiExplosionSphere->gameObject()->SetActive(false);
    confetti->ConfettiExplosionCone->gameObject()->SetActive(false);
    EXPECT_EQ(CommonConfettiController::instance.get(), confetti);
    confetti->PlayShericalExplotion();
    EXPECT_TRUE(confetti->ConfettiExplosionSphere->isPlaying());
    EXPECT_FALSE(confetti->ConfettiExplosionCone->isPlaying());
    confetti->PlayConeExplotion();
    EXPECT_TRUE(confetti->ConfettiExplosionCone->gameObject()->activeSelf());
    EXPECT_TRUE(confetti->ConfettiExplosionCone->isPlaying());
}

}  // namespace
