#pragma once
// A callback bound to a scene object or component that does nothing once its target is destroyed, like a
// method bound to a node that goes stale with it: `engine::Bind(this, &Seat::Refresh)` in place of a handle
// captured and checked by hand. Extra arguments given to Bind come first, then those of the call.

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/Handle.h"

namespace engine {

template <class T, class Fn, class... Bound>
auto Bind(T* target, Fn fn, Bound... bound) {
    return [target = Handle<T>(target), fn = std::move(fn),
            bound = std::make_tuple(std::move(bound)...)](auto&&... args) {
        auto call = [&] {
            return std::apply(
                [&](auto&... b) { return std::invoke(fn, target.get(), b..., std::forward<decltype(args)>(args)...); },
                bound);
        };
        // A call after the target is gone answers a default value (false for a predicate).
        if (!target) return decltype(call())();
        return call();
    };
}

}  // namespace engine
