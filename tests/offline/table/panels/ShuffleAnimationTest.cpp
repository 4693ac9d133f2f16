/*
 * Plays the card shuffle on a stepped clock and checks where the two halves are, when the
 * continuation runs and which sounds were made. The fixture hangs the animation under an
 * off-centre deal point and activates it; StartShuffle then takes the halves out, riffles them
 * MaxShuffleCount times and brings them back to the centre card. Disabling or destroying the
 * object midway has to end the run without the continuation. The card back lives in a static that
 * is shared between animations, which is why the fixture empties it around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "offline/table/ShuffleAnimation.h"
#include "tests/offline/table/panels/PanelFixture.h"

namespace {

using Korvel::ShuffleAnimation;

class Shuffle : public korvel::test::PanelTable {
protected:
    void SetUp() override {
        PanelTable::SetUp();
        // Cleared here and again in TearDown: the static outlives a test, and a back left in it
        // would take the place of the default.
        ShuffleAnimation::cardBackImage.clear();
        dealPoint = korvel::test::MakeRect("DealPoint", canvas, {300, -700, 20, 20});
        shuffle = ShuffleAnimation::Build(canvas->transform());
        shuffle->transform()->SetParent(dealPoint->transform(), false);
        shuffle->gameObject()->SetActive(true);
        Step();
    }
    void TearDown() override {
        ShuffleAnimation::cardBackImage.clear();
        PanelTable::TearDown();
    }
    // Counts the deal sounds and at the same time fails the test if another clip or volume was
    // played.
    int DealSounds() const {
        int n = 0;
        for (const auto& s : sounds->played) {
            EXPECT_EQ(s.clip, "CARD_DEAL");
            EXPECT_FLOAT_EQ(s.volume, 0.35f);
            n += s.clip == "CARD_DEAL";
        }
        return n;
    }
    // Adds the x and y distances and ignores z; a total under half a unit counts as the same
    // place.
    static bool Near(engine::Vector3 a, engine::Vector3 b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) < 0.5f; }

    engine::GameObject* dealPoint = nullptr;
    ShuffleAnimation* shuffle = nullptr;
    int ended = 0;
};

TEST_F(Shuffle, HalvesGoOutRiffleAndComeBackOnTheCentreThenTheDealGoesOn) {
    struct Case {
        int riffles;
        double seconds;  // 0.3 out, 0.1 a riffle, 0.2 in
        float centreScale;
    };
    // The length is 0.3 + 0.1 per riffle + 0.2, so five riffles take 1.0 second. Without a riffle
    // the centre card stays at scale 0.
    const Case cases[] = {{0, 0.5, 0}, {1, 0.6, 0.45f}, {5, 1.0, 0.45f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.riffles);
        sounds->played.clear();
        ended = 0;
        shuffle->MaxShuffleCount = c.riffles;
        shuffle->StartShuffle([this] { ++ended; });
        EXPECT_EQ(shuffle->transform()->localScale().x, 0.5f);
        RunFor(0.3);
        EXPECT_TRUE(Near(shuffle->LeftCardsHolder->localPosition(), {-200, -80, 0}));
        EXPECT_TRUE(Near(shuffle->RightCardsHolder->localPosition(), {200, -80, 0}));
        // Stops 0.05 second short of the end; the 0.1 second that follows then crosses it. With
        // five riffles that is 0.95 and 1.05.
        RunFor(c.seconds - 0.3 - 0.05);
        EXPECT_EQ(ended, 0);
        RunFor(0.1);
        EXPECT_EQ(ended, 1);
        // One sound for each riffle and one more for the run: 1, 2 and 6 in the three cases.
        EXPECT_EQ(DealSounds(), c.riffles + 1);
        EXPECT_EQ(shuffle->ShuffleCount, c.riffles);
        EXPECT_FLOAT_EQ(shuffle->CenterCard->localScale().x, c.centreScale);
        const engine::Vector3 centre = shuffle->CenterCard->position();
        for (auto* card : {shuffle->LeftTopCard.get(), shuffle->RightTopCard.get()})
            EXPECT_TRUE(Near(card->position(), centre));
        RunFor(1);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(DealSounds(), c.riffles + 1);
    }
}

TEST_F(Shuffle, DisabledMidwayItStopsWithoutTheContinuationAndStartsAfreshLater) {
    shuffle->MaxShuffleCount = 5;
    shuffle->StartShuffle([this] { ++ended; });
    // The halves are out after 0.3 second, so this lands among the five riffles.
    RunFor(0.5);
    const engine::Vector3 left = shuffle->LeftBottomCard->localPosition();
    shuffle->gameObject()->SetActive(false);
    shuffle->gameObject()->SetActive(true);
    RunFor(2);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(Near(shuffle->LeftBottomCard->localPosition(), left));  // its tweens were killed, not paused
    const auto before = sounds->played.size();

    shuffle->MaxShuffleCount = 0;
    shuffle->StartShuffle([this] { ++ended; });
    // No time has passed since StartShuffle, so the start itself puts the holder back at its
    // origin.
    EXPECT_TRUE(Near(shuffle->LeftCardsHolder->localPosition(), {0, 0, 0}));
    RunFor(0.6);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(sounds->played.size(), before + 1);
}

TEST_F(Shuffle, DestroyedMidwayItRunsNothing) {
    shuffle->StartShuffle([this] { ++ended; });
    RunFor(0.4);
    engine::Object::Destroy(shuffle->gameObject());
    RunFor(2);
    EXPECT_EQ(ended, 0);
}

TEST_F(Shuffle, CardBacksAreTheShopsChoiceOrTheDefault) {
    for (const auto& image : shuffle->suffleCards) EXPECT_EQ(image->sprite, "back/0");
    EXPECT_EQ(ShuffleAnimation::cardBackImage, "back/0");
    EXPECT_EQ(shuffle->suffleCards.size(), 13u);

    PopupSystem::ShopOfflineData::CardBackImageChanged.Raise("back/3");
    EXPECT_EQ(ShuffleAnimation::cardBackImage, "back/3");
    auto* second = ShuffleAnimation::Build(canvas->transform());
    // The shared choice made through the event wins over this animation's own default.
    second->defaultBg = "back/1";
    second->gameObject()->SetActive(true);
    Step();
    for (const auto& image : second->suffleCards) EXPECT_EQ(image->sprite, "back/3");

    // A choice made while no animation listened is read from the shop when one starts.
    ShuffleAnimation::cardBackImage.clear();
    PopupSystem::ShopOfflineData::Get().currentCardBackMP = "back/4";
    auto* third = ShuffleAnimation::Build(canvas->transform());
    third->gameObject()->SetActive(true);
    Step();
    for (const auto& image : third->suffleCards) EXPECT_EQ(image->sprite, "back/4");
}

}  // namespace
