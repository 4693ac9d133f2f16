// Writes the README's pictures of the online cards, drawn offscreen from the test table on the fake clock:
//     online_cards_pictures <folder>   ->  <folder>/online-hand-fan.png, <folder>/online-trick.png
#include <cstdio>
#include <string>

#include "bench/online/OnlineTableRun.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"

namespace {

bool Shot(const std::string& path) {
    auto& ui = engine::Engine::Current().Service<engine::UISystem>();
    engine::render::OffscreenRenderer renderer{540, 960};
    renderer.clearColor = {0.07f, 0.33f, 0.2f, 1};
    ui.BuildDrawList();
    renderer.Draw(ui.drawList());
    if (renderer.SavePng(path)) return true;
    std::fprintf(stderr, "online_cards_pictures: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: online_cards_pictures <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    korvel::bench::OnlineTableRun table;
    using S = KorvelMP::KVCardType;
    if (!Shot(folder + "/online-hand-fan.png")) return 1;
    table.trump.revealed = true;
    table.trump.suit = S::HEART;
    table.PlayTrick({{{9, S::HEART}, {7, S::SPADE}, {13, S::SPADE}}});
    table.round->TakeAwayPlayedRoundCards(1, {}, true);
    table.harness.RunFor(0.8);  // greyed losers and the flare, before the cards gather
    return Shot(folder + "/online-trick.png") ? 0 : 1;
}
