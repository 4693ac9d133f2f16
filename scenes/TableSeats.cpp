// The table's four seats: an avatar widget with its ring at each seat object, the bots' invented names and the bid
// texts beside the avatars.

#include <string>

#include "app/table/AnimAvatarRef.h"
#include "app/table/AvatarAudio.h"
#include "app/table/AvatarUI.h"
#include "app/table/ProfileLoader.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "offline/table/KorvelUIManager.h"
#include "scenes/OfflineTableParts.h"

namespace scenes {

namespace {

using namespace table;
using namespace Korvel::UiBuild;
using Korvel::KorvelUIManager;

// Where each seat's avatar sits, and which side of it its bid text takes (+1 right, -1 left).
struct SeatLook {
    Vector2 at;
    float bidSide;
};
constexpr SeatLook kLooks[4] = {
    {{-260, -450}, 1},
    {{405, -210}, -1},
    {{0, 390}, -1},
    {{-405, -210}, 1},
};

}  // namespace

void BuildTableSeats(TableParts& parts) {
    GameObject* table = parts.table;
    KorvelUIManager* ui = parts.ui;
    GameObject* area = Stretch("SeatArea", table);
    auto* characters = AnimAvater::AnimAvatarRef::Build(area->transform());
    parts.characters = characters;
    AnimAvater::AvatarAudio::Build(area->transform());

    // The avatar widget every seat gets a copy of, when the profile loader wakes.
    GameObject* prefabs = GameObject::Create("Prefabs", area);
    prefabs->SetActive(false);
    Korvel::AvatarUI* prefab = Korvel::AvatarUI::Build(prefabs->transform(), characters);
    // The loader wakes once its slots are set, also when the table is built into a running scene.
    GameObject* loaderHolder = GameObject::Create("Profiles", area);
    loaderHolder->SetActive(false);
    auto* profiles = Korvel::ProfileLoader::Build(loaderHolder->transform());
    profiles->AvatarPrefab = prefab->gameObject();

    GameObject* bids = Stretch("BidTexts", table);
    ui->BidTextHolder = bids;
    const auto& seatNames = AnimAvater::AvaterOfflineData::Instance().parents;
    for (int seat = 0; seat < 4; ++seat) {
        const SeatLook& look = kLooks[seat];
        GameObject* root = Box(seatNames[static_cast<std::size_t>(seat)], table, {300, 300}, look.at);
        parts.seatRoots[seat] = root;
        ui->AvatarPos.push_back(root);
        Korvel::UIProfileSlot slot;
        slot.slotPosition = root->transform();
        slot.ShowScore = false;
        profiles->ProfileSlots.push_back(slot);

        const float side = look.bidSide * (Korvel::AvatarUI::kDiameter * 0.5f + 70);
        GameObject* bidHolder = Box("Bid" + std::to_string(seat), bids, {130, 64}, {look.at.x + side, look.at.y});
        Paint(bidHolder, kShade, "ui/pill")->raycastTarget = false;
        ui->bidTextList.push_back(Label(Stretch("Text", bidHolder), "", 40, kGold, engine::FontStyle::Bold));
    }
    loaderHolder->SetActive(true);
}

}  // namespace scenes
