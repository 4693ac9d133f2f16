/*
 * Checks that the reader turns a generated binary file into a map of ids to counts, and that it
 * refuses the damaged or altered inputs tried here. Apart from the oversized one, the files come
 * from BinaryAchievementFile::Make, and the bad ones are cut, extended, overwritten or made from
 * unusual pairs or names. The name binder is also tested alone, because its refusal message has to
 * reach the reader's caller unchanged.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lobby/achievements/AchievementSerializationBinder.h"
#include "tests/lobby/achievements/BinaryAchievementFile.h"

using namespace LOBBY;
using korvel::test::BinaryAchievementFile;

namespace {

TEST(AchievementBinaryReader, ReadsTheStoredMapOfIdToCount) {
    // The stored numbers 0, 18 and 21 must come back as the three enumerators below. The last has
    // a count of 0, which shows that a zero entry is kept and not dropped.
    const auto read = ReadBinaryAchievementData(BinaryAchievementFile::Make({{0, 12}, {18, 3}, {21, 0}}));
    ASSERT_TRUE(read) << read.Message();
    EXPECT_EQ(read->AllProperties,
              (std::map<AllAchievementPropertyIDs, int>{{AllAchievementPropertyIDs::WIN_GAME, 12},
                                                        {AllAchievementPropertyIDs::LUCKY_ROUND_PLAY, 3},
                                                        {AllAchievementPropertyIDs::ALL_HAND_WIN, 0}}));
    // With no pairs, Make writes neither the array nor a reference to it, and that must still read
    // as an empty map.
    const auto empty = ReadBinaryAchievementData(BinaryAchievementFile::Make({}));
    ASSERT_TRUE(empty) << empty.Message();
    EXPECT_TRUE(empty->AllProperties.empty());
}

TEST(AchievementBinaryReader, BinderMapsTheStoredNamesAndRefusesTheRest) {
    using T = AchievementStoredType;
    const std::vector<std::pair<std::string, std::optional<T>>> cases = {
        {"AchievementData", T::AchievementData},
        {"System.Collections.Generic.Dictionary`2[[AllAchievementPropertyIDs, Assembly-CSharp]]", T::Map},
        {"System.Collections.Generic.EnumEqualityComparer`1[[AllAchievementPropertyIDs, Assembly-CSharp]]",
         T::Comparer},
        {"System.Collections.Generic.KeyValuePair`2[[AllAchievementPropertyIDs, x],[System.Int32, y]][]", T::Pair},
        {"AllAchievementPropertyIDs", T::Enum},
        {"System.Diagnostics.Process", std::nullopt},
        {"", std::nullopt},
        {", Assembly-CSharp", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        const auto bound = AchievementSerializationBinder::BindToType("Assembly-CSharp", name);
        EXPECT_EQ(bound.Ok(), expected.has_value()) << name;
        if (expected && bound) {
            EXPECT_EQ(bound.Value(), *expected) << name;
        }
        if (!expected) {
            EXPECT_EQ(bound.Message(), "Type " + name + " is not supported for deserialization.");
        }
    }
}

TEST(AchievementBinaryReader, AnythingButTheOneShapeIsUnreadable) {
    // Two pairs, because the first spells out its types in full and the second refers back to ids
    // 6 and 7; the cuts then fall inside both forms.
    const auto good = BinaryAchievementFile::Make({{0, 1}, {1, 2}});
    // Every cut of a good file is refused, never read past its end.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(ReadBinaryAchievementData({good.data(), n})) << "cut at " << n;

    auto trailing = good;
    trailing.push_back(0);
    auto hugeString = good;
    // The header takes 17 bytes, the next record's leading byte 1 and its id 4, so the length
    // starts at offset 22. Seven bits count per byte, lowest first: 127 + 127 * 128 + 127 * 16384
    // = 2097151.
    hugeString[22] = 0xff, hugeString[23] = 0xff, hugeString[24] = 0x7f;  // the library name's length
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"unsupported type", BinaryAchievementFile::Make({{0, 1}}, "System.Collections.Hashtable")},
        {"unknown id", BinaryAchievementFile::Make({{22, 1}})},
        {"negative id", BinaryAchievementFile::Make({{-1, 1}})},
        {"id twice", BinaryAchievementFile::Make({{3, 1}, {3, 2}})},
        {"data after the end", trailing},
        {"string beyond the bound", hugeString},
        {"too large", std::vector<std::uint8_t>(AchievementBinaryLimits::kMaxFileBytes + 1, 0)},
    };
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(ReadBinaryAchievementData(bytes)) << what;
    const auto refused =
        ReadBinaryAchievementData(BinaryAchievementFile::Make({{0, 1}}, "System.Collections.Hashtable"));
    EXPECT_EQ(refused.Message(), "Type System.Collections.Hashtable is not supported for deserialization.");
}

}  // namespace
