// The lobby's profile popup with every avatar and frame owned: opening it on its collectables tab (the show, the
// profile tab, then the rows of three copied from the store's rows and their first frame; goal under 16 ms).
#include <benchmark/benchmark.h>

#include "app/table/AnimAvatarRef.h"
#include "app/table/AnimAvaters.h"
#include "engine/core/GameObject.h"
#include "lobby/profile/ui/ProfileInfoPopup.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/PopupManager.h"
#include "platform/device/Device.h"
#include "scenes/BootShop.h"
#include "scenes/ProfilePopups.h"
#include "scenes/StorePopups.h"
#include "tests/support/EngineFixture.h"

namespace {

// Builds the shop, the store popups and the profile popup in a test engine, marks the avatars and
// frames as unlocked, and times opening the popup on its collectables tab. The fixture's
// constructor does all the setup and leaves popup null when the lookup fails, which the benchmark
// checks before its loop. A timed pass is the show, the tab click and one engine step; closing
// happens off the clock.
struct Profile {
    korvel::test::TestEngine harness;
    ::Profile::ProfileInfoPopup* popup = nullptr;

    Profile() {
        platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        scenes::BuildBootShop();
        auto* characters = AnimAvater::AnimAvatarRef::Build(engine::GameObject::Create("Characters")->transform());
        // The store popups must be built first, since their result is an argument of the profile
        // popups. Both share the same characters.
        scenes::BuildProfilePopups(scenes::BuildStorePopups(characters, scenes::SeatChooser::None), characters);
        auto& looks = AnimAvater::AvaterOfflineData::Instance();
        looks.AvatarUsing = {0, 1, 2, 3};
        looks.FrameUsing = {0, -1, -1, -1};
        looks.AvatarUnlocks.clear();
        for (int c = 0; c < AnimAvater::kAnimAvaterCount; ++c) looks.AvatarUnlocks.push_back(c);
        // Picture avatars share the unlock list with the animated ones but are numbered from
        // OldAvatarRange, so p = 0 adds OldAvatarRange itself.
        for (int p = 0; p < scenes::kStorePictureAvatars; ++p)
            looks.AvatarUnlocks.push_back(AnimAvater::AvaterOfflineData::OldAvatarRange + p);
        looks.FrameUnlocks.clear();
        for (int f = 0; f < 22; ++f) looks.FrameUnlocks.push_back(f);
        harness.RunFor(0.5);
        auto* popups = PopupSystem::PopupManager::Get();
        engine::GameObject* entry = popups ? popups->Popup(PopupSystem::Popup::PlayerProfile) : nullptr;
        // The leading colons are needed because inside this struct plain Profile means the struct,
        // not the namespace.
        popup = entry ? entry->GetComponent<::Profile::ProfileInfoPopup>() : nullptr;
    }
    // The reachability override is static and would otherwise outlast this fixture.
    ~Profile() { platform::Device::SetReachabilityForTests(std::nullopt); }
};

void ProfileOpenOnCollectables(benchmark::State& state) {
    Profile profile;
    if (!profile.popup) {
        state.SkipWithError("no profile popup");
        return;
    }
    for (auto _ : state) {
        profile.popup->ShowPanel({}, {});
        profile.popup->OnCollectablesClick();
        profile.harness.Step();
        state.PauseTiming();
        // Closes the popup and steps once untimed, so the next pass again opens it from the closed
        // state.
        profile.popup->OnCloseBtnClick();
        profile.harness.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(ProfileOpenOnCollectables)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
