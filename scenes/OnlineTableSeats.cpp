// The online table's four seats. Each anchor holds the seat's ring (the part that moves in the versus intro)
// with the avatar, its countdown ring, the first word of the name, the bid bubble and the highest-bid star; the
// seat itself holds its emotes, join burst and hand.

#include <string>

#include "app/table/AnimAvatarRef.h"
#include "app/table/AnimAvaterScript.h"
#include "app/table/AvatarAudio.h"
#include "app/table/AvatarLoader.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/ShopSpriteRef.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVRoundMP.h"
#include "online/match/KVGameMP.h"
#include "online/seats/AvatarUIMP.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "online/seats/KVPlayerMP.h"
#include "scenes/OnlineTableHud.h"
#include "scenes/OnlineTableParts.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace Korvel::UiBuild;

constexpr float kDiameter = 170;
constexpr int kFrames = 22;
constexpr int kPictureAvatars = 24;
constexpr Color kDisc{0.10f, 0.08f, 0.16f, 1};
constexpr Color kPlate{0.05f, 0.04f, 0.10f, 0.82f};
constexpr Color kBubble{0.98f, 0.97f, 0.93f, 1};

// The rings rest at their anchors; the versus intro's moves (KVAvatarLoaderMP::MoveIn) take them from there to a
// cluster round the banner, two seats each side.
struct SeatPlace {
    Vector2 anchor;  ///< the avatar's rest position
    Vector2 hand;    ///< centre of the seat's hand
    float rotation;  ///< of the hand
    bool fan;
    Vector2 played;  ///< where its played card rests, from the table's centre
    Vector2 emote;   ///< the emote bubble, from the avatar
    Vector2 star;    ///< the highest-bid star, from the avatar
};
constexpr SeatPlace kPlaces[4] = {
    {{-300, -500}, {0, -760}, 0, true, {0, -150}, {0, 190}, {110, 90}},
    {{390, 250}, {560, 110}, 90, false, {170, 0}, {-190, 130}, {-110, 90}},
    {{0, 470}, {0, 900}, 180, false, {0, 150}, {0, -200}, {110, -90}},
    {{-390, 250}, {-560, 110}, -90, false, {-170, 0}, {190, 130}, {110, 90}},
};

engine::Image* Picture(GameObject* go, Color color, const std::string& sprite) {
    engine::Image* image = Paint(go, color, sprite);
    image->raycastTarget = false;
    return image;
}

engine::Image* FrameLayer(const std::string& name, GameObject* parent, float size, Color tint) {
    engine::Image* image = Picture(Box(name, parent, {size, size}), tint, "frame/0");
    image->gameObject()->SetActive(false);
    return image;
}

// The shop's picture catalogue when no scene before the table made it.
void EnsurePictures(GameObject* area) {
    if (ShopItem::ShopSpriteRef::Get()) return;
    auto* pictures = GameObject::Create("ShopSpriteRef", area)->AddComponent<ShopItem::ShopSpriteRef>();
    for (int i = 0; i < kFrames; ++i) pictures->allFrames.push_back("frame/" + std::to_string(i));
    for (int i = 0; i < kPictureAvatars; ++i)
        pictures->allSpriteAvatars.push_back("avatar/" +
                                             std::to_string(AnimAvater::AvaterOfflineData::OldAvatarRange + i));
    ShopItem::ShopSpriteRef::instance = pictures;
}

// The avatar inside the ring: picture group and animated character, each with its frame, and the countdown ring.
KorvelMP::AvatarUIMP* MakeAvatar(GameObject* ring, int seat, AnimAvater::AnimAvatarRef* characters) {
    const float d = kDiameter;
    GameObject* scaler = Box("Avatar", ring, {d, d});
    Picture(Box("Disc", scaler, {d * 1.04f, d * 1.04f}), kDisc, "ui/circle");
    auto* view = scaler->AddComponent<KorvelMP::AvatarUIMP>();
    view->MyIndex = seat;
    GameObject* pictures = Stretch("OldAvater", scaler);
    view->oldAvater = pictures;
    view->AvatarImage = Picture(Box("AvatarImage", pictures, {d * 0.96f, d * 0.96f}), kWhite, "avatar/500");
    Picture(Box("Border", pictures, {d, d}), Color{1, 1, 1, 0.85f}, "ui/ring");
    view->oldProfileFrame = FrameLayer("OldProfileFrame", pictures, d * 1.24f, kWhite);
    view->isOldAvaterActive = true;
    view->newAvater =
        AnimAvater::AnimAvaterScript::Build(scaler->transform(), "NewAvater", {d * 0.96f, d * 0.96f}, characters);
    GameObject* holder = view->newAvater->gameObject();
    view->newProfileFrameBottom = FrameLayer("NewProfileFrameBottom", holder, d * 1.34f, Color{1, 1, 1, 0.45f});
    view->newProfileFrameBottom->transform()->SetAsFirstSibling();
    view->newProfileFrameTop = FrameLayer("NewProfileFrameTop", holder, d * 1.28f, kWhite);
    holder->SetActive(false);
    return view;
}

KorvelMP::KVAvatarLoaderMP* MakeRing(GameObject* anchor, int seat, const SeatPlace& place, OnlineTableParts& parts,
                                     KorvelMP::AvatarUIMP** view) {
    const float d = kDiameter;
    GameObject* ringObject = Box("Ring", anchor, {d * 1.6f, d * 1.8f});
    auto* ring = ringObject->AddComponent<KorvelMP::KVAvatarLoaderMP>();
    ring->avatarIndex = seat;
    *view = MakeAvatar(ringObject, seat, parts.characters);
    ring->avatarLoader = Korvel::AvatarLoader::Build((*view)->gameObject(), d);

    GameObject* plate = Box("AvatarName", ringObject, {d * 1.5f, d * 0.32f}, {0, -d * 0.5f - d * 0.2f});
    Picture(plate, kPlate, "ui/pill");
    ring->AvatarName = Label(plate, seat == 0 ? "You" : KorvelMP::KVAvatarLoaderMP::kSearchingName, d * 0.19f, kWhite,
                             engine::FontStyle::Bold);

    // The spinner while the seat waits for a player: a dim disc over the avatar with its text.
    GameObject* loading = Box("Loading", ringObject, {d, d});
    Picture(loading, kShade, "ui/circle");
    Label(Stretch("Text", loading), "...", d * 0.3f, kGold, engine::FontStyle::Bold);
    loading->SetActive(seat != 0);
    ring->loading = loading;

    GameObject* star = Box("Star", ringObject, {78, 78}, place.star);
    Picture(star, kGold, "ui/circle");
    Label(Stretch("Bid", star), "", 34, kInk, engine::FontStyle::Bold);
    star->SetActive(false);
    ring->star = star;

    GameObject* bid = Box("BidHolder", ringObject, {130, 64}, {place.star.x, -place.star.y});
    Picture(bid, kShade, "ui/pill");
    ring->playerBidHolderTxt = Label(Stretch("Text", bid), "___", 36, kGold, engine::FontStyle::Bold);
    bid->SetActive(false);
    ring->playerBidHolder = bid;
    return ring;
}

KorvelMP::KVCardPoolMP* MakeHand(GameObject* table, GameObject* played, int seat, const SeatPlace& place) {
    GameObject* root = Box("Hand" + std::to_string(seat), table, {1080, 400}, place.hand);
    root->transform()->SetLocalRotation(place.rotation);
    auto* pool = root->AddComponent<KorvelMP::KVCardPoolMP>();
    pool->poolStyle = place.fan ? ZUNDRA_KIT::PoolStyle::ROUNDED : ZUNDRA_KIT::PoolStyle::STRAIGHT;
    pool->m_CardCapacity = 8;
    pool->CardSpacing = place.fan ? 125 : 45;
    pool->CardScaling = place.fan ? engine::Vector3{1.15f, 1.15f, 1} : engine::Vector3{0.55f, 0.55f, 1};
    pool->CardPlayedScaling = {0.8f, 0.8f, 1};
    pool->CardAnimateScaling = {0.9f, 0.9f, 1};
    pool->pivot = Box("Pivot", root, {20, 20}, {0, -50})->transform();
    pool->dealingPivot = Box("DealPoint", root, {20, 20}, {0, 150})->transform();
    pool->tailPosition = Box("Tail", root, {20, 20}, {100, 0})->transform();
    pool->pRect = root->transform();
    pool->beforePlayParent = Box("Cards", root, {1080, 400})->transform();
    pool->afterPlayParent = played->transform();
    pool->target = Box("Target" + std::to_string(seat), played, {20, 20}, place.played)->transform();
    return pool;
}

// One bubble per emote number, each hidden until shown.
void MakeEmotes(KorvelMP::KVPlayerMP* seat, GameObject* anchor, const SeatPlace& place) {
    GameObject* container = Box("Emotes", anchor, {170, 170}, place.emote);
    for (const OnlineEmote& look : kOnlineEmotes) {
        GameObject* emote = Box(std::string("Emote_") + look.name, container, {170, 170});
        GameObject* bubble = Stretch("Bubble", emote);
        Picture(bubble, kBubble, "icon/chat");
        if (place.emote.x < 0) bubble->transform()->SetLocalScale({-1, 1, 1});
        Picture(Box("Face", emote, {102, 102}, {0, 20}), kWhite, std::string(kOnlineEmoteCharacter) + look.face);
        emote->SetActive(false);
        seat->emoteList.push_back(emote);
    }
    container->SetActive(false);
    seat->emote = container;
}

}  // namespace

void BuildOnlineTableSeats(OnlineTableParts& parts) {
    GameObject* area = Stretch("SeatArea", parts.table);
    EnsurePictures(area);
    parts.characters = AnimAvater::AnimAvatarRef::Build(area->transform());
    AnimAvater::AvatarAudio::Build(area->transform());

    // Built asleep, so that every view knows its seat when it wakes.
    GameObject* seats = Stretch("Seats", parts.table);
    seats->SetActive(false);
    for (int i = 0; i < 4; ++i) {
        const SeatPlace& place = kPlaces[i];
        auto* pool = MakeHand(parts.table, parts.played, i, place);
        GameObject* anchor = Box("Seat" + std::to_string(i), seats, {300, 300}, place.anchor);
        parts.seatAnchors[static_cast<std::size_t>(i)] = anchor;
        KorvelMP::AvatarUIMP* view = nullptr;
        KorvelMP::KVAvatarLoaderMP* ring = MakeRing(anchor, i, place, parts, &view);

        auto* seat = GameObject::Create("Player" + std::to_string(i), anchor)->AddComponent<KorvelMP::KVPlayerMP>();
        seat->indexInPlayerPool = i;
        seat->game = parts.game;
        seat->round = parts.round;
        seat->AvatarLoaderMp = ring;
        seat->avatar = view;
        seat->cardPool = pool;
        seat->cardHolder = pool->beforePlayParent->gameObject();
        MakeEmotes(seat, anchor, place);
        // Under the name while another player's timer runs.
        GameObject* thinking =
            Box("Thinking", ring->gameObject(), {kDiameter * 1.5f, 44}, {0, -kDiameter * 0.5f - kDiameter * 0.5f});
        seat->thinkingTxt = Label(thinking, "Thinking...", 30, kGold, engine::FontStyle::Bold);
        thinking->SetActive(false);
        // The burst follows the ring, behind the avatar.
        GameObject* burst = Box("JoinBurst", ring->gameObject(), {kDiameter * 1.45f, kDiameter * 1.45f});
        burst->transform()->SetAsFirstSibling();
        Picture(burst, Color{1, 0.85f, 0.35f, 0.5f}, "ui/circle");
        burst->SetActive(false);
        seat->winBlastParticleObj = burst;
        if (i == 0) {
            // Over the device's avatar while its turn runs; taps go through to the cards.
            engine::Text* turn =
                TextAt("TurnIndicator", anchor, {500, 70}, {0, 230}, "YOUR TURN", 46, kGold, engine::FontStyle::Bold);
            turn->raycastTarget = false;
            turn->gameObject()->SetActive(false);
            seat->playerTurnIndicator = turn->gameObject();
        }
        ring->playJoinParticle = [game = engine::Handle<KorvelMP::KVGameMP>(parts.game)](int index) {
            if (!game) return;
            if (KorvelMP::KVPlayerMP* s = game->SeatAt(index)) s->OnJoinParticle();
        };
        parts.game->players.push_back(seat);
        parts.game->avatars.push_back(view);
        if (parts.round) parts.round->players.push_back(seat->TrickSeat());
    }
    seats->SetActive(true);
}

}  // namespace scenes
