#pragma once
// Constants of the telemetry rows and uploads.

#include <array>
#include <cstddef>
#include <mutex>
#include <string>

namespace QZ {

struct GlobalVariables {
    static constexpr const char* STATS_FIELD_SEPARATOR = ",";
    static constexpr const char* STATS_VALUE_SEPARATOR = ":";
    static constexpr std::size_t STATS_COUNTER_COLUMN_LENGTH = 50;
    /// Removed from every text field of a row, one after the other in this order.
    static constexpr std::array<char, 5> INVALID_STATS_CHARS = {'\n', '\r', '|', ',', '"'};
    /// A text read and replaced from any thread.
    class SharedText {
    public:
        std::string Get() const {
            std::lock_guard lock(mutex_);
            return text_;
        }
        void Set(std::string text) {
            std::lock_guard lock(mutex_);
            text_ = std::move(text);
        }

    private:
        mutable std::mutex mutex_;
        std::string text_;
    };
    /// The upload address; empty until the recorder is given one.
    static inline SharedText STATS_SERVER_URL;
};

}  // namespace QZ
