#pragma once
// The game's own data inside a backend record, read into the game's type on first use and kept.

#include <any>
#include <memory>

#include "platform/json/Json.h"
#include "platform/json/Record.h"

namespace QZ {

/// `source` as T, converted on the first call and kept in `cache`; null when it does not convert. A later call
/// for another type throws std::bad_any_cast.
template <class T>
std::shared_ptr<T> ConvertOnce(const platform::json::Tree& source, std::any& cache) {
    if (!cache.has_value()) {
        std::shared_ptr<T> value;
        if (!source.is_null()) {
            value = std::make_shared<T>();
            if (!platform::json::FromTree(source, *value)) value = nullptr;
        }
        cache = value;
    }
    return std::any_cast<std::shared_ptr<T>>(cache);
}

}  // namespace QZ
