/*
 * Builds and tears down the engine that a test runs on, and moves its time by hand. Storage and
 * preferences are process-wide, so the constructor points them at new folders before the engine
 * exists, and the destructor resets them after it is gone. RunFor and RunUntil both advance
 * through Step, which keeps clock and engine on the same time.
 */
#include "tests/support/EngineFixture.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Storage.h"
#include "engine/time/DateTime.h"
#include "platform/vendors/AdNetworkStandIns.h"

namespace korvel::test {

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string and not a
    // literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TestEngine::TestEngine() {
    engine::Storage::Configure(data_.str(), cache_.str());
    engine::Storage::ConfigureState(cache_.str());
    engine::PlayerPrefs::Reset();
    platform::vendors::ResetAdStandIns();
    engine_ = std::make_unique<engine::Engine>();
}

TestEngine::~TestEngine() {
    // The engine goes first, while the state it ran on is still set up; the temporary folders
    // follow later, as members.
    engine_.reset();
    platform::vendors::ResetAdStandIns();
    engine::PlayerPrefs::Reset();
    engine::DateTime::SetFakeNow(std::nullopt);
}

void TestEngine::Step(float dt) {
    clock_.Advance(dt);
    engine_->Step(dt);
}

void TestEngine::RunFor(double seconds, float dt) {
    // Rounds to the nearest frame. One second at kFrame gives about 59.999997, which a plain cast
    // would cut to 59 frames.
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) Step(dt);
}

bool TestEngine::RunUntil(const std::function<bool()>& condition, double limitSeconds, float dt) {
    double elapsed = 0;
    // Tested before the first step, so a condition that already holds costs no frame.
    while (!condition()) {
        if (elapsed >= limitSeconds) return false;
        Step(dt);
        elapsed += dt;
    }
    return true;
}

void TestEngine::RestartStorage() {
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::Reset();
}

engine::GameObject* EngineFixture::FindPath(const std::string& path) {
    // "Root/Child/Grandchild" gives the head "Root" and leaves "Child/Grandchild" to Find. A root
    // with the right name but without that child does not end the search, since another root may
    // share the name.
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    std::vector<engine::Scene*> scenes;
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) scenes.push_back(engine::SceneManager::GetSceneAt(i));
    scenes.push_back(engine::SceneManager::PersistentScene());
    for (engine::Scene* scene : scenes) {
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            if (root->name() != head) continue;
            if (slash == std::string::npos) return root;
            if (engine::Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
        }
    }
    return nullptr;
}

}  // namespace korvel::test
