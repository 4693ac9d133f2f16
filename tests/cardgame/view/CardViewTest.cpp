/*
 * Checks single card views and the builder that makes them, lends them and takes them back, with
 * pointer input and motions run through the engine. A test gets a view by building one or by
 * taking one from the builder's free list, acts on it, and lets frames pass with Step or RunFor
 * before it looks at animated values. The current builder, the back picture, the deck's build hook
 * and the stored preferences are shared state, so the tests that replace one of them do their
 * set-up and destruction in a fixed order.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "cardgame/rules/KorvelCard.h"
#include "engine/core/Object.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/FramePacing.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "tests/cardgame/view/TableFixture.h"

using namespace ZUNDRA_KIT;
using engine::GameObject;
using engine::Handle;

namespace {

// The table it extends supplies the builder and the canvas used below. GoogleTest makes a new
// fixture object for every test, so members start fresh, but static values such as
// CardBuilder::cardBackImage are not reset by that alone.
class CardView : public korvel::test::CardTable {
protected:
    /// A visible view of the card on the canvas, centred at (x, 0).
    CardVisual* Shown(CardType suit, int value, float x = 0) {
        // BuildCard makes an extra view instead of taking one from AllCards, so a test can show a
        // card whose own view still waits in the free list.
        CardVisual* view = builder->BuildCard(Korvel::KorvelCard(suit, value, 0), canvas->transform());
        view->transform()->SetLocalPosition({x, 0, 0});
        Step();
        return view;
    }
    static int LitPips(const CardVisual& view) {
        int lit = 0;
        // Adds each bool as 0 or 1. activeSelf is the pip's own switch and says nothing about a
        // hidden parent, which is why Visible asks for activeInHierarchy instead.
        for (const auto& pip : view.m_PatternChildren) lit += pip->gameObject()->activeSelf();
        return lit;
    }
    static bool Visible(const Handle<engine::Image>& image) { return image->gameObject()->activeInHierarchy(); }
};

TEST_F(CardView, FacesShowRankColourCentrePictureOrPipsByStyle) {
    struct Case {
        CardType suit;
        int value;
        const char* rank;
        const char* middle;  // centre picture when shown, "" for the pips
        bool red;
    };
    // The rows cover the three kinds of middle: the ace shows its suit picture, king and jack a
    // court picture named by suit and value, and seven and ten leave the centre to the pips. Ten
    // also covers a rank of two characters.
    const Case detailed[] = {
        {CardType::SPADE, 14, "A", "suit/S", false}, {CardType::HEART, 13, "K", "court/H/13", true},
        {CardType::DIAMOND, 7, "7", "", true},       {CardType::CLUB, 11, "J", "court/C/11", false},
        {CardType::CLUB, 10, "10", "", false},
    };
    for (const auto& c : detailed) {
        SCOPED_TRACE(c.rank);
        CardVisual* view = Shown(c.suit, c.value);
        EXPECT_EQ(view->m_Text0->text(), c.rank);
        EXPECT_EQ(view->m_Text1->text(), c.rank);
        EXPECT_EQ(view->m_Text0->color(), c.red ? view->m_Red : view->m_Black);
        // Jack, queen and king are 11 to 13. The ace has a centre picture too but uses the other
        // scale, so 13 expects m_MiddleImageScale0 and 14 expects m_MiddleImageScale1.
        const bool court = c.value >= 11 && c.value <= 13;
        // Looks at the first character, so the empty string selects the pip branch.
        if (*c.middle) {
            EXPECT_TRUE(Visible(view->m_MiddleImage));
            EXPECT_FALSE(view->m_PatternParent->activeSelf());
            EXPECT_EQ(view->m_MiddleImage->sprite, c.middle);
            EXPECT_EQ(view->m_MiddleImage->transform()->localScale(),
                      court ? view->m_MiddleImageScale0 : view->m_MiddleImageScale1);
        } else {
            EXPECT_FALSE(Visible(view->m_MiddleImage));
            EXPECT_EQ(LitPips(*view), c.value);
        }
        // The simple style shows the centre picture for every card.
        view->SetCardStyle(CardStyle::SIMPLE);
        EXPECT_TRUE(Visible(view->m_MiddleImage));
        EXPECT_FALSE(view->m_PatternParent->activeSelf());
    }
}

TEST_F(CardView, PipTableLightsAsManyCellsAsTheValueAndTheSevenItsOwnCells) {
    for (int value = 2; value <= 10; ++value) {
        int lit = 0;
        // Row 0 belongs to the two, so the seven reads pattern[5] and the ten reads pattern[8].
        for (bool on : CardVisual::pattern[value - 2]) lit += on;
        EXPECT_EQ(lit, value) << value;
    }
    CardVisual* seven = Shown(CardType::SPADE, 7);
    for (int cell = 0; cell < CardVisual::kPipCells; ++cell) {
        // Names the seven cells one by one, because a row with the right count but a pip in the
        // wrong place would pass the sum above.
        const bool expected =
            cell == 0 || cell == 3 || cell == 4 || cell == 7 || cell == 10 || cell == 11 || cell == 12;
        EXPECT_EQ(seven->m_PatternChildren[cell]->gameObject()->activeSelf(), expected) << cell;
        EXPECT_EQ(seven->m_PatternChildren[cell]->sprite, "suit/S");
    }
}

TEST_F(CardView, BadValuesAreRefused) {
    CardVisual* view = Shown(CardType::SPADE, 9);
    // 1 and 15 lie just outside the range 2 to 14. The exception type tells the layers apart: Init
    // of the view throws invalid_argument, the builder throws out_of_range.
    EXPECT_THROW(view->Init(1, CardType::SPADE, "suit/S", "", ""), std::invalid_argument);
    EXPECT_THROW(view->Init(15, CardType::SPADE, "suit/S", "", ""), std::invalid_argument);
    EXPECT_THROW(builder->SetupCard(*view, Korvel::KorvelCard(CardType::SPADE, 1, 0)), std::out_of_range);
    EXPECT_THROW(builder->BuildCard(Korvel::KorvelCard(CardType::SPADE, 15, 0)), std::out_of_range);
    // A refused call must leave the view as it was: after three failed calls on it, the nine is
    // still a nine.
    EXPECT_EQ(view->cardValue, 9);
    // The placeholder card (value 0) shows the joker picture only.
    CardVisual* joker = Shown(CardType::NONE, 0);
    EXPECT_EQ(joker->m_Text0->text(), " ");
    EXPECT_TRUE(Visible(joker->m_MiddleImage2));
    EXPECT_FALSE(Visible(joker->m_MiddleImage));
}

TEST_F(CardView, FlipTellsItsSideAtOnceAndAnimatesBothHalves) {
    CardVisual* view = Shown(CardType::HEART, 14);
    bool done = false;
    // The side changes at the call while the picture needs two halves of 0.25 s. The checks fall
    // at 0.15 s (front closing), 0.35 s (back opening) and 0.55 s (done), so Flipped tells the
    // side being turned to, not what is on screen yet.
    view->Flip(0.5f, [&] { done = true; });
    EXPECT_TRUE(view->Flipped());
    RunFor(0.15);  // first half: the face closes, the back waits closed
    EXPECT_GT(view->m_Front->localScale().x, 0.0f);
    EXPECT_LT(view->m_Front->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(view->m_Back->localScale().x, 0.0f);
    RunFor(0.2);  // second half: the back opens
    EXPECT_FLOAT_EQ(view->m_Front->localScale().x, 0.0f);
    EXPECT_GT(view->m_Back->localScale().x, 0.0f);
    EXPECT_FALSE(done);
    RunFor(0.2);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(view->m_Back->localScale().x, 1.0f);

    // No frame runs between this flip and the next, so the front can reach scale 1 below only
    // because the second call completes the first.
    view->Flip(0.25f);
    EXPECT_FALSE(view->Flipped());
    view->Flip(0);  // a flip under way ends on its side first; a zero flip lands on the next frame
    EXPECT_TRUE(view->Flipped());
    EXPECT_FLOAT_EQ(view->m_Front->localScale().x, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(view->m_Front->localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(view->m_Back->localScale().x, 1.0f);
}

TEST_F(CardView, PointerEventsReachTheListsUnlessDisabledAndNoClickEndsADrag) {
    CardVisual* view = Shown(CardType::CLUB, 8);
    int clicks = 0, ups = 0, begins = 0, drags = 0, ends = 0, overlay = 0;
    view->OnPointerClickEvent.AddListener([&] { ++clicks; });
    view->OnPointerUpEvent.AddListener([&] { ++ups; });
    view->OnBeginDragEvent.AddListener([&] { ++begins; });
    view->OnDragEvent.AddListener([&] { ++drags; });
    view->OnEndDragEvent.AddListener([&] { ++ends; });

    ASSERT_TRUE(Click(view->gameObject()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ups, 1);
    ASSERT_TRUE(Drag(view->gameObject(), 0, 120));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(begins, 1);
    // The number of drag events depends on how finely the gesture is split into moves, so only a
    // lower bound is fixed.
    EXPECT_GE(drags, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(view->IsDragging());

    // Puts the view back at the centre, so the disabled gestures start from the same spot as the
    // enabled ones.
    view->transform()->SetLocalPosition({0, 0, 0});
    view->SetDisabled(true, [&] { ++overlay; });
    EXPECT_TRUE(view->Disabled());
    ASSERT_TRUE(Click(view->gameObject()));
    ASSERT_TRUE(Drag(view->gameObject(), 0, 120));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    // One tap and one drag were made, so the drag must not count as a second tap here either.
    EXPECT_EQ(overlay, 1);  // the tap landed on the overlay

    view->SetDisabled(false);
    EXPECT_FALSE(view->m_DisabledOverlay->activeSelf());
    // Enabling must also drop the overlay's handler. If it stayed, the next SetDisabled could run
    // the old one as well, with captured locals that may be gone by then.
    EXPECT_EQ(view->m_DisabledOverlay->GetComponent<engine::Button>()->onClick.Count(), 0u);
}

TEST_F(CardView, TheBuilderFillsItsFreeListOnceAndHandsOutMatchingViews) {
    ASSERT_EQ(builder->AllCards.size(), 32u);
    for (const auto& view : builder->AllCards) {
        EXPECT_FALSE(view->Flipped());
        EXPECT_FALSE(view->Disabled());
        EXPECT_EQ(view->transform()->localScale(), (engine::Vector3{0, 0, 0}));
        EXPECT_EQ(view->transform()->parent(), builder->transform());
    }
    int called = 0;
    // The list is already full, so nothing is added, yet the callback still comes once and before
    // the call returns. Code that waits for it works either way.
    builder->BuildAllCards(*Korvel::KorvelDeck::MakeSortedDeck(), [&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_EQ(builder->AllCards.size(), 32u);

    const Korvel::KorvelCard queenOfHearts(CardType::HEART, 12, 0);
    CardVisual* view = builder->GetCard(queenOfHearts);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->cardValue, 12);
    EXPECT_EQ(view->cardType, CardType::HEART);
    EXPECT_EQ(builder->AllCards.size(), 31u);
    // Taking a view removes it from the list, 32 - 1 = 31, so a second request for the same card
    // gives null and no copy.
    EXPECT_EQ(builder->GetCard(queenOfHearts), nullptr);

    // Back into the free list: face up, enabled, silent, hidden; given twice it is listed once.
    view->transform()->SetParent(canvas->transform());
    view->transform()->SetLocalScale({1, 1, 1});
    // A zero flip lands on the next frame, so it is still pending when the view is handed back;
    // SetCardBack has to end it as well as the move started below.
    view->Flip(0);
    view->SetDisabled(true);
    view->OnPointerClickEvent.AddListener([] {});
    view->OnEndDragEvent.AddListener([] {});
    engine::tween::MoveLocal(view->transform(), engine::Vector3{300, 300, 0}, 1);
    builder->SetCardBack(view);
    builder->SetCardBack(view);
    EXPECT_EQ(builder->AllCards.size(), 32u);
    EXPECT_FALSE(view->Flipped());
    EXPECT_FALSE(view->Disabled());
    EXPECT_TRUE(view->OnPointerClickEvent.Empty());
    EXPECT_TRUE(view->OnEndDragEvent.Empty());
    // Half a second is enough for a leftover motion to show: the flip would have closed the front,
    // and the one-second move would be on its way to (300, 300).
    RunFor(0.5);
    EXPECT_FLOAT_EQ(view->m_Front->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(view->m_Back->localScale().x, 0.0f);
    EXPECT_EQ(view->transform()->position(), engine::Vector3::zero());
    EXPECT_EQ(builder->GetCard(queenOfHearts), view);
}

TEST_F(CardView, FaceTemplateComesFromThePreferenceAndBackFromTheShop) {
    struct Case {
        int preference;  // -1: key absent
        const char* expected;
    };
    // A missing key and the index 7 both fall back to template 0; index 1 selects its own.
    for (const Case c : {Case{-1, "CardTemplate0"}, Case{1, "CardTemplate1"}, Case{7, "CardTemplate0"}}) {
        SCOPED_TRACE(c.preference);
        if (c.preference >= 0)
            engine::PlayerPrefs::SetInt(CardBuilder::CARD_FRONT_STYLE_INDEX, c.preference);
        else
            engine::PlayerPrefs::DeleteKey(CardBuilder::CARD_FRONT_STYLE_INDEX);
        // The template is read before any frame runs, so it is chosen while the component is added
        // and the preference has to be written first.
        auto* other = GameObject::Create("Builder2", canvas)->AddComponent<CardBuilder>();
        ASSERT_TRUE(other->cardPrefab);
        EXPECT_EQ(other->cardPrefab->name(), c.expected);
        Step();
        engine::Object::DestroyImmediate(other->gameObject());
    }

    PopupSystem::ShopOfflineData::CardBackImageChanged.Raise("back/3");
    EXPECT_EQ(CardBuilder::cardBackImage, "back/3");
    CardVisual* view = builder->BuildCard(Korvel::KorvelCard(CardType::SPADE, 8, 0));
    EXPECT_EQ(view->m_BackImage->sprite, "back/3");

    // A builder that wakes after the shop chose its back starts with that picture.
    PopupSystem::ShopOfflineData::Get().currentCardBackMP = "back/4";
    // Emptied so that back/4 can only come from the stored shop choice, not from a picture left
    // over from the event above.
    CardBuilder::cardBackImage.clear();
    auto* later = GameObject::Create("Builder3", canvas)->AddComponent<CardBuilder>();
    EXPECT_EQ(CardBuilder::cardBackImage, "back/4");
    Step();
    engine::Object::DestroyImmediate(later->gameObject());
}

TEST_F(CardView, TheDeckBuildsItsViewsThroughTheBuilderWhileItLives) {
    // The instance handle and the deck's hook are static, so the old builder has to clear both as
    // it dies; the new one then registers itself as it is added.
    engine::Object::DestroyImmediate(builder->gameObject());
    EXPECT_FALSE(CardBuilder::instance);
    EXPECT_FALSE(Korvel::KorvelDeck::buildCardViews);

    auto* fresh = GameObject::Create("Builder", canvas)->AddComponent<CardBuilder>();
    EXPECT_EQ(CardBuilder::instance.get(), fresh);
    auto* deckObject = GameObject::Create("Deck", canvas)->AddComponent<Korvel::KorvelDeck>();
    deckObject->Init();
    EXPECT_EQ(fresh->AllCards.size(), 32u);
    EXPECT_EQ(engine::FramePacing::renderFrameInterval, 1);
    Step();

    engine::Object::DestroyImmediate(fresh->gameObject());
    EXPECT_FALSE(Korvel::KorvelDeck::buildCardViews);
    // With the hook empty, Init must still produce its 32 cards and must not call into the
    // destroyed builder.
    deckObject->Init();  // data only now
    EXPECT_EQ(deckObject->Cards()->size(), 32u);
}

TEST_F(CardView, DestroyingAViewStopsItsMotionsAndLeavesNullHandles) {
    CardVisual* view = Shown(CardType::DIAMOND, 9);
    view->Flip(1);
    engine::tween::MoveLocal(view->transform(), engine::Vector3{100, 0, 0}, 1);
    Step();
    // The addresses are taken while the view lives. After its destruction they serve only as keys
    // for finding tweens and are not dereferenced.
    const engine::Transform* t = view->transform();
    const engine::Transform* front = view->m_Front.get();
    Handle<CardVisual> handle(view);
    engine::Object::DestroyImmediate(view->gameObject());
    EXPECT_FALSE(handle);
    // Zero means there was nothing left to kill, so the destruction itself must have removed the
    // move on the transform and the flip on the front.
    EXPECT_EQ(engine::tween::KillTweensOf(static_cast<const void*>(t)), 0);
    EXPECT_EQ(engine::tween::KillTweensOf(static_cast<const void*>(front)), 0);
    EXPECT_EQ(engine::tween::KillTweensOf(static_cast<const void*>(handle.get())), 0);
    RunFor(1.2);  // nothing left to step on the dead view
}

}  // namespace
