// What a watched live match adds to the table: the viewer badge, the layer of the loading cover and the
// tap-catching overlay, and the injector that seats the card's players and sets the rest up when a live match was
// picked.

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "offline/viewer/TV_MatchUIDataInjector.h"
#include "scenes/OfflineTableParts.h"

namespace scenes {

using namespace table;
using namespace Korvel::UiBuild;

void BuildTableViewer(TableParts& parts) {
    GameObject* live = Box("LiveMatch", parts.overlay, {10, 10});
    auto* injector = live->AddComponent<RIZUVO::TV_MatchUIDataInjector>();

    // "LIVE  123 watching", shown only while a match is watched.
    // Beside the partner's hand, under the score keeper.
    GameObject* badge = Box("LiveViewers", parts.table, {320, 64}, {370, 560});
    Paint(badge, kShade, "ui/pill")->raycastTarget = false;
    GameObject* tag = Box("Live", badge, {96, 46}, {-104, 0});
    Paint(tag, kLiveRed, "ui/pill")->raycastTarget = false;
    Label(tag, "LIVE", 28, kWhite, engine::FontStyle::Bold);
    injector->ViewCountText = TextAt("Count", badge, {90, 56}, {0, 0}, "", 32, kWhite, engine::FontStyle::Bold);
    TextAt("Label", badge, {120, 56}, {96, 0}, "watching", 26, kPaper);
    badge->SetActive(false);

    // The card's players take the seats of the table's own avatar widgets.
    for (GameObject* seat : parts.seatRoots)
        if (seat) injector->AllAvatarHolders.emplace_back(seat);

    GameObject* layer = Stretch("LiveViewer", parts.overlay);
    layer->SetActive(false);
    injector->FakeLoaderHolder = layer;
    if (engine::Transform* exit = parts.table->transform()->Find("Exit"))
        injector->BackButton = exit->gameObject()->GetComponent<engine::Button>();
}

}  // namespace scenes
