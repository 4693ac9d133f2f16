// Writes the README's pictures of the online table scene, drawn offscreen on the fake clock:
//     online_table_pictures <folder>  ->  <folder>/online-table-filling.png, <folder>/online-table-full.png
#include <cstdio>
#include <string>

#include "bench/online/OnlineSceneRun.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/UISystem.h"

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
    return Shot(folder + "/online-table-full.png") ? 0 : 1;
}
