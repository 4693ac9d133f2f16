/*
 * Builds a centre pile and two card halves from painted rectangles and animates them as a chain of
 * tweens. StartShuffle resets the pose and slides the two holders apart, and the end of the right
 * holder's slide starts DoShuffle. DoShuffle calls itself from the end of each right-hand card
 * move until the riffles are used up, then makes one closing move and runs the continuation. Only
 * right-hand tweens carry callbacks, so the left half may be missing, while a missing right half
 * ends the chain early. The continuation lives inside those callbacks, which is why killing the
 * tweens drops it.
 */
#include "offline/table/ShuffleAnimation.h"

#include "app/ui/AudioManager.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "cardgame/kit/CardTemplate.h"
#include "engine/audio/ClipBook.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "lobby/shop/ShopOfflineData.h"

namespace Korvel {

namespace {

constexpr engine::Vector2 kCard{ZUNDRA_KIT::CardTemplate::kWidth, ZUNDRA_KIT::CardTemplate::kHeight};
constexpr float kCentreScale = 0.45f;

// A card-sized rectangle drawn as a few backs stacked slightly apart, so a half reads as a pile.
engine::Transform* Pile(const std::string& name, engine::Transform* parent, engine::Vector2 size, int layers,
                        std::vector<engine::Handle<engine::Image>>& backs) {
    using namespace UiBuild;
    engine::GameObject* pile = Box(name, parent, size);
    const float step = size.x * 0.05f;
    // Counts down so that the unshifted "Back" is created last. With 3 layers the offsets are 10%,
    // 5% and 0% of the width, applied to both axes.
    for (int i = layers - 1; i >= 0; --i) {
        const float off = step * static_cast<float>(i);
        engine::GameObject* layer =
            Box(i == 0 ? "Back" : "Under" + std::to_string(i), pile->transform(), size, {-off, -off});
        engine::Image* image = Paint(layer, engine::Color::white(), "back/0");
        image->raycastTarget = false;
        // Every layer of every pile lands in this list, 13 images in all (3 + 2 + 3 + 2 + 3), so
        // Start can give them the chosen back in one pass.
        backs.emplace_back(image);
    }
    return pile->transform();
}

}  // namespace

ShuffleAnimation* ShuffleAnimation::Build(engine::Transform* parent) {
    using namespace UiBuild;
    engine::GameObject* root = Box("ShuffleAnimation", parent, kCard);
    auto* shuffle = root->AddComponent<ShuffleAnimation>();
    shuffle->CardDeal = engine::ClipBook::Get("CARD_DEAL");
    engine::Transform* r = root->transform();
    // At 0.45 the centre pile is one card's size.
    shuffle->CenterCard =
        Pile("CenterCard", r, {kCard.x / kCentreScale, kCard.y / kCentreScale}, 3, shuffle->suffleCards);
    engine::Transform* left = Box("LeftCardsHolder", r, kCard)->transform();
    engine::Transform* right = Box("RightCardsHolder", r, kCard)->transform();
    shuffle->LeftCardsHolder = left;
    shuffle->RightCardsHolder = right;
    shuffle->LeftBottomCard = Pile("LeftBottomCard", left, kCard, 2, shuffle->suffleCards);
    shuffle->LeftTopCard = Pile("LeftTopCard", left, kCard, 3, shuffle->suffleCards);
    shuffle->RightBottomCard = Pile("RightBottomCard", right, kCard, 2, shuffle->suffleCards);
    shuffle->RightTopCard = Pile("RightTopCard", right, kCard, 3, shuffle->suffleCards);
    // The centre pile stays invisible until the first riffle lands on it.
    shuffle->CenterCard->SetLocalScale({0, 0, 1});
    root->SetActive(false);
    return shuffle;
}

void ShuffleAnimation::Awake() {
    // The handler writes only the static field and captures no object; the token is kept so that
    // OnDestroy can remove it.
    backChanged_ = PopupSystem::ShopOfflineData::CardBackImageChanged.Add(
        [](const std::string& picture) { cardBackImage = picture; });
}

void ShuffleAnimation::Start() {
    // The shop's choice, when it made one before this animation existed to hear of it.
    if (const std::string& inUse = PopupSystem::ShopOfflineData::Get().CurrentCardBackMP(); !inUse.empty())
        cardBackImage = inUse;
    // The default is the last resort, used when neither the shop nor an earlier change event has
    // set a back.
    if (cardBackImage.empty()) cardBackImage = defaultBg;
    for (auto& image : suffleCards)
        if (image) image->sprite = cardBackImage;
}

void ShuffleAnimation::OnDisable() {
    KillAllTween();
}

void ShuffleAnimation::OnDestroy() {
    KillAllTween();
    // The event is static and outlives this object, so the handler has to be taken off by hand.
    PopupSystem::ShopOfflineData::CardBackImageChanged.Remove(backChanged_);
}

void ShuffleAnimation::KillAllTween() {
    // Cards are tweened as well as their holders. Stopping the holders alone would leave a riffle
    // running, and its end would call DoShuffle again.
    for (const auto* rect : {&CenterCard, &LeftCardsHolder, &RightCardsHolder, &LeftTopCard, &LeftBottomCard,
                             &RightTopCard, &RightBottomCard})
        if (*rect) engine::tween::KillTweensOf(rect->get());
    engine::tween::KillTweensOf(transform());
}

void ShuffleAnimation::StartShuffle(std::function<void()> continuation) {
    // Comes before the reset, or a running tween would pull the rectangles away again and a second
    // chain would count on the same ShuffleCount.
    KillAllTween();
    transform()->SetLocalScale({0.5f, 0.5f, 1});
    // The last run left the cards at the centre, away from their holders, so both go back to local
    // zero.
    for (const auto* rect :
         {&LeftCardsHolder, &RightCardsHolder, &LeftTopCard, &LeftBottomCard, &RightTopCard, &RightBottomCard})
        if (*rect) (*rect)->SetLocalPosition({0, 0, 0});
    if (CenterCard) CenterCard->SetLocalScale({0, 0, 1});
    if (LeftCardsHolder) engine::tween::MoveLocal(LeftCardsHolder.get(), {-200, -80, 0}, kSpreadSeconds);
    // Nothing else would start DoShuffle, so the continuation runs here, before StartShuffle
    // returns.
    if (!RightCardsHolder) {
        engine::Debug::LogError("shuffle animation without its right half: the deal goes on unshuffled");
        if (continuation) continuation();
        return;
    }
    engine::tween::MoveLocal(RightCardsHolder.get(), {200, -80, 0}, kSpreadSeconds)
        .OnComplete([this, continuation = std::move(continuation)] {
            ShuffleCount = 0;
            DoShuffle(continuation);
        });
}

// With the default five riffles this runs six times: counts 0 to 4 move the bottom cards, count 5
// the top ones. The whole shuffle then takes 0.3 + 5 * 0.1 + 0.2 = 1.0 s.
void ShuffleAnimation::DoShuffle(std::function<void()> continuation) {
    if (auto* audio = AudioManager::instance.get()) audio->PlayAudioClip(CardDeal, kVolume);
    // Taken in world space because the cards hang under holders that have moved 200 units aside; a
    // local target would be relative to those.
    const engine::Vector3 centre = CenterCard ? CenterCard->position() : transform()->position();
    const bool riffle = ShuffleCount < MaxShuffleCount;
    engine::Handle<engine::Transform> left = riffle ? LeftBottomCard : LeftTopCard;
    engine::Handle<engine::Transform> right = riffle ? RightBottomCard : RightTopCard;
    if (!right) {
        engine::Debug::LogError("shuffle animation without its right cards: the deal goes on");
        if (continuation) continuation();
        return;
    }
    if (!riffle) {
        // Both sides take the same time, so the right card's callback can stand for the pair.
        if (left) engine::tween::MoveWorld(left.get(), centre, kFinalSeconds);
        engine::tween::MoveWorld(right.get(), centre, kFinalSeconds)
            .OnComplete([continuation = std::move(continuation)] {
                if (continuation) continuation();
            });
        return;
    }
    ++ShuffleCount;
    // Each riffle starts from the holder again; without this the cards would already lie at the
    // centre after the first one.
    if (left) left->SetLocalPosition({0, 0, 0});
    right->SetLocalPosition({0, 0, 0});
    if (left) engine::tween::MoveWorld(left.get(), centre, kStepSeconds);
    engine::tween::MoveWorld(right.get(), centre, kStepSeconds)
        .OnComplete([this, continuation = std::move(continuation)] {
            if (CenterCard) CenterCard->SetLocalScale({kCentreScale, kCentreScale, 1});
            DoShuffle(continuation);
        });
}

}  // namespace Korvel
