#pragma once
// Invitation links of the attribution service. The vendor's link generator is installed as a service; a link
// request completes when that service delivers the link.

#include <functional>
#include <map>
#include <string>

#include "engine/routine/Task.h"

namespace QZ {

class AppsFlyerManager {
public:
    using Params = std::map<std::string, std::string>;
    /// Asks the vendor for a user invitation link of the template; `deliver` may be called on any thread.
    using LinkService =
        std::function<void(const std::string& templateId, const Params& params, std::function<void(std::string)>)>;

    /// Installs (or, with an empty function, removes) the vendor's link generator.
    static void InstallLinkService(LinkService service);

    /// An invitation link for the parameters, with "iscache" "false" and "is_retargeting" "true" added. The task
    /// waits, checking every 50 ms, until the service delivers; without a service it fails at once.
    static engine::Task<std::string> generateInviteLink(const std::string& onlinkId, Params linkParams);
};

}  // namespace QZ
