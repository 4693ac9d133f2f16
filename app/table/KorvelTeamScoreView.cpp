/*
 * Shows a team's match points by moving a cover card over a red or a black point card. Both public
 * setters end in ShowPoints, which picks the point card by sign, optionally plays a sound and a
 * pulse, and tweens the cover to the row CoverPlacement finds. The rows come from one table for
 * the top and bottom seating and a mirrored copy for the sides, chosen by isTopDown. SetState is
 * separate and drives the text pill below the cards.
 */
#include "app/table/KorvelTeamScoreView.h"

#include <algorithm>
#include <cstdlib>

#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/tween/Tweens.h"
#include "lobby/shop/ShopOfflineData.h"
#include "lobby/shop/ShopSpriteRef.h"

namespace Korvel {

namespace {

// The row index is the capped score, so there has to be a row for each value from 0 to 6. Row 0
// puts the cover exactly over the point card.
constexpr KorvelTeamScoreView::ScoreTable kTopDown{{
    {0, 0, 0},
    {-15, -8, 45},
    {0, -21, 90},
    {-35, 0, 0},
    {0, -50, 90},
    {-32, -65, 0},
    {-70, 0, 0},
}};

// Flips x and the rotation but keeps y, so {-15, -8, 45} becomes {15, -8, -45}.
KorvelTeamScoreView::ScoreTable Mirrored(const KorvelTeamScoreView::ScoreTable& table) {
    KorvelTeamScoreView::ScoreTable out = table;
    for (auto& row : out) {
        row[0] = -row[0];
        row[2] = -row[2];
    }
    return out;
}

}  // namespace

KorvelTeamScoreView::KorvelTeamScoreView() : TopDownTeamScorer(kTopDown), LeftRightScorer(Mirrored(kTopDown)) {}

KorvelTeamScoreView* KorvelTeamScoreView::Build(engine::Transform* parent, bool isTopDown, const std::string& name) {
    using namespace UiBuild;
    engine::GameObject* root = Box(name, parent, {150, 190});
    auto* view = root->AddComponent<KorvelTeamScoreView>();
    view->isTopDown = isTopDown;
    engine::GameObject* holder = Stretch("Holder", root->transform());
    view->TeamScoreHolder = holder->transform();

    engine::GameObject* red = Box("RedPoint", holder->transform(), {110, 154});
    Paint(red, engine::Color::white(), "card/simple/H/6");
    view->TeamRedPoint = red;
    engine::GameObject* black = Box("BlackPoint", holder->transform(), {110, 154});
    Paint(black, engine::Color::white(), "card/simple/S/6");
    view->TeamBlackPoint = black;

    engine::GameObject* cover = Box("Cover", holder->transform(), {110, 154});
    view->cardBG = Paint(cover, engine::Color::white(), "back/0");
    view->TeamScoreCover = cover->transform();

    // The pill hangs on the root, not on the holder, so the score pulse does not scale it.
    engine::GameObject* stateHolder = Box("StateHolder", root->transform(), {170, 44}, {0, -112});
    Paint(stateHolder, kShade, "ui/pill");
    view->State = Label(Stretch("State", stateHolder->transform()), "", 26, engine::Color::white());
    stateHolder->SetActive(false);
    return view;
}

// Replaces the back set in Build with the player's chosen one. If the catalogue is missing or has
// no such back, the first one stays.
void KorvelTeamScoreView::Start() {
    if (!cardBG) return;
    auto* catalogue = ShopItem::ShopSpriteRef::Get();
    if (!catalogue) return;
    if (const auto* back = catalogue->GetCardBackgroundByIndex(PopupSystem::ShopOfflineData::Get().currentCardBack))
        cardBG->sprite = *back;
}

// The sign is dropped, so 3 and -3 both use row 3, and 9 is capped to row 6.
int KorvelTeamScoreView::RowOf(int points) {
    return std::min(std::abs(points), 6);
}

const KorvelTeamScoreView::ScoreRow& KorvelTeamScoreView::CoverPlacement(int points) const {
    const auto& table = isTopDown ? TopDownTeamScorer : LeftRightScorer;
    return table[static_cast<std::size_t>(RowOf(points))];
}

void KorvelTeamScoreView::SetTeamPointInUI(int points, bool isGain, bool playSound, bool playAnim) {
    ShowPoints(points, isGain, playSound, playAnim);
}

// The unnamed argument is the caller's sound flag. It is ignored and false is passed on, so this
// path stays silent.
void KorvelTeamScoreView::SetTeamPointInUIMP(int points, bool isGain, bool, bool playAnim) {
    ShowPoints(points, isGain, false, playAnim);
}

void KorvelTeamScoreView::ShowPoints(int points, bool isGain, bool playSound, bool playAnim) {
    const ScoreRow& row = CoverPlacement(points);
    engine::Debug::Log("OnMatchEnd " + std::to_string(points));
    // Zero counts as black, so exactly one of the two cards is shown.
    if (TeamRedPoint) TeamRedPoint->SetActive(points > 0);
    if (TeamBlackPoint) TeamBlackPoint->SetActive(points <= 0);

    if (playSound) {
        auto* clips = CommonCardGameAudioClipDB::instance.get();
        auto* player = AudioManager::instance.get();
        if (clips && player) player->PlayAudioClip(isGain ? clips->MATCH_WIN : clips->LOSE_MATCH);
    }

    if (TeamScoreHolder) {
        // A pulse still running would go on changing the scale, so it is stopped before either
        // branch sets its own.
        pulse_.Kill();
        if (playAnim) {
            // Grows to double size in 0.25 seconds, holds for 1 and shrinks back in 0.25, so the
            // pulse takes 1.5 seconds.
            pulse_ = engine::Sequence::Create()
                         .Append(engine::tween::Scale(TeamScoreHolder.get(), engine::Vector3{2, 2, 1}, 0.25f))
                         .AppendInterval(1)
                         .Append(engine::tween::Scale(TeamScoreHolder.get(), engine::Vector3{1, 1, 1}, 0.25f))
                         .SetTarget(TeamScoreHolder.get());
        } else {
            // The stopped pulse may have left the holder enlarged, so the normal size is set
            // directly.
            TeamScoreHolder->SetLocalScale({1, 1, 1});
        }
    }

    // The cover moves and turns over the same time, whether or not the pulse was asked for.
    if (TeamScoreCover) {
        engine::tween::MoveLocal(TeamScoreCover.get(), {static_cast<float>(row[0]), static_cast<float>(row[1]), 0},
                                 kMoveDuration)
            .SetTakeOver();
        engine::tween::Rotate(TeamScoreCover.get(), static_cast<float>(row[2]), kMoveDuration).SetTakeOver();
    }
}

void KorvelTeamScoreView::SetState(const std::string& text, bool visible) {
    if (!State) return;
    State->SetText(text);
    // The pill is found as the label's parent, so the label has to stay its direct child. The text
    // is set even when the pill is being hidden.
    if (auto* parent = State->transform()->parent()) parent->gameObject()->SetActive(visible);
}

}  // namespace Korvel
