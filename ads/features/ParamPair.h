/*
 * Pairs a parameter's name with its value, held as std::any unless the user names another type.
 */
#pragma once
// One analytics event parameter.

#include <any>
#include <string>

namespace StandaloneFeatures {

template <class T = std::any>
struct ParamPair {
    ParamPair() = default;
    ParamPair(std::string _key, T _value) : Key(std::move(_key)), Value(std::move(_value)) {}

    std::string Key;
    T Value;
};

}  // namespace StandaloneFeatures
