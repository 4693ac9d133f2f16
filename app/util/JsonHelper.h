#pragma once
// Reads a top-level JSON array into a list of records by wrapping it as the member "m_Array".

#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Record.h"

namespace Korvel {

struct JsonHelper {
    template <class T>
    struct Wrapper {
        std::vector<T> m_Array;
        template <class V>
        void Visit(V& v) {
            v("m_Array", m_Array);
        }
    };

    /// The array's elements; empty when the text is not a JSON array of T.
    template <class T>
    static std::vector<T> GetJsonArray(std::string_view json) {
        auto wrapped = platform::json::Decode<Wrapper<T>>("{\"m_Array\":" + std::string(json) + "}");
        return wrapped ? std::move(wrapped.Value().m_Array) : std::vector<T>{};
    }
};

}  // namespace Korvel
