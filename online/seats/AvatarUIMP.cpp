/*
 * Switches a seat between an animated character and a picture, puts a frame on it and plays its
 * reaction after a trick. Loading an avatar sets isOldAvaterActive, and LoadFrame reads that flag
 * to pick the frame layers, so the avatar has to be loaded before its frame. Views enter Instances
 * in Awake; seat 0 then dresses itself from the stored choice in Start, while seats 1 to 3 are
 * dressed through SetAvatarAndFrame. An event of KVPlayerMP drives RoundComplete on each enabled
 * view.
 */
#include "online/seats/AvatarUIMP.h"

#include "app/table/AnimAvatarBehavior.h"
#include "app/table/AnimAvaterScript.h"
#include "app/table/AnimAvaters.h"
#include "engine/core/Bind.h"
#include "engine/storage/Log.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/ShopSpriteRef.h"
#include "online/seats/KVPlayerMP.h"

namespace KorvelMP {

namespace {

const ShopItem::Picture* FramePicture(int frameId) {
    const auto* catalogue = ShopItem::ShopSpriteRef::Get();
    return catalogue ? catalogue->GetFrameByIndex(frameId) : nullptr;
}

void SetShown(const engine::Handle<engine::Image>& image, bool on) {
    if (image) image->gameObject()->SetActive(on);
}

bool IsSeat(int index) {
    return index >= 0 && index < static_cast<int>(AvatarUIMP::Instances.size());
}

}  // namespace

void AvatarUIMP::Awake() {
    if (IsSeat(MyIndex)) Instances[static_cast<std::size_t>(MyIndex)] = this;
}

void AvatarUIMP::Start() {
    random.seed(std::random_device{}());
    if (MyIndex != 0) return;
    const auto& looks = AnimAvater::AvaterOfflineData::Instance();
    // An empty choice becomes -1. The avatar is then left as the scene has it, but the frame is
    // still loaded, so that usingFrameIndex records that there is none.
    const int avatarId = looks.AvatarUsing.empty() ? -1 : looks.AvatarUsing.front();
    if (avatarId != -1) LoadAvatar(avatarId);
    LoadFrame(looks.FrameUsing.empty() ? -1 : looks.FrameUsing.front());
}

void AvatarUIMP::OnEnable() {
    react_ = KVPlayerMP::ShowAnimAvatarReact.Add(engine::Bind(this, &AvatarUIMP::RoundComplete));
}

void AvatarUIMP::OnDisable() {
    KVPlayerMP::ShowAnimAvatarReact.Remove(react_);
    react_ = {};
}

void AvatarUIMP::OnDestroy() {
    // The slot is cleared only while it still holds this view, so a newer view registered for the
    // same seat is not wiped out by the old one's end.
    if (IsSeat(MyIndex) && Instances[static_cast<std::size_t>(MyIndex)].get() == this)
        Instances[static_cast<std::size_t>(MyIndex)].Reset();
}

void AvatarUIMP::LoadAvatar(int avatarIndex) {
    // Id 499 is still an animated character; 500 is picture 0 and 507 is picture 7.
    if (avatarIndex < kPictureAvatarBase) {
        ShowAnimAvater(avatarIndex);
        return;
    }
    const auto* catalogue = ShopItem::ShopSpriteRef::Get();
    const ShopItem::Picture* picture =
        catalogue ? catalogue->GetSpriteAvatarByIndex(avatarIndex - kPictureAvatarBase) : nullptr;
    // Without a picture the sprite is set to an empty name and the seat still changes to its
    // picture look.
    SetSpriteAvatar(picture ? *picture : std::string{});
    ShowOldAvater();
}

void AvatarUIMP::ShowAnimAvater(int name) {
    // Only the game's characters have a template; another id would index past the catalogue.
    if (!AnimAvater::IsAnimAvater(name)) {
        engine::Debug::LogWarning("No animated avatar " + std::to_string(name) + ": the seat keeps its look");
        return;
    }
    isOldAvaterActive = false;
    if (oldAvater && oldAvater->activeSelf()) oldAvater->SetActive(false);
    if (!newAvater) return;
    newAvater->gameObject()->SetActive(true);
    newAvater->SetAvater(static_cast<AnimAvater::AnimAvaters>(name));
}

void AvatarUIMP::ShowOldAvater() {
    isOldAvaterActive = true;
    if (oldAvater) oldAvater->SetActive(true);
    if (newAvater) newAvater->gameObject()->SetActive(false);
}

void AvatarUIMP::LoadFrame(int index) {
    // Stored before the picture is looked up, because SetFrameToTopBidder passes the id on whether
    // or not it has a picture.
    usingFrameIndex = index;
    const ShopItem::Picture* picture = FramePicture(index);
    if (!picture) {
        SetShown(oldProfileFrame, false);
        SetShown(newProfileFrameTop, false);
        SetShown(newProfileFrameBottom, false);
        return;
    }
    // The picture look uses one frame layer and the animated look two; the layers of the other
    // look are hidden first so that both never show together.
    if (isOldAvaterActive) {
        SetShown(newProfileFrameTop, false);
        SetShown(newProfileFrameBottom, false);
        if (!oldProfileFrame) return;
        oldProfileFrame->sprite = *picture;
        SetShown(oldProfileFrame, true);
        return;
    }
    SetShown(oldProfileFrame, false);
    if (!newProfileFrameTop || !newProfileFrameBottom) return;
    for (auto* layer : {newProfileFrameTop.get(), newProfileFrameBottom.get()}) {
        layer->sprite = *picture;
        layer->gameObject()->SetActive(true);
    }
}

void AvatarUIMP::SetAvatarAndFrame(int avatarIndex, int frameIndex) {
    // Turns away the device's seat and also the unregistered view with -1.
    if (MyIndex <= 0) return;
    LoadAvatar(avatarIndex);
    LoadFrame(frameIndex);
}

void AvatarUIMP::SetAvatarName(const std::string& s) {
    // Only seat 0 is refused, so a view with MyIndex -1 can still be given a name, unlike in
    // SetAvatarAndFrame.
    if (MyIndex == 0 || !AvatarName) return;
    AvatarName->SetText(s);
}

std::string AvatarUIMP::GetAvatarName() const {
    return AvatarName ? AvatarName->text() : std::string{};
}

void AvatarUIMP::SetSpriteAvatar(const std::string& picture) {
    if (AvatarImage) AvatarImage->sprite = picture;
}

void AvatarUIMP::ShowFrame(int index) {
    const auto& frames = AnimAvater::AvaterOfflineData::Instance().FrameUsing;
    // The argument is a position in FrameUsing, not a frame id; a position out of range or a
    // negative entry changes nothing.
    if (index >= 0 && index < static_cast<int>(frames.size()) && frames[static_cast<std::size_t>(index)] >= 0)
        LoadFrame(frames[static_cast<std::size_t>(index)]);
}

void AvatarUIMP::SetAvatarToTopBidder(AvatarUIMP* bidder) const {
    if (!bidder) return;
    // Copies the look as it is shown now, so no avatar id is needed. Call this before
    // SetFrameToTopBidder, as the bidder's own flag decides which layers its frame goes on.
    if (isOldAvaterActive) {
        bidder->SetSpriteAvatar(AvatarImage ? AvatarImage->sprite : std::string{});
        bidder->ShowOldAvater();
    } else if (newAvater) {
        bidder->ShowAnimAvater(static_cast<int>(newAvater->myType));
    }
}

void AvatarUIMP::SetFrameToTopBidder(AvatarUIMP* bidder) const {
    if (!bidder) return;
    if (MyIndex != 0) {
        bidder->LoadFrame(usingFrameIndex);
        return;
    }
    const auto& frames = AnimAvater::AvaterOfflineData::Instance().FrameUsing;
    bidder->LoadFrame(frames.empty() ? -1 : frames.front());
}

void AvatarUIMP::RoundComplete(int winIndex) {
    using Korvel::AnimAvatarBehavior;
    // The reaction result is shared by the views, so one seat creates it and one other schedules
    // the restart; without these tests both would happen once per view.
    if (MyIndex == 0) AnimAvatarBehavior::Get().CreateResult(winIndex, random);
    if (MyIndex == 1)
        Invoke("RestartAnimAvatarBehaviour", kReactionRestartSeconds,
               engine::Bind(this, &AvatarUIMP::RestartAnimAvatarBehaviour));
    if (isOldAvaterActive || !newAvater) return;
    if (AnimAvatarBehavior::Result().avatarIndex == MyIndex) AnimAvatarBehavior::PlayReaction(*newAvater);
}

void AvatarUIMP::RestartAnimAvatarBehaviour() {
    Korvel::AnimAvatarBehavior::Get().AnimDone();
}

}  // namespace KorvelMP
