#include "ads/features/StoreLinks.h"

#include <algorithm>

#include "ads/features/SAFManager.h"
#include "engine/render/SpriteBook.h"
#include "engine/storage/Log.h"
#include "platform/device/Device.h"
#include "platform/net/Picture.h"
#include "platform/vendors/StoreStandIn.h"

namespace StandaloneFeatures::StoreLinks {

using platform::vendors::StoreStandIn;

namespace {

/// The widest and tallest offer picture decoded.
constexpr std::uint32_t kMaxPictureSide = 2048;

}  // namespace

std::string OwnStorePage() {
    return StoreStandIn::WebPage(platform::Device::PackageName());
}

bool IsOwnStorePage(const std::string& link) {
    const auto package = StoreStandIn::PackageOf(link);
    return package && *package == platform::Device::PackageName();
}

bool IsAllowedStorePage(const std::string& link, const std::vector<std::string>& packages) {
    // PackageOf alone is not enough here, since it also reads the app-link form. An empty package
    // list allows nothing.
    if (!StoreStandIn::IsWebPage(link)) return false;
    const auto package = StoreStandIn::PackageOf(link);
    return package && std::find(packages.begin(), packages.end(), *package) != packages.end();
}

bool Open(const std::string& link) {
    const auto page = StoreStandIn::Shared().OpenPage(link);
    return page && platform::Device::OpenUrl(*page);
}

bool OpenStoreOrWeb(const std::string& link) {
    // Once a package is recognised, the result of Open is final; a failed store link is not
    // retried as a plain address.
    if (StoreStandIn::PackageOf(link)) return Open(link);
    return platform::Device::OpenUrl(link);
}

void FetchPicture(const std::string& url,
                  std::function<void(const std::optional<std::vector<std::uint8_t>>&)> callback) {
    SAFManager* hub = SAFManager::instance.get();
    if (!hub) {
        engine::Debug::Log("Features picture: no features hub");
        // This runs before FetchPicture returns, so the caller's state must be ready before the
        // call. The callback must not be empty, as it is invoked unchecked.
        callback(std::nullopt);
        return;
    }
    hub->GetImageBytes(url, std::move(callback));
}

std::optional<std::string> SpriteOfPng(std::span<const std::uint8_t> png) {
    auto picture = platform::DecodePicture(png, kMaxPictureSide);
    if (!picture) return std::nullopt;
    auto image = engine::render::Image::FromRgbaBytes(picture->width, picture->height, picture->rgba);
    if (image.pixels.empty()) return std::nullopt;
    return engine::render::SpriteBook::AddPicture(std::move(image));
}

void ReleaseSprite(const std::string& sprite) {
    // The prefix is the only test, so the id of a bundled sprite can be passed here without
    // effect.
    if (sprite.starts_with("remote/")) engine::render::SpriteBook::RemovePicture(sprite);
}

}  // namespace StandaloneFeatures::StoreLinks
