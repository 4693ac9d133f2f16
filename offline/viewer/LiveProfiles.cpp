/*
 * Deals name and picture pairs from two fixed pools into one static list shared by all callers.
 * MakeProfiles replaces the list, and the getters read it. For an index outside it they fall back
 * on the unshuffled pools, so any index gets an answer.
 */
#include "offline/viewer/LiveProfiles.h"

#include <algorithm>
#include <array>

#include "app/util/GameRandom.h"

namespace RIZUVO {

namespace {

constexpr std::array<const char*, 40> kNames{
    "Arlen",  "Brisa",  "Calder", "Dovie",  "Emrys",  "Fenna",  "Garrik", "Halle",  "Ivor",   "Jessa",
    "Kellan", "Liora",  "Maddox", "Nerys",  "Orrin",  "Pella",  "Quill",  "Rowan",  "Sabine", "Tobin",
    "Ulla",   "Vance",  "Wren",   "Xander", "Yara",   "Zev",    "Anouk",  "Bram",   "Cosima", "Dario",
    "Elske",  "Faron",  "Greta",  "Hollis", "Ines",   "Joss",   "Kiona",  "Lenz",   "Mirela", "Niko"};
constexpr int kPictures = 24;  // picture avatars from 500

}  // namespace

std::vector<LiveProfiles::Profile>& LiveProfiles::Profiles() {
    static std::vector<Profile> profiles;
    return profiles;
}

void LiveProfiles::MakeProfiles(int count) {
    std::vector<int> names(kNames.size()), pictures(kPictures);
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = static_cast<int>(i);
    for (std::size_t i = 0; i < pictures.size(); ++i) pictures[i] = 500 + static_cast<int>(i);
    // Names and pictures are shuffled separately, so a name is not tied to one picture.
    std::shuffle(names.begin(), names.end(), Korvel::GameRandom::Generator());
    std::shuffle(pictures.begin(), pictures.end(), Korvel::GameRandom::Generator());
    auto& profiles = Profiles();
    profiles.clear();
    // Both pools wrap around: pictures repeat from profile 24 on, names from profile 40 on. A
    // count of zero or less leaves the list empty.
    for (int i = 0; i < count; ++i)
        profiles.push_back({kNames[static_cast<std::size_t>(names[i % names.size()])],
                            "avatar/" + std::to_string(pictures[i % pictures.size()])});
}

std::string LiveProfiles::GetNameByIndex(int i) {
    const auto& profiles = Profiles();
    if (i >= 0 && i < static_cast<int>(profiles.size())) return profiles[i].name;
    // A negative index counts as 0, and 45 gives entry 5.
    return kNames[static_cast<std::size_t>(std::max(i, 0)) % kNames.size()];
}

std::string LiveProfiles::GetPictureByIndex(int i) {
    const auto& profiles = Profiles();
    if (i >= 0 && i < static_cast<int>(profiles.size())) return profiles[i].picture;
    // Index 30 gives picture 506, as 30 % 24 is 6.
    return "avatar/" + std::to_string(500 + std::max(i, 0) % kPictures);
}

}  // namespace RIZUVO
