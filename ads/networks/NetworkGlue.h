#pragma once
// What both network managers share: their settings from the SDK settings resource, and network events joined
// with the action that leaves them.

#include <functional>
#include <string>

#include "engine/core/Event.h"

namespace StandaloneFeatures {

/// The text of `key` in `section` of the SDK settings; "" (with an error line) when it is missing.
std::string NetworkSetting(const std::string& section, const std::string& key);

/// Joins `handler` to `event` and returns what leaves it again.
template <class E, class F>
std::function<void()> JoinEvent(E& event, F handler) {
    const engine::Subscription token = event.Add(std::move(handler));
    return [&event, token] { event.Remove(token); };
}

}  // namespace StandaloneFeatures
