#pragma once
// The oldest achievement file holds one `AchievementData` in the binary object serialisation of the first
// versions of the app. Its reader is deliberately narrow: it takes only the record kinds that one shape needs
// (a class with a map of id to 32-bit integer, the map's comparer and its array of key-value pairs), resolves
// every stored type name through the binder and bounds every length and count. Anything else is unreadable.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/storage/Result.h"
#include "lobby/achievements/AchievementData.h"

namespace LOBBY {

/// The types a stored type name may stand for.
enum class AchievementStoredType { AchievementData, Map, Comparer, Pair, Enum };

class AchievementSerializationBinder {
public:
    /// Full names of the stored types, as the oldest files name them.
    static constexpr std::string_view kAchievementData = "AchievementData";
    static constexpr std::string_view kMap =
        "System.Collections.Generic.Dictionary`2[[AllAchievementPropertyIDs, Assembly-CSharp, Version=0.0.0.0, "
        "Culture=neutral, PublicKeyToken=null],[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
        "PublicKeyToken=b77a5c561934e089]]";
    static constexpr std::string_view kPair =
        "System.Collections.Generic.KeyValuePair`2[[AllAchievementPropertyIDs, Assembly-CSharp, Version=0.0.0.0, "
        "Culture=neutral, PublicKeyToken=null],[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
        "PublicKeyToken=b77a5c561934e089]]";
    static constexpr std::string_view kEnum = "AllAchievementPropertyIDs";

    /// The type a stored name stands for, or "Type <name> is not supported for deserialization.".
    static engine::Result<AchievementStoredType> BindToType(std::string_view assemblyName, std::string_view typeName);
};

/// Limits of the reader; a file beyond any of them is unreadable.
struct AchievementBinaryLimits {
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;
    static constexpr std::uint32_t kMaxStringBytes = 1024;
    static constexpr std::int32_t kMaxMembers = 8;
    static constexpr std::int32_t kMaxPairs = 1024;
    static constexpr std::size_t kMaxRecords = 4096;
};

/// Reads the oldest file's bytes into the older record.
engine::Result<AchievementData> ReadBinaryAchievementData(std::span<const std::uint8_t> bytes);

}  // namespace LOBBY
