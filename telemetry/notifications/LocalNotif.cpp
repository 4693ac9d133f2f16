#include "telemetry/notifications/LocalNotif.h"

#include <charconv>
#include <limits>
#include <random>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "platform/device/AndroidBackgroundThread.h"
#include "platform/json/Record.h"
#include "telemetry/notifications/QZLocalNotification.h"

namespace QZ {

namespace {

constexpr const char* kModule = "[QZSDK/Notification]: ";

std::int64_t NowUtcMs() {
    return engine::DateTime::UtcNow().ToUnixMilliseconds();
}

LocalNotif& Checked(LocalNotif* notif) {
    if (!notif) throw std::runtime_error("QZNotification is  not initialized");
    return *notif;
}

}  // namespace

bool LocalNotif::InitializeQZNotification(const engine::Component* handler) {
    try {
        const engine::GameObject* object = handler ? handler->gameObject() : nullptr;
        notifier.reset(new LocalNotif(object ? object->name() : std::string()));
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(kModule) + e.what());
        return false;
    }
}

LocalNotif* LocalNotif::GetInstance() {
    return notifier.get();
}

void LocalNotif::ResetForTests() {
    notifier.reset();
    cacheText = "{}";
    onAppLaunchData.reset();
}

int LocalNotif::SendNotification(const engine::DateTime& due, const std::string& title, const std::string& message,
                                 const std::string& notifMsg, const Options& options) {
    return SendNotification(engine::MillisecondsBetween(engine::DateTime::Now(), due), title, message, notifMsg,
                            options);
}

int LocalNotif::SendNotification(std::int64_t delayMs, const std::string& title, const std::string& message,
                                 const std::string& notifMsg, const Options& options) {
    Checked(this);
    int id = options.id;
    if (id == -1) {
        std::random_device device;
        id = std::uniform_int_distribution<int>(0, std::numeric_limits<int>::max())(device);
    }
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
    request.colour = ToInt(options.color);
    request.sound = options.sound;
    request.vibrate = options.vibrate;
    request.lights = options.lights;
    request.notifMsg = notifMsg;
    request.statsData = options.statsData;
    QZLocalNotification::Helper().SetNotification(std::move(request), delayMs);

    LNStatus entry;
    entry.id = id;
    entry.delayTime = delayMs;
    entry.scheduledTime = NowUtcMs() + delayMs;
    entry.title = title;
    entry.message = message;
    entry.triggerCount = 1;
    UpdateAndGetCacheforLn(entry, -1);
    return id;
}

void LocalNotif::CancelNotification(int id) {
    Checked(this);
    QZLocalNotification::Helper().CancelPendingNotification(id);
    UpdateAndGetCacheforLn(std::nullopt, id);
}

void LocalNotif::ClearNotifications() {
    Checked(this);
    // Notifications still waiting are taken back too, so that nothing scheduled before a clear shows up after it.
    platform::AndroidBackgroundThread& helper = QZLocalNotification::Helper();
    for (const auto& waiting : helper.Pending()) helper.CancelPendingNotification(waiting.id);
    helper.ClearShowingNotifications();
    UpdateAndGetCacheforLn(std::nullopt, -2);
}

std::vector<int> LocalNotif::GetScheduledLocalNotifID() {
    Checked(this);
    std::vector<int> ids;
    if (auto pending = UpdateAndGetCacheforLn(std::nullopt, -1))
        for (const auto& [id, entry] : *pending) ids.push_back(id);
    return ids;
}

std::optional<LNStatus> LocalNotif::GetLNInfoById(int id) {
    Checked(this);
    auto all = UpdateCacheLNInfo(std::nullopt, -1, -1);
    if (!all) return std::nullopt;
    auto it = all->find(id);
    if (it == all->end()) return std::nullopt;
    return it->second;
}

void LocalNotif::updateTriggerCountForLnId(const std::string& idText) {
    int id = 0;
    const auto* end = idText.data() + idText.size();
    auto [ptr, ec] = std::from_chars(idText.data(), end, id);
    if (idText.empty() || ec != std::errc() || ptr != end) {
        engine::Debug::LogError(std::string(kModule) + "Unable to update the cache for LN with id " + idText);
        return;
    }
    UpdateCacheLNInfo(std::nullopt, -1, id);
}

std::optional<std::map<int, LNStatus>> LocalNotif::UpdateCacheLNInfo(const std::optional<LNStatus>& add, int deleteId,
                                                                     int tapId) {
    auto parsed = platform::json::Decode<std::map<int, LNStatus>>(cacheText);
    if (!parsed) {
        engine::Debug::LogError(std::string(kModule) + "Error while fetching info on LN " + parsed.Message());
        return std::nullopt;
    }
    std::map<int, LNStatus> cache = std::move(parsed.Value());
    if (add) {
        LNStatus entry = *add;
        if (auto old = cache.find(entry.id); old != cache.end()) {
            entry.triggerCount = old->second.triggerCount + 1;
            entry.interactCount = old->second.interactCount;
        }
        cache[entry.id] = entry;
    }
    const std::int64_t now = NowUtcMs();
    for (auto& [id, entry] : cache) {
        if (tapId != -1 && tapId == id) ++entry.interactCount;
        const bool deleted = deleteId == -2 || (deleteId != -1 && deleteId == id);
        if (!deleted && now < entry.scheduledTime) {
            entry.delayTime = entry.scheduledTime - now;
        } else {
            entry.delayTime = -1;
            entry.scheduledTime = -1;
        }
    }
    cacheText = platform::json::Encode(cache);
    return cache;
}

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
