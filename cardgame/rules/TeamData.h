#pragma once
// Per-deal team records of the offline game: card points and match points, and the deal's raised stakes.

namespace Korvel {

struct TeamData {
    int score = 0;      ///< card points taken in the deal
    int gamePoint = 0;  ///< match points
    bool operator==(const TeamData&) const = default;
};

struct BothTeamData {
    TeamData TopDownTeamData;    ///< seats 0 and 2
    TeamData LeftRightTeamData;  ///< seats 1 and 3
    /// The team of `seat`: even seats are top-down.
    TeamData& Of(int seat) { return seat % 2 == 0 ? TopDownTeamData : LeftRightTeamData; }
    bool operator==(const BothTeamData&) const = default;
};

struct Challenges {
    bool calldouble = false;
    bool callredouble = false;
    bool callset = false;
    bool playSingleHand = false;
    int singleHandPlayerIndex = 0;
    int seventhCardPlayerIndex = 0;
    bool operator==(const Challenges&) const = default;
};

}  // namespace Korvel
