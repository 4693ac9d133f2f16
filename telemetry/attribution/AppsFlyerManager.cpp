#include "telemetry/attribution/AppsFlyerManager.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace QZ {

namespace {

std::mutex serviceMutex;
AppsFlyerManager::LinkService& Service() {
    static AppsFlyerManager::LinkService service;
    return service;
}

struct Delivery {
    std::mutex mutex;
    std::optional<std::string> link;
};

}  // namespace

void AppsFlyerManager::InstallLinkService(LinkService service) {
    std::lock_guard lock(serviceMutex);
    Service() = std::move(service);
}

engine::Task<std::string> AppsFlyerManager::generateInviteLink(const std::string& onlinkId, Params linkParams) {
    linkParams["iscache"] = "false";
    linkParams["is_retargeting"] = "true";
    LinkService service;
    {
        std::lock_guard lock(serviceMutex);
        service = Service();
    }
    if (!service)
        return engine::Task<std::string>::Run(
            []() -> std::string { throw std::runtime_error("No attribution link service"); });
    auto delivery = std::make_shared<Delivery>();
    service(onlinkId, linkParams, [delivery](std::string link) {
        std::lock_guard lock(delivery->mutex);
        if (!delivery->link) delivery->link = std::move(link);
    });
    return engine::Task<std::string>::Run([delivery] {
        for (;;) {
            {
                std::lock_guard lock(delivery->mutex);
                if (delivery->link) return *delivery->link;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

}  // namespace QZ
