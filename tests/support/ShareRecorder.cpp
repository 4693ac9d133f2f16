/*
 * Collects what the device bridge is asked to share or open, through callbacks installed for the
 * recorder's lifetime, and builds the settings text such tests start from. The callbacks capture
 * this, so the destructor replaces them with empty ones before the vectors are destroyed.
 */
#include "tests/support/ShareRecorder.h"

#include "platform/device/Device.h"

namespace korvel::test {

std::string ShareLinkSettings(const platform::json::Tree& more) {
    platform::json::Tree settings = {{"Korvel",
                                      {{"ShareSubject", "Korvel"},
                                       {"ShareLink", ""},
                                       {"FanGroupUrl", kFanGroupUrl},
                                       {"SiblingAppUrl", kSiblingAppUrl}}}};
    // Merging goes member by member: {"Korvel": {"ShareLink": "x"}} changes that one value and
    // keeps the other three, while a null removes its member.
    settings.merge_patch(more);
    return settings.dump();
}

ShareRecorder::ShareRecorder() {
    platform::Device::SetShareObserver(
        [this](const std::string& subject, const std::string& text, const std::string& target) {
            shares.push_back({subject, text, target});
        });
    platform::Device::SetUrlOpener([this](const std::string& url) {
        opened.push_back(url);
        return true;
    });
}

ShareRecorder::~ShareRecorder() {
    platform::Device::SetShareObserver({});
    platform::Device::SetUrlOpener({});
    platform::Device::SetInstalledPackages({});
}

std::vector<std::string> ShareRecorder::Lines() const {
    std::vector<std::string> lines;
    for (const Share& share : shares) lines.push_back(share.subject + "|" + share.text + "|" + share.target);
    return lines;
}

}  // namespace korvel::test
