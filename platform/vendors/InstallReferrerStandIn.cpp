/*
 * Answers each request synchronously from an optional answer kept under a mutex.
 */
#include "platform/vendors/InstallReferrerStandIn.h"

namespace platform::vendors {

InstallReferrerStandIn& InstallReferrerStandIn::Shared() {
    static InstallReferrerStandIn service;
    return service;
}

void InstallReferrerStandIn::Request(const std::function<void(const InstallReferrerAnswer&)>& done) {
    InstallReferrerAnswer answer;
    {
        std::lock_guard lock(mutex_);
        // The answer is copied so that the lock is released before the callback runs; a callback
        // that calls back into this service would otherwise deadlock.
        answer = answer_.value_or(InstallReferrerAnswer{std::nullopt, kNotFromStore, ""});
    }
    if (done) done(answer);
}

void InstallReferrerStandIn::SetAnswerForTests(std::optional<InstallReferrerAnswer> answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
}

}  // namespace platform::vendors
