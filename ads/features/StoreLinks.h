#pragma once
// The store pages the kit opens, and the pictures its offers show. A store page is opened through the store (its
// app-link or web form) and then in its web form in the browser; nothing else is opened this way.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace StandaloneFeatures::StoreLinks {

/// The app's own details page in its web form.
std::string OwnStorePage();
/// Whether `link` is the app's own details page, in the store's app-link form or its web form.
bool IsOwnStorePage(const std::string& link);
/// Whether `link` is a details page in its web form (https) of one of the packages named.
bool IsAllowedStorePage(const std::string& link, const std::vector<std::string>& packages);
/// Opens a store details page; false (nothing opened) for any other address.
bool Open(const std::string& link);
/// Opens a store details page through the store, any other address in the browser (http and https only).
bool OpenStoreOrWeb(const std::string& link);

/// Downloads the picture at `url` through the features hub (https only, its time-out) and passes its PNG bytes,
/// or none when there is no hub or the download fails.
void FetchPicture(const std::string& url,
                  std::function<void(const std::optional<std::vector<std::uint8_t>>&)> callback);
/// A sprite of a PNG picture, kept until ReleaseSprite; none when the bytes do not decode.
std::optional<std::string> SpriteOfPng(std::span<const std::uint8_t> png);
/// Drops a sprite SpriteOfPng made; other ids are left alone.
void ReleaseSprite(const std::string& sprite);

}  // namespace StandaloneFeatures::StoreLinks
