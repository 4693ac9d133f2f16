// What a watched live match adds to the table: the viewer badge, the seats' holders for the card's players, the
// layer of the loading cover and the tap-catching overlay, and the injector that sets them up when a live match
// was picked.

#include "engine/core/Transform.h"
#include "offline/viewer/TV_MatchUIDataInjector.h"
#include "scenes/OfflineTableParts.h"

namespace scenes {

using namespace table;

namespace {

constexpr Color kLiveRed{0.86f, 0.16f, 0.20f, 1};

}  // namespace

void BuildTableViewer(TableParts& parts) {
    GameObject* live = Layout::Rect("LiveMatch", parts.overlay, {10, 10});
    auto* injector = live->AddComponent<RIZUVO::TV_MatchUIDataInjector>();

    // "LIVE  123 watching", shown only while a match is watched.
    GameObject* badge = Layout::Rect("LiveViewers", parts.table, {360, 72}, {120, 900});
    Layout::Fill(badge, kShade, "ui/pill")->raycastTarget = false;
    GameObject* tag = Layout::Rect("Live", badge, {110, 52}, {-115, 0});
    Layout::Fill(tag, kLiveRed, "ui/pill")->raycastTarget = false;
    Layout::Write(tag, "LIVE", 30, kWhite, true);
    injector->ViewCountText = Layout::TextAt("Count", badge, {110, 60}, {10, 0}, "", 34, kWhite, true);
    Layout::TextAt("Label", badge, {130, 60}, {115, 0}, "watching", 28, kPaper);
    badge->SetActive(false);

    // The card's players sit over the seats' plates, under their badges.
    for (GameObject* seat : parts.seatRoots) {
        if (!seat) continue;
        GameObject* holder = Layout::Rect("LiveAvatar", seat, {300, 150});
        engine::Transform* name = seat->transform()->Find("Name");
        holder->transform()->SetSiblingIndex(name ? name->GetSiblingIndex() + 1 : 0);
        injector->AllAvatarHolders.emplace_back(holder);
    }

    GameObject* layer = Layout::Full("LiveViewer", parts.overlay);
    layer->SetActive(false);
    injector->FakeLoaderHolder = layer;
    if (engine::Transform* exit = parts.table->transform()->Find("Exit"))
        injector->BackButton = exit->gameObject()->GetComponent<engine::Button>();
}

}  // namespace scenes
