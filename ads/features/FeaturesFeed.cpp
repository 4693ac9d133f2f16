/*
 * Turns the text of a features response into one JsonData. Parse gives up only when the text is
 * not JSON or its root is not an object. After that the helpers copy each member that is present
 * with the expected type and leave the record's default otherwise, so one bad member does not cost
 * the rest.
 */
#include "ads/features/FeaturesFeed.h"

#include "platform/json/Json.h"

namespace StandaloneFeatures {

namespace {

using platform::json::Tree;

void Read(const Tree& object, const char* key, std::string& out) {
    if (auto it = object.find(key); it != object.end() && it->is_string()) out = it->get<std::string>();
}

template <class N>
void ReadNumber(const Tree& object, const char* key, N& out) {
    // Takes JSON numbers only: 5 is read, while "5" in quotes leaves `out` as it was.
    if (auto it = object.find(key); it != object.end() && it->is_number()) out = it->get<N>();
}

void Read(const Tree& object, const char* key, bool& out) {
    if (auto it = object.find(key); it != object.end() && it->is_boolean()) out = it->get<bool>();
}

// The result points into `root`, so it may be used only while the tree lives; an absent key and a
// member that is not an object both give null.
const Tree* Member(const Tree& root, const char* key) {
    auto it = root.find(key);
    return it != root.end() && it->is_object() ? &*it : nullptr;
}

/// The members the cross-promotion and update records share.
template <class Record>
void ReadOffer(const Tree& object, Record& r) {
    Read(object, "title", r.title);
    Read(object, "message", r.message);
    Read(object, "imageURL", r.imageURL);
    Read(object, "appStoreURL", r.appStoreURL);
    ReadNumber(object, "appearCountPerUser", r.appearCountPerUser);
}

}  // namespace

std::optional<JsonData> JsonData::Parse(std::string_view text) {
    auto tree = platform::json::Parse(text);
    if (!tree || !tree.Value().is_object()) return std::nullopt;
    const Tree& root = tree.Value();
    JsonData data;
    if (const Tree* c = Member(root, "cross_promo_info")) ReadOffer(*c, data.cross_promo_info);
    if (const Tree* u = Member(root, "app_update_info")) {
        auto& r = data.app_update_info;
        ReadOffer(*u, r);
        ReadNumber(*u, "version", r.version);
        Read(*u, "cancelable", r.cancelable);
        Read(*u, "showImmidiate", r.showImmidiate);
    }
    if (const Tree* n = Member(root, "notification_info")) {
        auto& r = data.notification_info;
        Read(*n, "title", r.title);
        Read(*n, "message", r.message);
        Read(*n, "largeIcon", r.largeIcon);
        Read(*n, "smallIcon", r.smallIcon);
        ReadNumber(*n, "fireTime", r.fireTime);
        Read(*n, "channelName", r.channelName);
        int intent = 0;
        ReadNumber(*n, "intentId", intent);
        // Checked before the cast so that the enum holds only named values: 2 becomes UNFIN, while
        // 3 or -1 leaves MINI.
        if (intent >= 0 && intent <= 2) r.intentId = static_cast<IntentIDEnums>(intent);
    }
    return data;
}

}  // namespace StandaloneFeatures
