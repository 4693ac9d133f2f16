/*
 * Gives a storage test its own folders and a record of what was logged. SetUp points the static
 * storage settings at three temporary folders and routes log lines into a vector; TearDown puts
 * the static state back. Derived fixtures that override either method must call the base version,
 * as the settings outlive a single test.
 */
#pragma once
// Data, cache and state folders of the test's own, and the log captured instead of printed.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Storage.h"
#include "tests/support/EngineFixture.h"

namespace korvel::test {

class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Storage::Configure(data_.str(), cache_.str());
        engine::Storage::ConfigureState(state_.str());
        engine::PlayerPrefs::Reset();
        engine::Debug::SetStderr(false);
        engine::Debug::SetSink([this](engine::Debug::Level level, const std::string& line) {
            // mutex_ guards lines_ both here and in logged().
            std::lock_guard lock(mutex_);
            lines_.emplace_back(level, line);
        });
    }

    void TearDown() override {
        // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
        engine::Debug::SetSink(nullptr);
        engine::Debug::SetStderr(true);
        engine::Debug::SetLevel(engine::Debug::Level::Info);
        engine::PlayerPrefs::Reset();
        engine::Storage::Configure("", "");
        engine::Storage::ConfigureState("");
    }

    // Returns a copy made under the lock, so a caller can walk it while further lines arrive.
    std::vector<std::pair<engine::Debug::Level, std::string>> logged() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    /// The logged lines at `level` holding `text`.
    int loggedCount(engine::Debug::Level level, const std::string& text) {
        int n = 0;
        for (const auto& [l, line] : logged())
            if (l == level && line.find(text) != std::string::npos) ++n;
        return n;
    }

    std::string data() const { return data_.str(); }
    std::string cache() const { return cache_.str(); }
    std::string state() const { return state_.str(); }

private:
    TempDir data_;
    TempDir cache_;
    TempDir state_;
    std::mutex mutex_;
    std::vector<std::pair<engine::Debug::Level, std::string>> lines_;
};

}  // namespace korvel::test
