#pragma once
// The keys of the player's profile data; the backend keeps each under "profile_data/" + key. The counters are
// integers, "last_five_match" and "username" texts.

namespace Profile::ProfileKey {

inline constexpr const char* ProfileData = "profile_data";
inline constexpr const char* TotalMatchStart = "total_match_start";
inline constexpr const char* TotalMatchEnd = "total_match_end";
inline constexpr const char* TotalWin = "total_win";
inline constexpr const char* WinFullBoard = "win_full_board";
inline constexpr const char* WinSingleHand = "win_single_hand";
inline constexpr const char* WinDouble = "win_double";
inline constexpr const char* WinRedouble = "win_redouble";
inline constexpr const char* WinTotalHand = "win_total_hand";
inline constexpr const char* CountBidCall = "count_bid_call";
inline constexpr const char* TotalBid = "total_bid";
inline constexpr const char* MaxGameTime = "max_game_time";
inline constexpr const char* LastFiveMatch = "last_five_match";
inline constexpr const char* UserName = "username";

}  // namespace Profile::ProfileKey
