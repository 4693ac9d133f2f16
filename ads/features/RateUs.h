#pragma once
// The rating component: the final score boards hand it their continuation, the settings screen opens the store
// page through it.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"

namespace StandaloneFeatures {

class RateUs final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<RateUs> instance;

    /// Shows no prompt: runs the callback at once.
    static void ShowRateUSPopup(const std::function<void()>& _callback) {
        if (_callback) _callback();
    }
    /// Opens the app's own store page.
    void OpenRateUSWindow();
    void TestRateUsPanel() {}

    /// The store page opened; empty: the app's own details page.
    std::string storeLink;
    int alreadyRated = 0;
    int askedToRate = 0;

private:
    void Awake() override { instance.Claim(this); }
    void OnDestroy() override { instance.Release(this); }
};

}  // namespace StandaloneFeatures
