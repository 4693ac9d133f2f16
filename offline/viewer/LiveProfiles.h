#pragma once
// The invented players of the live-match lobby's cards: a name and a picture per profile, dealt afresh for
// every listing.

#include <string>
#include <vector>

namespace RIZUVO {

class LiveProfiles {
public:
    struct Profile {
        std::string name;
        std::string picture;  ///< a sprite id
    };

    /// Replaces the profiles by `count` new ones: shuffled names and pictures, no name twice before all were used.
    static void MakeProfiles(int count);
    /// The name of profile i; a name from the list for an index beyond the dealt profiles.
    static std::string GetNameByIndex(int i);
    static std::string GetPictureByIndex(int i);
    static int Count() { return static_cast<int>(Profiles().size()); }

private:
    static std::vector<Profile>& Profiles();
};

}  // namespace RIZUVO
