// The card view, the card builder's spare list and templates, and the deck's build under lowered frame pacing.

#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "tests/online/cards/OnlineTableFixture.h"

namespace korvel::test {
namespace {

using S = KVCardType;
using KorvelMP::CardStyle;

// Takes card views out of the builder's spare list, which the fixture's deck build has already
// filled, changes them directly and checks the resulting scales, sprites, labels and active flags.
// Taking a view removes it from the list, so a test can get a given hand card once unless it hands
// the view back. Turns and taps run on the fake clock, so their results are read only after
// stepping it, while zero-length or unanimated turns are checked at once. The preference test at
// the end stands apart from the fixture because its settings must be in place before a builder
// exists.
class CardViewMP : public OnlineTable {
protected:
    // Null when no spare matches both value and suit; otherwise the view leaves the list and
    // belongs to the test.
    KVCardVisualMP* Spare(int value, S suit) { return builder->GetCard(KorvelMP::KVCardMP(value, suit)); }
    // The x scale tells which side is up: 1 is fully shown, 0 is hidden, and a turn passes through
    // the values between.
    static float FrontX(const KVCardVisualMP* view) { return view->m_Front->localScale().x; }
    static float BackX(const KVCardVisualMP* view) { return view->m_Back->localScale().x; }
};

TEST_F(CardViewMP, DeckBuildsEveryViewOnceAndRestoresThePacing) {
    EXPECT_EQ(allCards.size(), 40u);
    // The fixture passes in the eight hand cards and the build extends that same list to 40,
    // keeping the originals first and in order.
    for (std::size_t i = 0; i < device.size(); ++i) EXPECT_EQ(allCards[i], device[i]);
    for (std::size_t i = device.size(); i < allCards.size(); ++i) {
        EXPECT_EQ(allCards[i]->CardType, S::NONE);
        EXPECT_EQ(allCards[i]->Value, 0);
        EXPECT_EQ(allCards[i]->CardPoint, 0);
    }
    EXPECT_EQ(builder->AllCards.size(), 40u);
    EXPECT_EQ(engine::FramePacing::vSyncCount, 1);
    EXPECT_EQ(engine::FramePacing::renderFrameInterval, 1);

    // The pacing is lowered before the views are built and comes back when the builder reports done; the target
    // frame rate stays at 60. A second build finds the spares and makes nothing.
    engine::FramePacing::vSyncCount = 2;
    // These values differ from the ones expected after the build, which shows that the build ends
    // on fixed settings and does not put back what the caller had.
    engine::FramePacing::targetFrameRate = 30;
    engine::FramePacing::renderFrameInterval = 3;
    const int views = LiveViews();
    CardList four(device.begin(), device.begin() + 4);
    // 40 less the four cards passed in leaves 36.
    EXPECT_EQ(deck->NewDeckBuild(four).size(), 36u);
    EXPECT_EQ(LiveViews(), views);
    EXPECT_EQ(engine::FramePacing::vSyncCount, 1);
    EXPECT_EQ(engine::FramePacing::targetFrameRate, 60);
    EXPECT_EQ(engine::FramePacing::renderFrameInterval, 1);
}

TEST_F(CardViewMP, SpareListHandsOutTakesBackAndFindsAgain) {
    KVCardVisualMP* ace = Spare(14, S::SPADE);
    ASSERT_NE(ace, nullptr);
    EXPECT_EQ(ace->cardValue, 14);
    EXPECT_EQ(Spare(14, S::SPADE), nullptr);  // its only spare was taken
    EXPECT_EQ(Spare(14, S::HEART), nullptr);  // never built: nothing is made on demand
    // Gives the view a foreign parent, a disabled state and a listener, so the checks below prove
    // that handing it back clears each of them.
    ace->transform()->SetParent(canvas->transform(), true);
    ace->SetDisabled(true);
    ace->OnPointerClickEvent.AddListener([] {});
    builder->SetCardBack(ace);
    builder->SetCardBack(ace);  // handed back twice, listed once
    EXPECT_EQ(std::count(builder->AllCards.begin(), builder->AllCards.end(), engine::Handle<KVCardVisualMP>(ace)), 1);
    EXPECT_EQ(builder->AllCards.back().get(), ace);
    EXPECT_FALSE(ace->Disabled());
    EXPECT_TRUE(ace->OnPointerClickEvent.Empty());
    EXPECT_EQ(ace->transform()->parent(), builder->transform());
    // A spare stays a live object under the builder, and the zero scale keeps it from being seen.
    EXPECT_EQ(ace->transform()->localScale(), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(Spare(14, S::SPADE), ace);

    // Placeholders are found one after another until none is left.
    int placeholders = 0;
    while (Spare(0, S::NONE)) ++placeholders;
    // 40 views less the eight hand cards.
    EXPECT_EQ(placeholders, 32);

    bool called = false;
    // Seven hand cards are still spare here, and none is the nine of clubs. A list that isn't
    // empty is enough to skip building, even when the requested card has no view.
    builder->BuildAllCards({KorvelMP::MakeCard(9, S::CLUB)}, [&] { called = true; });
    EXPECT_TRUE(called);  // spares exist: nothing is built, the callback still runs
    EXPECT_EQ(Spare(9, S::CLUB), nullptr);

    builder->RemoveAllCardsObject();
    EXPECT_TRUE(builder->AllCards.empty());
}

TEST_F(CardViewMP, UpdateCardUIShowsLabelsColoursIconsAndMiddlePicture) {
    KVCardVisualMP* view = Spare(0, S::NONE);
    ASSERT_NE(view, nullptr);
    // The simple style keeps the middle picture on for number cards too; the ten of clubs below
    // depends on that.
    view->SetCardStyle(CardStyle::SIMPLE);
    const engine::Color red{1, 0, 0, 1}, black{0, 0, 0, 1};
    const struct {
        S suit;
        int value;
        const char* label;
        engine::Color colour;
        const char* icon;
        const char* middle;
        // Picks the expected middle scale: m_MiddleImageScale0 for the jack and queen,
        // m_MiddleImageScale1 for the ten and the ace, which show the plain suit sprite.
        bool court;
    } cases[] = {{S::HEART, 12, "Q", red, "suit/H", "court/H/12", true},
                 {S::SPADE, 14, "A", black, "suit/S", "suit/S", false},
                 {S::CLUB, 10, "10", black, "suit/C", "suit/C", false},
                 {S::DIAMOND, 11, "J", red, "suit/D", "court/D/11", true}};
    // One view serves every case, so each update must also overwrite what the case before it left
    // behind.
    for (const auto& c : cases) {
        view->UpdateCardUI(c.suit, c.value);
        EXPECT_EQ(view->cardType, c.suit);
        EXPECT_EQ(view->cardValue, c.value);
        for (const auto* text : {view->m_Text0.get(), view->m_Text1.get()}) {
            EXPECT_EQ(text->text(), c.label);
            EXPECT_EQ(text->color(), c.colour) << c.label;
        }
        EXPECT_EQ(view->m_Icon0->sprite, c.icon);
        EXPECT_EQ(view->m_Icon1->sprite, c.icon);
        EXPECT_EQ(view->m_MiddleImage->sprite, c.middle);
        EXPECT_EQ(view->m_MiddleImage->transform()->localScale(),
                  c.court ? view->m_MiddleImageScale0 : view->m_MiddleImageScale1);
        EXPECT_TRUE(view->m_MiddleImage->gameObject()->activeSelf());
        EXPECT_FALSE(view->m_MiddleImage2->gameObject()->activeSelf());
    }
    view->UpdateCardUI(S::NONE, 0);
    EXPECT_EQ(view->m_Text0->text(), " ");
    EXPECT_EQ(view->m_Text0->color(), red);
    EXPECT_EQ(view->m_Icon0->sprite, "");
    EXPECT_TRUE(view->m_MiddleImage2->gameObject()->activeSelf());
    EXPECT_FALSE(view->m_MiddleImage->gameObject()->activeSelf());
    // Matches the updates made so far: four cases and the placeholder.
    EXPECT_EQ(view->count, 5);

    // Init colours with the template's own colours; UpdateCardUI always with pure red and black.
    view->m_Red = {0.8f, 0.1f, 0.1f, 1};
    // Init takes the value before the suit, the reverse of UpdateCardUI.
    view->Init(9, S::DIAMOND, "suit/D", "", "back/3");
    EXPECT_EQ(view->m_Text0->color(), view->m_Red);
    EXPECT_EQ(view->m_BackImages->sprite, "back/3");
    view->UpdateCardUI(S::DIAMOND, 9);
    EXPECT_EQ(view->m_Text0->color(), red);
}

TEST_F(CardViewMP, PipGridOnlyForNumberCardsOutsideTheSimpleStyle) {
    KVCardVisualMP* nine = Spare(9, S::SPADE);
    nine->CreatePattern();
    int lit = 0;
    for (const auto& pip : nine->m_PatternChildren) lit += pip->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(lit, 9);
    nine->SetCardStyle(CardStyle::DETAILED);
    // The pip grid and the middle picture replace each other, so a style change must switch both.
    EXPECT_TRUE(nine->m_PatternParent->activeSelf());
    EXPECT_FALSE(nine->m_MiddleImage->gameObject()->activeSelf());
    nine->SetCardStyle(CardStyle::SIMPLE);
    EXPECT_FALSE(nine->m_PatternParent->activeSelf());
    EXPECT_TRUE(nine->m_MiddleImage->gameObject()->activeSelf());
    KVCardVisualMP* king = Spare(13, S::DIAMOND);
    king->SetCardStyle(CardStyle::DETAILED);
    EXPECT_FALSE(king->m_PatternParent->activeSelf());
    // Rows start at the two, so the index is value - 2: the nine reads row 7, which must have nine
    // cells on.
    for (int value = 2; value <= 10; ++value) {
        int cells = 0;
        for (bool on : KVCardVisualMP::pattern[value - 2]) cells += on ? 1 : 0;
        EXPECT_EQ(cells, value);
    }
}

TEST_F(CardViewMP, FlipsAndTheirFlag) {
    KVCardVisualMP* view = Spare(11, S::CLUB);
    view->FlipToFront(0);
    view->FlipToBack(0);
    EXPECT_FALSE(view->Flipped());  // the one-sided turns leave the flag alone
    EXPECT_EQ(FrontX(view), 0);
    EXPECT_EQ(BackX(view), 1);
    // Leaves the front up, so the flip below has to end on the back.
    view->FlipToFront(0);
    EXPECT_EQ(FrontX(view), 1);

    int done = 0;
    view->Flip(0.5f, [&] { ++done; });
    // The flag changes as soon as the flip starts, while the callback waits for the motion to end.
    EXPECT_TRUE(view->Flipped());
    RunFor(0.1);
    EXPECT_GT(FrontX(view), 0);  // halfway through the closing half
    // 0.1 + 0.5 = 0.6 seconds, past the 0.5 the flip takes.
    RunFor(0.5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(FrontX(view), 0);
    EXPECT_EQ(BackX(view), 1);
    view->Flip(
        0.5f, [&] { ++done; }, false);  // not animated: at once
    EXPECT_FALSE(view->Flipped());
    EXPECT_EQ(done, 2);
    EXPECT_EQ(FrontX(view), 1);
    EXPECT_EQ(BackX(view), 0);
}

TEST_F(CardViewMP, TapOnADisabledCardShowsItsFaceForASecond) {
    KVCardVisualMP* view = Spare(7, S::HEART);
    view->transform()->SetParent(canvas->transform(), false);
    view->transform()->SetLocalPosition({0, 0, 0});
    view->transform()->SetLocalScale({1, 1, 1});
    // Starting from the back makes the brief showing of the face visible in the scales.
    view->FlipToBack(0);
    int clicks = 0, taps = 0;
    view->OnPointerClickEvent.AddListener([&] { ++taps; });
    view->SetDisabled(true);  // no click action
    EXPECT_TRUE(view->m_DisabledOverlay->activeSelf());
    ASSERT_TRUE(Click(view->m_DisabledOverlay.get()));
    RunFor(0.4);
    EXPECT_EQ(FrontX(view), 1);
    RunFor(1.0);
    EXPECT_EQ(FrontX(view), 0);
    EXPECT_EQ(BackX(view), 1);
    // The click landed on the overlay, so the view's own tap listener did not run.
    EXPECT_EQ(taps, 0);

    // With an action given, the click runs it at once; the clock isn't stepped before the check.
    view->SetDisabled(true, [&] { ++clicks; });
    ASSERT_TRUE(Click(view->m_DisabledOverlay.get()));
    EXPECT_EQ(clicks, 1);
    view->SetDisabled(false);
    EXPECT_FALSE(view->m_DisabledOverlay->activeSelf());
}

TEST_F(CardViewMP, DraggingViewRaisesNoTap) {
    KVCardVisualMP* view = Spare(8, S::HEART);
    int taps = 0;
    view->OnPointerClickEvent.AddListener([&] { ++taps; });
    int drags = 0;
    view->OnDragEvent.AddListener([&] { ++drags; });
    engine::PointerEventData data;
    view->OnDrag(data);
    EXPECT_TRUE(view->isDragging);
    view->OnPointerClick(data);
    EXPECT_EQ(taps, 0);
    // Ending the drag lets taps through again. The click made during the drag was dropped, not
    // kept for later, so the count is 1.
    view->OnEndDrag(data);
    view->OnPointerClick(data);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(drags, 0);  // the view raises no drag events
}

TEST(CardBuilderMPPrefs, TemplateAndBackFollowThePreferencesAndTheShop) {
    // A negative index leaves that preference unset. Front 1 selects the detailed template, while
    // 0, an unset value and the unknown 7 all give the simple one.
    const struct {
        int front, back;
        const char* shopBack;
        const char* prefab;
        const char* awakeBack;
        const char* startBack;
    } cases[] = {{-1, -1, "", "CardTemplateSimple", "back/0", ""},
                 {1, 2, "", "CardTemplateDetailed", "back/2", ""},
                 {0, 4, "back/9", "CardTemplateSimple", "back/4", "back/9"},
                 {7, 1, "back/9", "CardTemplateSimple", "back/1", "back/9"}};
    for (const auto& c : cases) {
        TestEngine harness;
        PopupSystem::ShopOfflineData::ResetForTests();
        // Preferences and the shop's back have to be set before AddComponent, since the template
        // and first back are already chosen when it returns.
        if (c.front >= 0) engine::PlayerPrefs::SetInt(KorvelMP::KVCardBuilderMP::CARD_FRONT_STYLE_INDEX, c.front);
        if (c.back >= 0) engine::PlayerPrefs::SetInt(KorvelMP::KVCardBuilderMP::CARD_BACK_STYLE_INDEX, c.back);
        PopupSystem::ShopOfflineData::Get().currentCardBackMP = c.shopBack;
        engine::GameObject* canvas = MakeCanvas("Table");
        auto* builder = engine::GameObject::Create("Builder", canvas)->AddComponent<KorvelMP::KVCardBuilderMP>();
        EXPECT_EQ(builder->cardPrefab->name(), c.prefab);
        EXPECT_EQ(builder->cardBackImage, c.awakeBack);
        // The first step swaps the preference's back for the shop's: in the third case "back/4"
        // becomes "back/9".
        harness.Step();
        EXPECT_EQ(builder->cardBackImage, c.startBack);
        // A view made now carries the back in use (the template's own when none is given).
        builder->cardBackImage = c.awakeBack;
        KVCardVisualMP* view = builder->BuildCard(KorvelMP::KVCardMP(12, S::HEART));
        EXPECT_EQ(view->m_BackImages->sprite, c.awakeBack);
        EXPECT_EQ(view->gameObject()->name(), "Card HEART 12");
        // The shop data is shared state that outlives the builder, so it is reset before the next
        // case or test.
        PopupSystem::ShopOfflineData::ResetForTests();
    }
}

}  // namespace
}  // namespace korvel::test
