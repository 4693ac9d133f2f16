/*
 * Runs one seat's avatar widget: its look, frame, name, score box, turn scaling and trick
 * reactions. Build lays out the objects; Start reads the seat from the parent object's name, loads
 * the seat's look and subscribes to the turn and trick callbacks, which OnDestroy removes again.
 * isOldAvaterActive tells whether a flat picture or an animated character is shown, and it decides
 * which frame layers ChnageFrame uses and whether the seat reacts. The seats share the looks in
 * AvaterOfflineData, the reaction in AnimAvatarBehavior and the widget last scaled up in
 * LastPlayerToTurn.
 */
#include "app/table/AvatarUI.h"

#include "app/shell/SceneLoader.h"
#include "app/table/AnimAvatarBehavior.h"
#include "app/table/AnimAvatarRef.h"
#include "app/table/AnimAvaterScript.h"
#include "app/table/AvatarAudio.h"
#include "app/table/AvatarLoader.h"
#include "app/table/AvaterAnimController.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "app/util/GameRandom.h"
#include "cardgame/kit/GameManager.h"
#include "engine/core/Bind.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "lobby/profile/ProfilePopup.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/PopupManager.h"
#include "lobby/shop/ShopOrbekServer.h"
#include "lobby/shop/ShopSpriteRef.h"
#include "sdk/session/UserManager.h"

namespace Korvel {

namespace {

using AnimAvater::AvaterOfflineData;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kDisc{0.10f, 0.08f, 0.16f, 1};
constexpr Color kPlate{0.05f, 0.04f, 0.10f, 0.82f};

const ShopItem::Picture* AvatarPicture(int pictureIndex) {
    const auto* catalogue = ShopItem::ShopSpriteRef::Get();
    return catalogue ? catalogue->GetSpriteAvatarByIndex(pictureIndex) : nullptr;
}

const ShopItem::Picture* FramePicture(int frameId) {
    const auto* catalogue = ShopItem::ShopSpriteRef::Get();
    return catalogue ? catalogue->GetFrameByIndex(frameId) : nullptr;
}

/// The entry of a seat in a per-seat list, or `fallback` when the seat is outside it.
int SeatEntry(const std::vector<int>& list, int seat, int fallback) {
    return seat >= 0 && seat < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(seat)] : fallback;
}

void SetShown(const engine::Handle<engine::Image>& image, bool on) {
    if (image) image->gameObject()->SetActive(on);
}

// Starts hidden with a placeholder picture; ChnageFrame sets the real one and switches the layer
// on.
engine::Image* FrameLayer(const std::string& name, engine::GameObject* parent, float size, Color tint) {
    engine::GameObject* go = UiBuild::Box(name, parent, {size, size});
    engine::Image* image = UiBuild::Paint(go, tint, "frame/0");
    image->raycastTarget = false;
    go->SetActive(false);
    return image;
}

}  // namespace

AvatarUI* AvatarUI::Build(engine::Transform* parent, AnimAvater::AnimAvatarRef* catalogue, float d,
                          const std::string& name) {
    using namespace UiBuild;
    const float plateHeight = d * 0.32f;
    GameObject* root = Box(name, parent, {d * 1.6f, d + plateHeight * 2});
    auto* ui = root->AddComponent<AvatarUI>();

    // This is the part that ChangeScale grows. The name plate and the score box hang on the root
    // instead, so they keep their size.
    GameObject* scaler = Box("Avatar", root, {d, d});
    ui->rt = scaler->transform();

    GameObject* disc = Box("Disc", scaler, {d * 1.04f, d * 1.04f});
    Paint(disc, kDisc, "ui/circle");
    // Bound when the widget starts: a copy of the widget binds its own tap.
    ui->avatarButton = disc->AddComponent<engine::Button>();

    // Both looks are built here and switched as a whole: each holds its own frame layers, so
    // hiding a look hides its frame too.
    GameObject* pictures = Stretch("OldAvater", scaler);
    ui->oldAvater = pictures;
    ui->AvatarImage = Paint(Box("AvatarImage", pictures, {d * 0.96f, d * 0.96f}), Color::white(), "avatar/500");
    ui->AvatarImage->raycastTarget = false;
    ui->BorderImage = Paint(Box("Border", pictures, {d * 1.0f, d * 1.0f}), Color{1, 1, 1, 0.85f}, "ui/ring");
    ui->BorderImage->raycastTarget = false;
    ui->oldProfileFrame = FrameLayer("OldProfileFrame", pictures, d * 1.24f, Color::white());

    ui->newAvater =
        AnimAvater::AnimAvaterScript::Build(scaler->transform(), "NewAvater", {d * 0.96f, d * 0.96f}, catalogue);
    GameObject* holder = ui->newAvater->gameObject();
    // One frame layer goes behind the character and one in front: the first becomes the holder's
    // first child, the second its last. The rear one is larger, 1.34 against 1.28 times d, and
    // fainter.
    ui->newProfileFrameBottom = FrameLayer("NewProfileFrameBottom", holder, d * 1.34f, Color{1, 1, 1, 0.45f});
    ui->newProfileFrameBottom->gameObject()->transform()->SetAsFirstSibling();
    ui->newProfileFrameTop = FrameLayer("NewProfileFrameTop", holder, d * 1.28f, Color::white());
    holder->SetActive(false);

    // Built on the scaled object, so the ring grows with the avatar; GetLoader looks for it there.
    AvatarLoader::Build(scaler, d);

    // The plate and its text are one object, so that moving the name moves its plate.
    GameObject* plate = Box("AvatarName", root, {d * 1.5f, plateHeight}, {0, -d * 0.5f - plateHeight * 0.62f});
    Paint(plate, kPlate, "ui/pill")->raycastTarget = false;
    ui->AvatarName = Label(plate, "", plateHeight * 0.6f, Color::white(), engine::FontStyle::Bold);
    // At the top seat the name sits beside the avatar, clear of the partner's played card below it.
    ui->namePositions = {Vector2{d * 0.5f + d * 0.8f, 0}, plate->transform()->anchoredPosition()};

    GameObject* box = Box("ScoreBox", root, {d * 0.7f, plateHeight});
    Paint(box, kGold, "ui/pill")->raycastTarget = false;
    ui->ScoreText = Label(Stretch("ScoreText", box), "", plateHeight * 0.62f, kShade, engine::FontStyle::Bold);
    // With d at 100 the box is 70 wide and centred at 95, so its left edge at 60 clears the disc,
    // which ends at 52.
    ui->SidePanelPosition = {d * 0.5f + d * 0.45f, 0};
    // With d at 100 the box's top edge lies at -91.6, below the name plate's bottom edge at
    // -85.84.
    ui->TopDownPosition = {0, -d * 0.5f - plateHeight * 1.8f};
    ui->scoreBox = box->transform();  // the widget may have woken already, in a running scene
    box->SetActive(false);
    return ui;
}

AvatarUI::AvatarUI() : m_UserManager(&QZ::UserManager::SharedController()) {}

// The position in AvaterOfflineData's parents list is the seat number. A name that is not listed
// gives -1, and Start then treats the widget as one without a seat.
int AvatarUI::SeatOf(const std::string& parentName) {
    const auto& parents = AvaterOfflineData::Instance().parents;
    for (std::size_t i = 0; i < parents.size(); ++i)
        if (parents[i] == parentName) return static_cast<int>(i);
    return -1;
}

void AvatarUI::Awake() {
    if (ScoreText) scoreBox = ScoreText->transform()->parent();
}

void AvatarUI::Start() {
    random.seed(static_cast<std::mt19937::result_type>(GameRandom::Generator()()));
    engine::GameObject* parent = gameObject()->parent();
    myIndex = parent ? SeatOf(parent->name()) : -1;
    if (avatarButton) avatarButton->onClick.AddListener(engine::Bind(this, &AvatarUI::OnAvaterClick));
    // Without a seat the widget keeps just its tap: no look is loaded and no callback is added, so
    // OnDestroy has none to remove.
    if (myIndex < 0) return;
    isGamePlayAvatar = true;
    LoadAvatar();
    if (auto* table = ZUNDRA_KIT::GameManager::instance.get()) {
        table_ = table;
        trickDone_ = table->allHandCompleteCallback.Add([this](int winner) { RoundComplete(winner); });
    }
    turn_ = PlayerTurnCallback.Add([this](int seat) { ChangeAvatarScale(seat); });
}

void AvatarUI::OnDestroy() {
    if (table_) table_->allHandCompleteCallback.Remove(trickDone_);
    if (turn_) PlayerTurnCallback.Remove(turn_);
    trickDone_ = {};
    turn_ = {};
    // The next table must not scale a widget of this one.
    if (!LastPlayerToTurn || LastPlayerToTurn.get() == this) LastPlayerToTurn.Reset();
    scallTween.Kill();
}

void AvatarUI::LoadAvatar() {
    // With d at 100 the name plate is 150 wide and centred at 130 here, so it starts at 55, just
    // past the disc's edge at 52.
    if (myIndex == 2 && AvatarName) AvatarName->transform()->SetAnchoredPosition(namePositions[0]);
    auto& looks = AvaterOfflineData::Instance();
    if (looks.AvatarUsing.empty()) {
        engine::Debug::LogError("Avatar using array has no elements");
        return;
    }
    // The avatar comes first, because ChnageFrame chooses its layers by the look that is active by
    // then. A seat outside the list gets -1, which leaves the avatar as it is.
    ApplyAvatarId(SeatEntry(looks.AvatarUsing, myIndex, -1));
    ChnageFrame(SeatEntry(looks.FrameUsing, myIndex, -1));
    if (myIndex == 0 && AvatarName) {
        const std::string name = engine::PlayerPrefs::GetString(kNameKey, kDefaultName);
        AvatarName->SetText(name);
        isMyNameUpdated = name != kDefaultName;
    }
    if (myIndex >= 0 && myIndex < static_cast<int>(looks.playerNames.size()) && AvatarName)
        looks.playerNames[static_cast<std::size_t>(myIndex)] = AvatarName->text();
}

// Returns whether the id was applied, so that the profile callback stores no refused id. Ids from
// OldAvatarRange up are pictures, numbered from there: OldAvatarRange + 3 asks for picture 3.
// Below it, 0..7 are characters, and -1 stands for no avatar and is refused without a warning.
bool AvatarUI::ApplyAvatarId(int avatarId) {
    if (avatarId == -1) return false;
    if (avatarId >= AvaterOfflineData::OldAvatarRange) {
        const ShopItem::Picture* picture = AvatarPicture(avatarId - AvaterOfflineData::OldAvatarRange);
        SetSpriteAvatar(picture ? *picture : std::string{});
        ShowOldAvater();
        return true;
    }
    // Only 0..7 name a character; any other id would index past the catalogue.
    if (!AnimAvater::IsAnimAvater(avatarId)) {
        engine::Debug::LogWarning("No animated avatar " + std::to_string(avatarId) + ": the seat keeps its look");
        return false;
    }
    ShowAnimAvater(avatarId);
    return true;
}

void AvatarUI::ShowAnimAvater(int character) {
    if (oldAvater && oldAvater->activeSelf()) oldAvater->SetActive(false);
    isOldAvaterActive = false;
    if (!newAvater) return;
    newAvater->gameObject()->SetActive(true);
    newAvater->SetAvater(static_cast<AnimAvater::AnimAvaters>(character));
}

void AvatarUI::ShowOldAvater() {
    if (oldAvater) oldAvater->SetActive(true);
    if (newAvater) newAvater->gameObject()->SetActive(false);
    isOldAvaterActive = true;
}

// In multiplayer mode frames are neither shown, hidden nor stored. Otherwise an id without a
// picture hides all three layers and is not stored, while a known one goes onto the layers of the
// active look and is then stored for this seat.
void AvatarUI::ChnageFrame(int frameId) {
    if (SceneLoader::CurrentGameMode == GameMode::MULTIPLAYER) return;
    const ShopItem::Picture* picture = FramePicture(frameId);
    if (!picture) {
        SetShown(oldProfileFrame, false);
        SetShown(newProfileFrameTop, false);
        SetShown(newProfileFrameBottom, false);
        return;
    }
    if (isOldAvaterActive) {
        if (oldProfileFrame) {
            oldProfileFrame->sprite = *picture;
            SetShown(oldProfileFrame, true);
        }
    } else if (newProfileFrameTop && newProfileFrameBottom) {
        for (auto* layer : {newProfileFrameTop.get(), newProfileFrameBottom.get()}) {
            layer->sprite = *picture;
            layer->gameObject()->SetActive(true);
        }
    }
    StoreItem(PopupSystem::ShopOrbekServer::Frame, frameId, myIndex);
}

// Unlike a direct ChnageFrame call, an id below 0 is skipped here, so the frame layers stay as
// they are.
void AvatarUI::ShowFrame(int seat) {
    const auto& frames = AvaterOfflineData::Instance().FrameUsing;
    const int frameId = SeatEntry(frames, seat, -1);
    if (frameId >= 0) ChnageFrame(frameId);
}

void AvatarUI::StoreItem(const char* type, int id, int seat) {
    if (auto* shop = PopupSystem::ShopOrbekServer::Get()) shop->SetUsingItem(type, id, seat);
}

void AvatarUI::SetSpriteAvatar(const std::string& picture) {
    if (AvatarImage) AvatarImage->sprite = picture;
}

void AvatarUI::HideProfilePic() {
    SetShown(AvatarImage, false);
    SetShown(BorderImage, false);
}

void AvatarUI::ShowProfilePic() {
    SetShown(AvatarImage, true);
    SetShown(BorderImage, true);
}

// Null for seat 0 once it has a name other than the default, so a caller that writes into the
// label cannot replace it. SetAvatarName skips seat 0 altogether.
engine::Text* AvatarUI::GetAvatarText() const {
    if (myIndex == 0 && isMyNameUpdated) return nullptr;
    return AvatarName.get();
}

void AvatarUI::SetAvatarName(const std::string& text) {
    if (myIndex != 0 && AvatarName) AvatarName->SetText(text);
}

// Seat 0 is read from PlayerPrefs, so the saved name is returned even when the label has not been
// filled yet.
std::string AvatarUI::GetAvatarName() const {
    if (myIndex == 0) return engine::PlayerPrefs::GetString(kNameKey, kDefaultName);
    return AvatarName ? AvatarName->text() : std::string{};
}

void AvatarUI::SetScoreboxView(ProfileViewOptions option) {
    if (!scoreBox) return;
    scoreBox->gameObject()->SetActive(true);
    if (option == ProfileViewOptions::TOP_DOWN) scoreBox->SetAnchoredPosition(TopDownPosition);
    if (option == ProfileViewOptions::SIDE_BY_SIDE) scoreBox->SetAnchoredPosition(SidePanelPosition);
}

void AvatarUI::HideScorePanel() {
    if (scoreBox) scoreBox->gameObject()->SetActive(false);
}

engine::Vector2 AvatarUI::GetProfilePosition() const {
    if (!AvatarImage) return {};
    const engine::Vector3 p = AvatarImage->transform()->position();
    return {p.x, p.y};
}

engine::Vector2 AvatarUI::GetProfileLocalPosition() const {
    if (!AvatarImage) return {};
    const engine::Vector3 p = AvatarImage->transform()->localPosition();
    return {p.x, p.y};
}

void AvatarUI::OnAvaterClick() {
    auto* shop = PopupSystem::ShopOrbekServer::Get();
    if (m_UserManager && !m_UserManager->IsOnlineLoggedIn() && shop) shop->LoadDataWhenOffline();
    AvaterOfflineData::Instance().editProfileIndex = myIndex;
    auto* popups = PopupSystem::PopupManager::Get();
    engine::GameObject* popupObject = popups ? popups->Popup(PopupSystem::Popup::Profile) : nullptr;
    auto* popup = popupObject ? popupObject->GetComponent<Profile::ProfilePopup>() : nullptr;
    if (!popup) return;
    // The popup's callbacks may run after this widget is gone, so they hold a handle and do
    // nothing once it is empty.
    engine::Handle<AvatarUI> self = this;
    const int character = newAvater ? static_cast<int>(newAvater->myType) : 0;
    popup->ShowPanel(
        IsNewAvater(), AvatarName ? AvatarName->text() : std::string{},
        AvatarImage ? AvatarImage->sprite : std::string{},
        newAvater ? engine::Handle<engine::GameObject>(newAvater->gameObject()) : engine::Handle<engine::GameObject>{},
        character, SeatEntry(AvaterOfflineData::Instance().FrameUsing, myIndex, -1),
        [self](int pictureId, int chosen) {
            if (!self) return;
            // A pictureId of -1 means that the second value counts: (-1, 4) applies character 4,
            // while any other pictureId is applied itself.
            const int id = pictureId == -1 ? chosen : pictureId;
            if (!self->ApplyAvatarId(id)) return;
            StoreItem(PopupSystem::ShopOrbekServer::Avatar, id, self->myIndex);
            // A frame picked before the avatar went onto the layers of the old look: put it on the new one's.
            self->ShowFrame(self->myIndex);
        },
        [self](int frameId) {
            if (self) self->ChnageFrame(frameId);
        },
        [] {
            if (auto* p = PopupSystem::PopupManager::Get()) p->ShowBackground(true);
        },
        [] {
            if (auto* p = PopupSystem::PopupManager::Get()) p->ShowBackground(false);
        });
}

// Every subscribed seat gets this call, but the shared result is to be drawn once per trick, so
// seat 0 does it, and its call has to come before the others read the result. Seat 1 moves the
// reaction lists on, also once per trick, after kReactionRestartSeconds. The seat named in the
// result plays the reaction, provided it shows an animated character.
void AvatarUI::RoundComplete(int winner) {
    if (myIndex == 0) AnimAvatarBehavior::Get().CreateResult(winner, random);
    if (myIndex == 1)
        Invoke("RestartAnimAvatarBehaviour", kReactionRestartSeconds, [this] { RestartAnimAvatarBehaviour(); });
    if (!isOldAvaterActive && newAvater && AnimAvatarBehavior::Result().avatarIndex == myIndex) PlayReaction();
}

// The caller must have checked newAvater, as RoundComplete does.
void AvatarUI::PlayReaction() {
    AnimAvatarBehavior::PlayReaction(*newAvater);
}

void AvatarUI::RestartAnimAvatarBehaviour() {
    AnimAvatarBehavior::Get().AnimDone();
}

// Copies just the look: the target's frame and name stay, and nothing is stored for its seat.
void AvatarUI::SetAvatarToTopBidder(AvatarUI* target) const {
    if (!target) return;
    if (isOldAvaterActive) {
        target->SetSpriteAvatar(AvatarImage ? AvatarImage->sprite : std::string{});
        target->ShowOldAvater();
    } else if (newAvater) {
        target->ShowAnimAvater(static_cast<int>(newAvater->myType));
    }
}

// Every subscribed seat hears each turn, and the one whose turn it is also shrinks the one before.
// When the turn goes from seat 0 to seat 1, seat 0's widget does nothing itself, while seat 1's
// shrinks it through LastPlayerToTurn, then grows and records itself. A seat of -1 makes each
// widget return to its normal size.
void AvatarUI::ChangeAvatarScale(int seat) {
    if (seat == myIndex) {
        if (AvatarUI* last = LastPlayerToTurn.get(); last && last != this) last->ChangeScale(false);
        ChangeScale(true);
        LastPlayerToTurn = this;
    } else if (seat == -1) {
        ChangeScale(false);
    }
}

void AvatarUI::ChangeScale(bool big) {
    // Stopped first, so a quick change of turn does not leave two tweens pulling the scale in
    // opposite directions.
    if (scallTween.IsActive()) scallTween.Kill();
    if (!rt) return;
    scallTween = engine::tween::Scale(rt.get(), big ? bigSize : normalSize, kScaleSeconds);
}

AvatarLoader* AvatarUI::GetLoader() const {
    return rt ? rt->gameObject()->GetComponent<AvatarLoader>() : nullptr;
}

}  // namespace Korvel
