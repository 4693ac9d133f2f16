#pragma once
// A fresh engine per test: fake clock, temporary data folder, no window and no sound.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"

namespace korvel::test {

/// A temporary folder removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

/// The engine harness without gtest, for benchmarks and helpers.
class TestEngine {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    TestEngine();
    ~TestEngine();

    engine::Engine& engine() { return *engine_; }
    engine::FakeClock& clock() { return clock_; }
    const TempDir& dataDir() const { return data_; }

    /// One frame of `dt` seconds on the fake clock.
    void Step(float dt = kFrame);
    /// Frames of `dt` until `seconds` have passed.
    void RunFor(double seconds, float dt = kFrame);
    /// Frames until the condition holds; false when `limitSeconds` of fake time ran out first.
    bool RunUntil(const std::function<bool()>& condition, double limitSeconds = 30, float dt = kFrame);
    /// Simulates a restart of the app: preferences are dropped from memory and read again from disk.
    void RestartStorage();

private:
    TempDir data_;
    TempDir cache_;
    engine::FakeClock clock_;
    std::unique_ptr<engine::Engine> engine_;
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { harness_ = std::make_unique<TestEngine>(); }
    void TearDown() override { harness_.reset(); }

    TestEngine& harness() { return *harness_; }
    engine::Engine& engine() { return harness_->engine(); }
    std::string dataDir() const { return harness_->dataDir().str(); }
    void Step(float dt = TestEngine::kFrame) { harness_->Step(dt); }
    void RunFor(double seconds, float dt = TestEngine::kFrame) { harness_->RunFor(seconds, dt); }
    bool RunUntil(const std::function<bool()>& condition, double limitSeconds = 30, float dt = TestEngine::kFrame) {
        return harness_->RunUntil(condition, limitSeconds, dt);
    }
    /// An object by path from a root of the loaded scenes, "Root/Child/Grandchild"; null when absent.
    static engine::GameObject* FindPath(const std::string& path);

private:
    std::unique_ptr<TestEngine> harness_;
};

}  // namespace korvel::test
