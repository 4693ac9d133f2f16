/*
 * Turns each request into a platform notification for the device helper and records it in a JSON
 * cache on disk, so that later calls can tell which ids still wait. A date is first turned into a
 * delay, DrawId settles the id, Request fills in the platform record, and AddLnDataToCache writes
 * the matching entry. Cache reads and writes go through UpdateCacheLNInfo, which also ages the
 * entries on each pass, so even a plain query rewrites the cache. The facade is one shared object
 * that InitializeQZNotification must create before GetInstance returns anything. The launch data
 * and the cache functions are static and work without it.
 */
#include "telemetry/notifications/LocalNotif.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "platform/device/AndroidBackgroundThread.h"
#include "platform/json/Record.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZLogger.h"

namespace QZ {

namespace {

constexpr const char* kModule = "Notification";

// The cache's clock. Due times are stored and compared in UTC, so a change of time zone does not
// move an entry.
std::int64_t NowUtcMs() {
    return engine::DateTime::UtcNow().ToUnixMilliseconds();
}

}  // namespace

// A second call replaces the facade, so pointers from an earlier GetInstance dangle afterwards.
// The new object is built before the old one is let go, so a constructor that throws leaves the
// old facade in place and the result is false. A null handler, or one without an object, gives an
// empty object name.
bool LocalNotif::InitializeQZNotification(const engine::Component* handler) {
    try {
        const engine::GameObject* object = handler ? handler->gameObject() : nullptr;
        notifier.reset(new LocalNotif(object ? object->name() : std::string()));
        return true;
    } catch (const std::exception& e) {
        QZLogger::error(kModule, e);
        return false;
    }
}

LocalNotif* LocalNotif::GetInstance() {
    return notifier.get();
}

void LocalNotif::ResetForTests() {
    notifier.reset();
    onAppLaunchData.reset();
    DiskCacheHandler::ResetForTests();
}

// The methods that schedule, cancel or query call this first, so a throw comes before the helper
// or the cache is touched.
void LocalNotif::Check() const {
    if (!localNotifier_) throw std::runtime_error("QZNotification is  not initialized");
}

void LocalNotif::AddListener(const QZListener& listener) {
    Check();
    QZObservable::Instance().RegisterListener(listener, QZObservableType::LocalNotif);
    if (!onAppLaunchData) return;
    // The listener gets a copy, because code it runs may replace or clear onAppLaunchData while
    // the message is still in use.
    const LNBackgroundMsgCls kept = *onAppLaunchData;
    QZObservable::Instance().ExecuteListener(kept, QZObservableType::LocalNotif);
    // Dropped only after the call: a listener that throws leaves the data kept for the next
    // AddListener, and one that returns normally ends its life.
    onAppLaunchData.reset();
}

void LocalNotif::RemoveListener(const QZListener& listener) {
    Check();
    QZObservable::Instance().UnregisterListener(listener, QZObservableType::LocalNotif);
}

// Only -1 asks for a draw; another id is returned as given. The draw runs from 0 up, so it can't
// produce -1 or -2, which the cache functions read as "none" and "all".
int LocalNotif::DrawId(int id) const {
    if (id != -1) return id;
    std::random_device device;
    return std::uniform_int_distribution<int>(0, std::numeric_limits<int>::max())(device);
}

platform::LocalNotification LocalNotif::Request(int id, const std::string& title, const std::string& message,
                                                const std::string& notifMsg, const Options& options) const {
    platform::LocalNotification request;
    request.id = id;
    request.title = title;
    request.message = message;
    request.handlerObject = gameObjectName_;
    request.smallIcon = options.smallIcon;
    request.bigIcon = options.bigIcon;
    request.bigIconUrl = options.bigIconUrl;
    request.soundName = options.soundName;
    request.channel = options.channel;
    // The colour is packed as red, green, blue and the alpha is lost: the default 212, 175, 55
    // becomes 212 * 65536 + 175 * 256 + 55 = 13938487.
    request.colour = ToInt(options.color);
    request.sound = options.sound;
    request.vibrate = options.vibrate;
    request.lights = options.lights;
    request.package = QZLocalNotification::bundleIdentifier();
    if (options.actions) request.actions = QZLocalNotification::PopulateActions(*options.actions);
    request.notifMsg = notifMsg;
    request.statsData = options.statsData;
    return request;
}

int LocalNotif::SendNotification(const engine::DateTime& due, const std::string& title, const std::string& message,
                                 const std::string& notifMsg, const Options& options) {
    // Both ends of the difference must be on the local clock; a UTC date here would shift the
    // delay by the zone's offset.
    Check();
    return SendNotification(engine::MillisecondsBetween(engine::DateTime::Now(), due), title, message, notifMsg,
                            options);
}

int LocalNotif::SendNotification(std::int64_t delayMs, const std::string& title, const std::string& message,
                                 const std::string& notifMsg, const Options& options) {
    Check();
    const int id = DrawId(options.id);
    QZLocalNotification::Helper().SetNotification(Request(id, title, message, notifMsg, options), delayMs);
    // Recorded after the helper has accepted the request, so a throw from the helper leaves no
    // entry for a notification that was not set.
    AddLnDataToCache(id, delayMs, title, message);
    return id;
}

// A repeat of 90.7 s gives 90000 and one of 0.9 s gives 0. Thirty days are 2592000000 ms, more
// than a 32-bit int can hold.
std::int64_t LocalNotif::RepeatMs(std::chrono::duration<double> repeat) {
    // Whole seconds, in 64 bits, so that a long interval cannot wrap into a negative one.
    return static_cast<std::int64_t>(std::trunc(repeat.count())) * 1000;
}

int LocalNotif::SendRepeatingNotification(const engine::DateTime& due, std::chrono::duration<double> repeat,
                                          const std::string& title, const std::string& message,
                                          const std::string& notifMsg, const Options& options, const std::string&) {
    Check();
    return SendRepeatingNotification(engine::MillisecondsBetween(engine::DateTime::Now(), due), repeat, title, message,
                                     notifMsg, options);
}

// Differs from the one-time form in what reaches the helper: the icons in the options are
// overridden, while sound, channel, colour and actions still apply. The cache entry holds the
// first due time; the interval goes to the helper alone.
int LocalNotif::SendRepeatingNotification(std::int64_t delayMs, std::chrono::duration<double> repeat,
                                          const std::string& title, const std::string& message,
                                          const std::string& notifMsg, const Options& options) {
    Check();
    const int id = DrawId(options.id);
    AddLnDataToCache(id, delayMs, title, message);
    platform::LocalNotification request = Request(id, title, message, notifMsg, options);
    // The repeating form names no handler object and no big icon.
    request.handlerObject.clear();
    request.smallIcon = "notify_icon_small";
    request.bigIcon.clear();
    request.bigIconUrl.clear();
    QZLocalNotification::Helper().SetRepeatingNotification(std::move(request), delayMs, RepeatMs(repeat));
    return id;
}

// The colour goes through ToInt, so its alpha is lost here too, and the importance is passed as
// its enum number.
void LocalNotif::CreateChannel(const std::string& identifier, const std::string& name, const std::string& description,
                               const Color32& lightColor, bool enableLights, const std::string& soundName,
                               QZLocalNotification::Importance importance, bool vibrate,
                               const std::vector<std::int64_t>& vibrationPattern) {
    Check();
    platform::NotificationChannel channel;
    channel.identifier = identifier;
    channel.name = name;
    channel.description = description;
    channel.importance = static_cast<int>(importance);
    channel.soundName = soundName;
    channel.enableLights = enableLights;
    channel.lightColour = ToInt(lightColor);
    channel.vibrate = vibrate;
    channel.vibrationPattern = vibrationPattern;
    channel.package = QZLocalNotification::bundleIdentifier();
    QZLocalNotification::Helper().CreateChannel(std::move(channel));
}

namespace {

// A cancel the helper fails is logged; the caller goes on and marks the entry gone all the same.
void CancelPending(platform::AndroidBackgroundThread& helper, int id) {
    // Catching per id keeps one failed cancel from ending the loop in ClearNotifications.
    try {
        helper.CancelPendingNotification(id);
    } catch (const std::exception& e) {
        QZLogger::info(kModule, std::string("Falied to cancel Notification ") + e.what());
    }
}

}  // namespace

void LocalNotif::CancelNotification(int id) {
    Check();
    CancelPending(QZLocalNotification::Helper(), id);
    // The entry is not erased: its two times become -1, and GetLNInfoById still finds it with its
    // title and counters.
    UpdateAndGetCacheforLn(std::nullopt, id);
}

void LocalNotif::ClearNotifications() {
    Check();
    // Notifications still waiting are taken back too, so that nothing scheduled before a clear shows up after it
    // while the cache calls it gone.
    platform::AndroidBackgroundThread& helper = QZLocalNotification::Helper();
    for (const auto& waiting : helper.Pending()) CancelPending(helper, waiting.id);
    helper.ClearShowingNotifications();
    // Here -2 stands for every entry, including those the helper no longer listed as waiting.
    UpdateAndGetCacheforLn(std::nullopt, -2);
}

// Ids come out in ascending order, since the map is sorted by id. An empty list means either that
// nothing waits or that the cache could not be read; the log tells the two apart.
std::vector<int> LocalNotif::GetScheduledLocalNotifID() {
    Check();
    std::vector<int> ids;
    try {
        if (auto pending = UpdateAndGetCacheforLn(std::nullopt, -1))
            for (const auto& [id, entry] : *pending) ids.push_back(id);
    } catch (const std::exception& e) {
        QZLogger::error(kModule, std::string("Error while fetching info on LN ") + e.what());
    }
    return ids;
}

std::optional<LNStatus> LocalNotif::GetLNInfoById(int id) {
    Check();
    // The neutral arguments add, delete and tap nothing, but the pass still refreshes delayTime,
    // so the returned entry shows the wait as of now.
    auto all = UpdateCacheLNInfo(std::nullopt, -1, -1);
    if (!all) return std::nullopt;
    auto it = all->find(id);
    if (it == all->end()) return std::nullopt;
    return it->second;
}

// Raises interactCount, not triggerCount. The whole text must be a number: "42" counts for id 42,
// while "42x", an empty text or a value beyond int is logged and changes nothing. An id without an
// entry adds none.
void LocalNotif::updateTriggerCountForLnId(const std::string& idText) {
    int id = 0;
    const auto* end = idText.data() + idText.size();
    auto [ptr, ec] = std::from_chars(idText.data(), end, id);
    if (idText.empty() || ec != std::errc() || ptr != end) {
        QZLogger::error(kModule, "Unable to update the cache for LN with id " + idText);
        return;
    }
    UpdateCacheLNInfo(std::nullopt, -1, id);
}

void LocalNotif::AddLnDataToCache(int id, std::int64_t delayMs, const std::string& title, const std::string& message) {
    LNStatus entry;
    entry.id = id;
    entry.delayTime = delayMs;
    entry.scheduledTime = NowUtcMs() + delayMs;
    entry.title = title;
    entry.message = message;
    // The count for a new id; UpdateCacheLNInfo replaces it when the id already has an entry.
    entry.triggerCount = 1;
    UpdateAndGetCacheforLn(entry, -1);
}

// Adds first, then applies the tap and the deletion, then writes everything back. For deleteId, -1
// means none and -2 all; for tapId, -1 means none. A cache that can't be decoded is left as it is
// on disk and gives null, so callers must tell null from an empty map.
std::optional<std::map<int, LNStatus>> LocalNotif::UpdateCacheLNInfo(const std::optional<LNStatus>& add, int deleteId,
                                                                     int tapId) {
    try {
        DiskCacheHandler& disk = DiskCacheHandler::getInstance();
        auto parsed = platform::json::Decode<std::map<int, LNStatus>>(disk.Value(kCacheSection, kCacheEntry, "{}"));
        if (!parsed) throw std::runtime_error(parsed.Message());
        std::map<int, LNStatus> cache = std::move(parsed.Value());
        if (add) {
            LNStatus entry = *add;
            // Scheduling an id again takes the new text and times but carries the counters on: an
            // old entry with triggerCount 3 and interactCount 1 becomes 4 and 1. The old one must
            // be erased first, since emplace does not overwrite an existing key.
            if (auto old = cache.find(entry.id); old != cache.end()) {
                entry.triggerCount = old->second.triggerCount + 1;
                entry.interactCount = old->second.interactCount;
                cache.erase(old);
            }
            cache.emplace(entry.id, entry);
        }
        const std::int64_t now = NowUtcMs();
        for (auto& [id, entry] : cache) {
            if (tapId != -1 && tapId == id) ++entry.interactCount;
            const bool deleted = deleteId == -2 || (deleteId != -1 && deleteId == id);
            // With a due time of 1005000, a pass at 1002000 sets delayTime to 3000, and a pass at
            // 1005000 or later sets both times to -1. That mark is final until the id is scheduled
            // again, because now is never below -1. An entry added with a zero or negative delay
            // gets it at once.
            if (!deleted && now < entry.scheduledTime) {
                entry.delayTime = entry.scheduledTime - now;
            } else {
                entry.delayTime = -1;
                entry.scheduledTime = -1;
            }
        }
        disk.UpdateData(kCacheSection, kCacheEntry, platform::json::Encode(cache));
        return cache;
    } catch (const std::exception& e) {
        QZLogger::error(kModule, std::string("Error while fetching info on LN ") + e.what());
        return std::nullopt;
    }
}

// Narrows the full cache to the entries still waiting. Cancelled and due ones already carry -1
// from the pass just made, so scheduledTime decides for them.
std::optional<std::map<int, LNStatus>> LocalNotif::UpdateAndGetCacheforLn(const std::optional<LNStatus>& add,
                                                                          int deleteId) {
    auto all = UpdateCacheLNInfo(add, deleteId, -1);
    if (!all) return std::nullopt;
    std::map<int, LNStatus> pending;
    for (const auto& [id, entry] : *all) {
        if (deleteId == -2 || id == deleteId || entry.scheduledTime == -1) continue;
        pending.emplace(id, entry);
    }
    return pending;
}

}  // namespace QZ
