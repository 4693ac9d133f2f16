#pragma once
// The two posts of the telemetry collector and the heartbeat row that closes every counter upload. Both posts are
// URL-encoded forms to the stats URL, answered with a JSON object whose boolean "success" says whether the
// collector took them; both block their calling thread (a worker) and never throw.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QZ {

/// The process's running heartbeat counts; each step of a kind's number and total is one atomic step.
class HeartBeatStat {
public:
    /// The heartbeat row: "heartbeat", the kind's number after this row, the kind, its running total after adding
    /// `lastHeartBeatStatCount`, the count, "Foreground", "", the UTC second, then the recorder's country, city,
    /// isp, client version and session id.
    static std::string GenerateHeartBeatStat(int lastHeartBeatStatCount, const std::string& kingdom);

    struct Counts {
        std::int32_t counterSeqNo, counterTotal, openSeqNo, openTotal;
    };
    static Counts Current();
    static void ResetForTests();
};

class HttpCounterStatsUtil {
public:
    /// Posts "p" = the upload text, "|" and a heartbeat of kind "counter" counting the text's parts split on "|".
    /// The heartbeat's number is used up whatever the answer. True when the collector took it.
    static bool HttpPostCounterStatsAsync(const std::string& serializedCounterStats, const std::string& statsServerUrl);
};

class HttpOpenStatsUtil {
public:
    using FormMap = std::map<std::string, std::string>;
    /// Posts every app-open row in its own "o" post: the lines of `serializedOpenStats` (an open file's text, one
    /// row a line), then the "o" texts of `postValues`. nullopt when there was nothing to send or every post was
    /// taken; otherwise the rows that were not taken, in order, for the caller to keep.
    static std::optional<std::vector<std::string>> HttpPostOpenStats(const std::string& url,
                                                                     const std::vector<FormMap>* postValues,
                                                                     const std::string& serializedOpenStats);
};

}  // namespace QZ
