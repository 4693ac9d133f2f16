/*
 * Drives the ring round a seat: it switches the bid bubble, star and spinner, forwards the
 * countdown to the AvatarLoader and animates the seat's position and size. Moves and pulses live
 * in two separate sequences, so a new one replaces only the running one of its own kind, and Move
 * starts a pulse once its slide is over. Disabling the view drops the room subscription and kills
 * both sequences. Names are cut at the first white space after decoding UTF-8, so characters of
 * several bytes stay whole.
 */
#include "online/seats/KVAvatarLoaderMP.h"

#include <cstdint>
#include <utility>

#include "app/table/AvatarLoader.h"
#include "engine/core/Bind.h"
#include "engine/tween/Tweens.h"
#include "gameserver/room/KorvelGameRoom.h"

namespace KorvelMP {

namespace {

// The code point at `at` and its length in bytes; a byte that starts no valid sequence counts as one character.
std::pair<std::uint32_t, std::size_t> CodePoint(const std::string& s, std::size_t at) {
    const auto b = static_cast<unsigned char>(s[at]);
    // The high bits of the first byte give the length: 0xC3 shifted right by 5 is 6, so two bytes.
    // A stray continuation byte such as 0x80 matches no pattern and counts as one.
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the string is taken as a single byte, so the loop below
    // never reads past the end.
    if (at + len > s.size()) len = 1;
    if (len == 1) return {b, 1};
    // The mask drops the length bits. For the bytes C2 A0 it keeps 0x02, and adding the low six
    // bits of A0 gives 0xA0, the no-break space.
    std::uint32_t cp = b & (0xFF >> (len + 1));
    for (std::size_t i = 1; i < len; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
    return {cp, len};
}

// Covers the ASCII blanks and the wider Unicode spaces, no-break ones included, so a name joined
// by a no-break space is split as well.
bool IsWhiteSpace(std::uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

}  // namespace

std::string KVAvatarLoaderMP::FirstWord(const std::string& name) {
    std::size_t at = 0;
    std::size_t begin = std::string::npos;
    while (at < name.size()) {
        auto [cp, len] = CodePoint(name, at);
        if (IsWhiteSpace(cp)) {
            // Blanks before the first word are passed over, since begin is not set yet. For " Ana
            // Maria" begin is 1 and the blank is found at 4, which gives "Ana".
            if (begin != std::string::npos) return name.substr(begin, at - begin);
        } else if (begin == std::string::npos) {
            begin = at;
        }
        at += len;
    }
    return begin == std::string::npos ? std::string() : name.substr(begin);
}

void KVAvatarLoaderMP::OnEnable() {
    bidHolderState_ =
        KorvelGameRoom::OnSTurnPlayerBidHolderState.Add(engine::Bind(this, &KVAvatarLoaderMP::SetBidHolderState));
}

void KVAvatarLoaderMP::OnDisable() {
    KorvelGameRoom::OnSTurnPlayerBidHolderState.Remove(bidHolderState_);
    bidHolderState_ = {};
    KillMoves();
}

void KVAvatarLoaderMP::KillMoves() {
    moveTween_.Kill();
    scaleTween_.Kill();
}

void KVAvatarLoaderMP::SetBidHolderState(bool state) {
    if (playerBidHolder) playerBidHolder->SetActive(state);
}

void KVAvatarLoaderMP::SetBid(int bid) {
    if (!playerBidHolderTxt) return;
    if (!playerBidHolderTxt->gameObject()->activeSelf()) playerBidHolderTxt->gameObject()->SetActive(true);
    playerBidHolderTxt->SetText(bid <= 15 ? kPassText : std::to_string(bid));
}

void KVAvatarLoaderMP::SetHighestBidValue(int bid) {
    if (!star) return;
    // The star appears even when it has no child to carry the number; the count is tested because
    // GetChild(0) needs one.
    star->SetActive(true);
    if (star->transform()->childCount() == 0) return;
    if (auto* text = star->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>())
        text->SetText(std::to_string(bid));
}

void KVAvatarLoaderMP::DisableStarObj() {
    if (star && star->activeSelf()) star->SetActive(false);
}

void KVAvatarLoaderMP::SetAvatarName(const std::string& name) {
    if (AvatarName) AvatarName->SetText(FirstWord(name));
}

void KVAvatarLoaderMP::StartSearchingAnim(bool state) {
    if (loading) loading->SetActive(state);
}

void KVAvatarLoaderMP::StartAvatarLoading(float time, std::function<void()> action) {
    if (avatarLoader) avatarLoader->StartLoading(time, std::move(action));
}

void KVAvatarLoaderMP::StopAvatarLoading() {
    if (avatarLoader) avatarLoader->StopLoad();
}

void KVAvatarLoaderMP::Move() {
    engine::Transform* t = transform();
    moveTween_.Kill();
    // Seats 1 and 3 slide along x and seats 0 and 2 along y, each to 0; the other coordinate
    // stays.
    engine::Tween slide = avatarIndex % 2 == 1 ? engine::tween::MoveLocalX(t, 0, kMoveSeconds)
                                               : engine::tween::MoveLocalY(t, 0, kMoveSeconds);
    slide.SetEase(engine::Ease::OutBounce);
    const bool isClient = avatarIndex == 0;
    const int seat = avatarIndex;
    // The order is slide, pulse, then join particles. The seat number is copied, so a later change
    // of avatarIndex does not redirect the particles.
    moveTween_ = engine::Sequence::Create(this).Append(slide).AppendCallback(
        engine::Bind(this, &KVAvatarLoaderMP::DoScaleUpDown, std::function<void()>([this, seat] {
                         if (playJoinParticle) playJoinParticle(seat);
                     }),
                     isClient));
}

void KVAvatarLoaderMP::DoScaleUpDown(std::function<void()> action, bool isClient) {
    engine::Transform* t = transform();
    scaleTween_.Kill();
    // Swells to 1.3 and settles at 1.0 for the device's seat or 1.2 for the others; the action
    // runs after both steps.
    scaleTween_ = engine::Sequence::Create(this)
                      .Append(engine::tween::Scale(t, 1.3f, kPulseSeconds))
                      .Append(engine::tween::Scale(t, isClient ? 1.0f : 1.2f, kPulseSeconds));
    if (action) scaleTween_.AppendCallback(std::move(action));
}

void KVAvatarLoaderMP::MoveIn() {
    engine::Transform* t = transform();
    engine::Tween move;
    switch (avatarIndex) {
        case 0:
            move = engine::tween::MoveLocalY(t, 290, kMoveSeconds);
            break;
        case 1:
            move = engine::tween::MoveLocal(t, {-295, 261, 0}, kMoveSeconds);
            break;
        case 2:
            move = engine::tween::MoveLocal(t, {246, -412, 0}, kMoveSeconds);
            break;
        case 3:
            move = engine::tween::MoveLocalX(t, 51, kMoveSeconds);
            break;
        default:
            // An index outside 0 to 3 leaves before the kill, so a move already running goes on.
            return;
    }
    moveTween_.Kill();
    move.SetEase(engine::Ease::InOutBounce);
    moveTween_ = engine::Sequence::Create(this).Append(move);
}

void KVAvatarLoaderMP::MoveOut() {
    engine::Transform* t = transform();
    engine::Tween move;
    // Only seats 1 and 2 move here. Seat 2's name line jumps to its new place at once instead of
    // travelling with the tween.
    if (avatarIndex == 2) {
        move = engine::tween::MoveLocal(t, {0, -175, 0}, kMoveSeconds);
        if (AvatarName) AvatarName->transform()->SetAnchoredPosition({0, 100});
    } else if (avatarIndex == 1) {
        move = engine::tween::MoveLocal(t, {-51, 0, 0}, kMoveSeconds);
    } else {
        return;
    }
    moveTween_.Kill();
    move.SetEase(engine::Ease::OutBounce);
    moveTween_ = engine::Sequence::Create(this).Append(move);
}

void KVAvatarLoaderMP::ChangeScale(int) {
    engine::Transform* t = transform();
    // Uses the same sequence as DoScaleUpDown, so it replaces a pulse that is still running.
    scaleTween_.Kill();
    scaleTween_ = engine::Sequence::Create(this)
                      .Append(engine::tween::Scale(t, 2.2f, 0.3f))
                      .Append(engine::tween::Scale(t, 1.2f, 0.2f));
}

}  // namespace KorvelMP
