#pragma once
// The update prompt of the features hub: turns the feed's update record into the kit's popup, keeps the last offer
// with its picture in a cache file for when the feed or the picture cannot be fetched, and handles push messages
// that carry an update link. Only the app's own store page is ever opened.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ads/features/FeaturesFeed.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/storage/Result.h"

namespace platform::vendors {
struct PushMessageEvent;
struct PushTokenEvent;
}  // namespace platform::vendors

namespace StandaloneFeatures {

class KitRecordReader;
class SAFPopUp;

/// The cached offer.
struct AppUpdateData {
    std::string Title, Text;
    float Version = 0;
    std::string ImageUrl, AppUrl;
    bool cancelable = false;
    bool showImmidiate = false;
    int appearCountPerUser = 0;
    std::vector<std::uint8_t> ImageBytes;

    std::vector<std::uint8_t> Encode() const;
    /// The record of a cache file's bytes; none for anything else.
    static std::optional<AppUpdateData> Decode(std::vector<std::uint8_t> bytes);
    static std::optional<AppUpdateData> Read(KitRecordReader& reader);
};

class AppUpdateManager final : public engine::Behaviour {
public:
    static constexpr const char* kFileSuffix = "app_update_data.json";

    void Init(const std::string& defaultSprite, SAFPopUp* popUp);
    /// Joins the push messaging service's token and message events and asks for the token.
    void FirebaseMessageInit();
    /// Takes the feed's offer, or the cached one without it, then loads its picture and shows it when it may.
    void SetAppUpdate(const std::optional<AppUpdateInfo>& app_update_info);
    std::optional<AppUpdateData> LoadGameData() const;
    /// Writes the current offer to the cache file, replacing it; a failure is logged and returned.
    engine::Status SaveGamedata() const;
    /// Shows the offer when it is newer than the build, to be shown at once, has showings left and links to the
    /// app's own store page.
    void ShowPopupNonCancelable(SAFPopUp* popup);
    void ShowPopUp();
    void UpdateButtonPass();
    void OnTokenReceived(const void* sender, const platform::vendors::PushTokenEvent& token);
    void OnMessageReceived(const void* sender, const platform::vendors::PushMessageEvent& message);

    std::string SessionDataLocation;
    AppUpdateData appUpdateData;
    std::string appLogoSprite;
    std::string defaultSprite;
    engine::Handle<SAFPopUp> appUpdatePop;
    /// Whether a picture download is under way.
    bool loadingPicture() const { return loadingPicture_; }

private:
    void OnDestroy() override;
    void LoadPicture();
    void PictureLoaded(const std::optional<std::vector<std::uint8_t>>& png);
    void TakeSprite(std::string sprite);

    engine::Subscription feed_;
    bool joinedFeed_ = false, joinedPush_ = false, loadingPicture_ = false;
};

}  // namespace StandaloneFeatures
