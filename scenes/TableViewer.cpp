// What a watched live match adds to the table: the viewer badge, the layer of the loading cover and the
// tap-catching overlay, and the injector that seats the card's players and sets the rest up when a live match was
// picked.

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
    // Beside the partner's hand, under the score keeper.
    GameObject* badge = Layout::Rect("LiveViewers", parts.table, {320, 64}, {370, 560});
    Layout::Fill(badge, kShade, "ui/pill")->raycastTarget = false;
    GameObject* tag = Layout::Rect("Live", badge, {96, 46}, {-104, 0});
    Layout::Fill(tag, kLiveRed, "ui/pill")->raycastTarget = false;
    Layout::Write(tag, "LIVE", 28, kWhite, true);
    injector->ViewCountText = Layout::TextAt("Count", badge, {90, 56}, {0, 0}, "", 32, kWhite, true);
    Layout::TextAt("Label", badge, {120, 56}, {96, 0}, "watching", 26, kPaper);
    badge->SetActive(false);

    // The card's players take the seats of the table's own avatar widgets.
    for (GameObject* seat : parts.seatRoots)
        if (seat) injector->AllAvatarHolders.emplace_back(seat);

    GameObject* layer = Layout::Full("LiveViewer", parts.overlay);
    layer->SetActive(false);
    injector->FakeLoaderHolder = layer;
    if (engine::Transform* exit = parts.table->transform()->Find("Exit"))
        injector->BackButton = exit->gameObject()->GetComponent<engine::Button>();
}

}  // namespace scenes
