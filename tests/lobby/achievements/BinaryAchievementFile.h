#pragma once
// Writes the oldest achievement file's layout: a class record holding a reference to the map, the map with its
// version, comparer, hash size and array of pairs, each pair an inline enumeration key and an integer value.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lobby/achievements/AchievementSerializationBinder.h"

namespace korvel::test {

class BinaryAchievementFile {
public:
    using Bytes = std::vector<std::uint8_t>;

    /// The file for these (id, value) pairs; `mapName` replaces the map's stored type name.
    static Bytes Make(const std::vector<std::pair<int, int>>& pairs,
                      std::string_view mapName = LOBBY::AchievementSerializationBinder::kMap) {
        using Binder = LOBBY::AchievementSerializationBinder;
        const std::string comparer = std::string("System.Collections.Generic.EnumEqualityComparer`1[[") +
                                     std::string(Binder::kEnum) + ", Assembly-CSharp]]";
        const std::string pairArray = std::string(Binder::kPair) + "[]";
        BinaryAchievementFile f;
        f.U8(0), f.I32(1), f.I32(-1), f.I32(1), f.I32(0);  // header: root 1, version 1.0
        f.U8(12), f.I32(2), f.Str("Assembly-CSharp");      // library 2
        f.U8(5), f.I32(1), f.Str(Binder::kAchievementData), f.I32(1), f.Str("AllProperties");
        f.U8(3), f.Str(mapName), f.I32(2);            // member type: system class; library
        f.U8(9), f.I32(3);                            // AllProperties -> object 3
        f.U8(4), f.I32(3), f.Str(mapName), f.I32(4);  // the map
        for (auto name : {"Version", "Comparer", "HashSize", "KeyValuePairs"}) f.Str(name);
        f.U8(0), f.U8(4), f.U8(0), f.U8(3);
        f.U8(8), f.Str(comparer), f.I32(2), f.U8(8), f.Str(pairArray);
        f.I32(static_cast<int>(pairs.size())), f.U8(9), f.I32(4), f.I32(23);
        if (pairs.empty())
            f.U8(10);
        else
            f.U8(9), f.I32(5);
        f.U8(5), f.I32(4), f.Str(comparer), f.I32(0), f.I32(2);  // the comparer, without members
        if (!pairs.empty()) {
            f.U8(7), f.I32(5), f.U8(0), f.I32(1), f.I32(static_cast<int>(pairs.size())), f.U8(3), f.Str(Binder::kPair);
            int id = 6;
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                if (i == 0) {
                    f.U8(4), f.I32(id++), f.Str(Binder::kPair), f.I32(2), f.Str("key"), f.Str("value");
                    f.U8(4), f.U8(0), f.Str(Binder::kEnum), f.I32(2), f.U8(8);
                    f.U8(5), f.I32(id++), f.Str(Binder::kEnum), f.I32(1), f.Str("value__"), f.U8(0), f.U8(8), f.I32(2);
                } else {
                    f.U8(1), f.I32(id++), f.I32(6);
                    f.U8(1), f.I32(id++), f.I32(7);
                }
                f.I32(pairs[i].first), f.I32(pairs[i].second);
            }
        }
        f.U8(11);
        return f.bytes;
    }

private:
    void U8(std::uint8_t b) { bytes.push_back(b); }
    void I32(int v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    }
    void Str(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            const std::uint8_t b = n & 0x7f;
            n >>= 7;
            U8(n ? (b | 0x80) : b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    Bytes bytes;
};

}  // namespace korvel::test
