// Writes the README's pictures of the online table scene, drawn offscreen on the fake clock:
//     online_table_pictures <folder>  ->  <folder>/online-table-filling.png, <folder>/online-table-full.png,
//     <folder>/online-shuffle.png, <folder>/online-bid-panel.png, <folder>/online-trump-panel.png and
//     <folder>/online-dealt.png
#include <cstdio>
#include <string>

#include "bench/online/OnlineSceneRun.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/UISystem.h"
#include "online/match/KVGameMP.h"
#include "online/ui/KVBidPanelMP.h"
#include "online/ui/KVUIManagerMP.h"

namespace {

bool Shot(const std::string& path) {
    auto& ui = engine::Engine::Current().Service<engine::UISystem>();
    engine::render::OffscreenRenderer renderer{540, 960};
    ui.BuildDrawList();
    renderer.Draw(ui.drawList());
    if (renderer.SavePng(path)) return true;
    std::fprintf(stderr, "online_table_pictures: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: online_table_pictures <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    {
        // A private table while two of four sit: the banner, the versus intro and two seats searching.
        korvel::bench::OnlineSceneRun table("KQ7XH2MB");
        table.harness.RunFor(1.0);
        table.Seat(2);
        table.harness.RunFor(1.0);
        if (!Shot(folder + "/online-table-filling.png")) return 1;
    }
    korvel::bench::OnlineSceneRun table;
    table.harness.RunFor(1.0);
    for (int count = 2; count <= 4; ++count) {
        table.Seat(count);
        table.harness.RunFor(0.6);
    }
    table.harness.RunFor(4.0);  // the intro closes and the seats settle
    if (!Shot(folder + "/online-table-full.png")) return 1;

    // A deal: the shuffle at the dealer (the seat on the left), the bid panel, the trump panel, the dealt table.
    KorvelGameRoom::OnCardDistribution.Raise({{"CLUB", 7}, {"HEART", 14}, {"SPADE", 11}, {"DIAMOND", 9}});
    table.harness.RunFor(0.55);
    if (!Shot(folder + "/online-shuffle.png")) return 1;
    table.harness.RunFor(3.0);
    mg::common::SBidSelected bid;
    bid.playerPid = "bot-1";
    bid.bidValue = 19;
    KorvelGameRoom::SetPlayerBid.Raise(bid);
    mg::common::SBidWar ask;
    ask.nextPlayerPid = "p1";
    ask.minimumBidValue = 20;
    KorvelGameRoom::OnBidEvent.Raise(ask);
    table.harness.RunFor(1.0);
    if (!Shot(folder + "/online-bid-panel.png")) return 1;
    if (auto* panel = KorvelMP::KVBidPanelMP::instance.get()) panel->HidePanel();
    KorvelGameRoom::OnTrumpEvent.Raise();
    table.harness.RunFor(1.0);
    if (!Shot(folder + "/online-trump-panel.png")) return 1;
    if (auto* hud = KorvelMP::KVUIManagerMP::instance.get()) hud->HideTrumpPanel();
    if (auto* game = KorvelMP::KVGameMP::instance.get()) game->AssignTrumpCard(KorvelMP::KVCardType::HEART);
    KorvelGameRoom::OnCardDistribution.Raise({{"CLUB", 8}, {"HEART", 13}, {"SPADE", 12}, {"DIAMOND", 10}});
    table.harness.RunFor(4.0);
    return Shot(folder + "/online-dealt.png") ? 0 : 1;
}
