#pragma once
// The game's typed view of the login answer's data: the player's experiment variants by experiment name.

#include <map>
#include <optional>
#include <string>

namespace QZSDK_ {

struct KorvelPlayerResponse {
    std::optional<std::map<std::string, int>> experimentData;

    template <class V>
    void Visit(V& v) {
        v("experimentData", experimentData);
    }
};

}  // namespace QZSDK_
