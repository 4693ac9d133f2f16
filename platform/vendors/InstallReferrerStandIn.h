#pragma once
// A desktop stand-in for the store's install-referrer service. A desktop install comes through no store link, so
// a request is answered at once with no details and the error kNotFromStore; a test can set the answer the store
// would give. Safe to call from any thread.

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace platform::vendors {

/// The service's answer: the details under the store's member names ("installReferrer",
/// "referrerClickTimestampSeconds", ...), or none with an error and, when an exception caused it, its message.
struct InstallReferrerAnswer {
    std::optional<json::Tree> details;
    std::string error;
    std::string exceptionMessage;
};

class InstallReferrerStandIn {
public:
    static constexpr const char* kNotFromStore = "not installed from a store";

    static InstallReferrerStandIn& Shared();

    /// Asks for the details; `done` runs at once, on the calling thread, with the answer.
    void Request(const std::function<void(const InstallReferrerAnswer&)>& done);
    /// Tests: the answer of every later request; none gives the desktop's answer again.
    void SetAnswerForTests(std::optional<InstallReferrerAnswer> answer);

private:
    std::mutex mutex_;
    std::optional<InstallReferrerAnswer> answer_;
};

}  // namespace platform::vendors
