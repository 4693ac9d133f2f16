#pragma once
// A desktop stand-in for the analytics and crash-report service: it keeps what it is sent, so that the app's
// events and keys can be inspected, and reports its dependencies available at once.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform::vendors {

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
};

class AnalyticsStandIn {
public:
    static AnalyticsStandIn& Shared();

    /// Calls back with whether the service can be used; the stand-in answers true at once unless told otherwise.
    void CheckDependencies(const std::function<void(bool available)>& done);
    void LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters = {});

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void SetAvailable(bool available) { available_ = available; }
    /// Forgets everything it was sent (tests).
    void Reset();

private:
    std::vector<AnalyticsEvent> events_;
    bool available_ = true;
};

}  // namespace platform::vendors
