/*
 * Carries an update offer to the popup in steps: SetAppUpdate fills appUpdateData from the feed or
 * the cache, LoadPicture asks for the picture, and PictureLoaded saves or falls back, picks the
 * sprite and tries to show the popup. Init has to run first, since it sets the cache path and the
 * popup; with an empty path nothing is loaded and saving fails. Push messages take a separate
 * route that opens a link or hides the popup.
 */
#include "ads/features/AppUpdateManager.h"

#include <charconv>

#include "ads/features/KitRecordFile.h"
#include "ads/features/SAFManager.h"
#include "ads/features/SAFPopUp.h"
#include "ads/features/StoreLinks.h"
#include "ads/features/UpdateChecker.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"
#include "platform/device/Device.h"
#include "platform/vendors/PushServiceStandIn.h"

namespace StandaloneFeatures {

using platform::vendors::PushServiceStandIn;

// Read takes the fields in exactly this order and accepts nothing after them, so a field added
// here must be added there at the same place.
std::vector<std::uint8_t> AppUpdateData::Encode() const {
    KitRecordWriter writer(KitRecordTag::AppUpdate);
    writer.Text(Title);
    writer.Text(Text);
    writer.Float(Version);
    writer.Text(ImageUrl);
    writer.Text(AppUrl);
    writer.Bool(cancelable);
    writer.Bool(showImmidiate);
    writer.Int(appearCountPerUser);
    writer.Bytes(ImageBytes);
    return writer.data();
}

std::optional<AppUpdateData> AppUpdateData::Decode(std::vector<std::uint8_t> bytes) {
    auto reader = KitRecordReader::FromBytes(std::move(bytes), KitRecordTag::AppUpdate);
    return reader ? Read(*reader) : std::nullopt;
}

std::optional<AppUpdateData> AppUpdateData::Read(KitRecordReader& reader) {
    AppUpdateData d;
    // The && chain reads from left to right and stops at the first field that fails.
    const bool read = reader.Text(d.Title) && reader.Text(d.Text) && reader.Float(d.Version) &&
                      reader.Text(d.ImageUrl) && reader.Text(d.AppUrl) && reader.Bool(d.cancelable) &&
                      reader.Bool(d.showImmidiate) && reader.Int(d.appearCountPerUser) && reader.Bytes(d.ImageBytes);
    // Left-over bytes also refuse the record, so a partly matching file never yields a half-filled
    // offer.
    if (!read || !reader.Finished()) return std::nullopt;
    return d;
}

namespace {

/// The shortest text that reads back as the offer's version ("1.9", "2").
std::string VersionText(float version) {
    // With more digits, 1.9f would print as 1.89999998 and no longer match the version that was
    // meant.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, version);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

void AppUpdateManager::Init(const std::string& defaultSprite_, SAFPopUp* popUp) {
    defaultSprite = defaultSprite_;
    appUpdatePop = popUp;
    const std::string prefix = SAFManager::instance ? SAFManager::instance->SavedFileName : "verdo";
    SessionDataLocation = engine::Storage::persistentDataPath() + "/" + prefix + kFileSuffix;
    // std::exchange returns the old flag, so only the first Init subscribes. Later calls still
    // replace the sprite, popup and path without handling each offer twice.
    if (!std::exchange(joinedFeed_, true))
        feed_ = SAFManager::AppUpdateData.Add(engine::Bind(
            this, [](AppUpdateManager* self, const std::optional<AppUpdateInfo>& info) { self->SetAppUpdate(info); }));
    FirebaseMessageInit();
}

void AppUpdateManager::FirebaseMessageInit() {
    PushServiceStandIn& push = PushServiceStandIn::Shared();
    // The service keeps its handlers; bound to this manager, they do nothing once it is gone.
    if (!std::exchange(joinedPush_, true)) {
        push.SubscribeTokenReceived(engine::Bind(this, &AppUpdateManager::OnTokenReceived));
        push.SubscribeMessageReceived(engine::Bind(this, &AppUpdateManager::OnMessageReceived));
    }
    (void)push.Token();
}

void AppUpdateManager::OnDestroy() {
    // feed_ holds a real subscription only after Init has joined the feed.
    if (joinedFeed_) SAFManager::AppUpdateData.Remove(feed_);
    StoreLinks::ReleaseSprite(appLogoSprite);
}

// A feed offer leaves the hub's showing count alone here, while a cached one restores it from
// appearCountPerUser. With neither, appUpdateData keeps what it held and its picture is still
// requested.
void AppUpdateManager::SetAppUpdate(const std::optional<AppUpdateInfo>& info) {
    if (info) {
        appUpdateData.Title = info->title;
        appUpdateData.Text = info->message;
        appUpdateData.Version = info->version;
        appUpdateData.ImageUrl = info->imageURL;
        appUpdateData.AppUrl = info->appStoreURL;
        appUpdateData.cancelable = info->cancelable;
        appUpdateData.showImmidiate = info->showImmidiate;
        appUpdateData.appearCountPerUser = info->appearCountPerUser;
    } else if (auto cached = LoadGameData()) {
        appUpdateData = std::move(*cached);
        if (SAFManager* hub = SAFManager::instance.get()) hub->UpdatePopupShowCount = appUpdateData.appearCountPerUser;
    }
    LoadPicture();
}

void AppUpdateManager::LoadPicture() {
    loadingPicture_ = true;
    StoreLinks::FetchPicture(appUpdateData.ImageUrl, engine::Bind(this, &AppUpdateManager::PictureLoaded));
}

void AppUpdateManager::PictureLoaded(const std::optional<std::vector<std::uint8_t>>& png) {
    loadingPicture_ = false;
    if (png) {
        // The bytes go in before saving, so the cache file holds the offer together with its
        // picture.
        appUpdateData.ImageBytes = *png;
        (void)SaveGamedata();
    } else {
        engine::Debug::Log("Update picture: download failed; using the cached offer");
        // The cached offer replaces the new one entirely, so text, link and picture stay from the
        // same offer.
        auto cached = LoadGameData();
        if (!cached) {
            // With no cache either, the offer is emptied and the method ends without changing the
            // sprite or showing the popup.
            appUpdateData = {};
            return;
        }
        appUpdateData = std::move(*cached);
    }
    std::optional<std::string> sprite;
    if (!appUpdateData.ImageBytes.empty()) sprite = StoreLinks::SpriteOfPng(appUpdateData.ImageBytes);
    // A missing picture, or one that gives no sprite, falls back to defaultSprite.
    TakeSprite(sprite.value_or(defaultSprite));
    ShowPopupNonCancelable(appUpdatePop.get());
}

void AppUpdateManager::TakeSprite(std::string sprite) {
    // The old sprite is released only when the name changes; otherwise the one about to be shown
    // would be released.
    if (sprite != appLogoSprite) StoreLinks::ReleaseSprite(appLogoSprite);
    appLogoSprite = std::move(sprite);
}

std::optional<AppUpdateData> AppUpdateManager::LoadGameData() const {
    if (SessionDataLocation.empty()) return std::nullopt;
    auto reader = KitRecordReader::Open(SessionDataLocation, KitRecordTag::AppUpdate);
    return reader ? AppUpdateData::Read(*reader) : std::nullopt;
}

engine::Status AppUpdateManager::SaveGamedata() const {
    const auto bytes = appUpdateData.Encode();
    engine::Status status = SessionDataLocation.empty() ? engine::Status::Fail("no cache file path")
                                                        : engine::FileIO::WriteAllBytes(SessionDataLocation, bytes);
    if (!status) engine::Debug::LogError("App update cache: " + status.Message());
    return status;
}

void AppUpdateManager::ShowPopupNonCancelable(SAFPopUp* popup) {
    SAFManager* hub = SAFManager::instance.get();
    const auto newer =
        UpdateChecker::CompareVersions(platform::Device::AppVersion(), VersionText(appUpdateData.Version));
    // newer is tested twice because an empty result and a plain false both have to stop the offer.
    if (!newer || !*newer || !appUpdateData.showImmidiate || !popup || !hub || hub->UpdatePopupShowCount <= 0) return;
    if (!StoreLinks::IsOwnStorePage(appUpdateData.AppUrl)) {
        engine::Debug::LogWarning("Update offer: the link is not the app's store page; not shown");
        return;
    }
    popup->Show(appLogoSprite, appUpdateData.Title, appUpdateData.Text, appUpdateData.AppUrl, appUpdateData.cancelable,
                nullptr, nullptr);
    // Lowered only after showing, so a refused offer uses up nothing. A count of 1 shows the popup
    // once, drops to 0 and stops the next call above.
    --hub->UpdatePopupShowCount;
}

// Unlike ShowPopupNonCancelable, this ignores the version, showImmidiate and the showing count,
// and the popup can be cancelled whatever the offer says.
void AppUpdateManager::ShowPopUp() {
    if (!appUpdatePop) return;
    // The popup's link is the app's own store page or nothing.
    const std::string link = StoreLinks::IsOwnStorePage(appUpdateData.AppUrl) ? appUpdateData.AppUrl : "";
    appUpdatePop->Show(appLogoSprite, appUpdateData.Title, appUpdateData.Text, link, true, nullptr, nullptr);
}

void AppUpdateManager::UpdateButtonPass() {
    // Tested again at the press, because SetAppUpdate may have replaced the offer since the popup
    // was shown.
    if (!StoreLinks::IsOwnStorePage(appUpdateData.AppUrl)) {
        engine::Debug::LogWarning("Update offer: the link is not the app's store page; nothing opened");
        return;
    }
    StoreLinks::Open(appUpdateData.AppUrl);
}

void AppUpdateManager::OnTokenReceived(const void*, const platform::vendors::PushTokenEvent&) {
    engine::Debug::Log("Push messaging: registration token received");
}

// An "updateurl" entry decides alone, even when its link is refused. Without one, "updatepopup"
// equal to "true" leaves the popup as it is, and any other message hides it.
void AppUpdateManager::OnMessageReceived(const void*, const platform::vendors::PushMessageEvent& message) {
    const auto& data = message.Data;
    if (auto it = data.find("updateurl"); it != data.end()) {
        if (StoreLinks::IsOwnStorePage(it->second))
            StoreLinks::Open(it->second);
        else
            engine::Debug::LogWarning("Push message: the update link is not the app's store page; ignored");
        return;
    }
    if (auto it = data.find("updatepopup"); it != data.end() && it->second == "true") return;
    if (appUpdatePop) appUpdatePop->gameObject()->SetActive(false);
}

}  // namespace StandaloneFeatures
