/*
 * Keeps local notifications, their channels and identity values in one JSON file and delivers each
 * notification when it falls due. Scheduling adds to the pending list; DeliverDue moves due
 * entries to the showing list, raises an event and, in the foreground, sends a message; Open takes
 * a shown entry off and puts its data in the launch intent. One mutex guards this state: changes
 * to the saved lists are written while it is held, and messages and events go out after its
 * release. Start checks at once, then on a timer until Stop.
 */
#include "platform/device/AndroidBackgroundThread.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/NativeMessages.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"
#include "platform/device/LaunchIntent.h"
#include "platform/json/Json.h"
#include "platform/json/Record.h"

namespace platform {

namespace {

// What the helper keeps on disk.
struct SavedState {
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> pending;
    std::vector<LocalNotification> showing;
    std::map<std::string, std::string> identity;

    template <class V>
    void Visit(V& v) {
        // These keys are the names in the saved file, so a renamed key no longer matches files
        // written earlier.
        v("channels", channels);
        v("pending", pending);
        v("showing", showing);
        v("identity", identity);
    }
};

// Keeps ids unique within a list: an entry with the same id is dropped and the new one goes to the
// end.
void Replace(std::vector<LocalNotification>& list, LocalNotification n) {
    std::erase_if(list, [&](const LocalNotification& x) { return x.id == n.id; });
    list.push_back(std::move(n));
}

// The scene object that receives a notification's messages.
std::string HandlerOf(const LocalNotification& n) {
    return n.handlerObject.empty() ? "QZSDK" : n.handlerObject;
}

}  // namespace

AndroidBackgroundThread& AndroidBackgroundThread::Instance() {
    static AndroidBackgroundThread helper(engine::Storage::persistentDataPath() + "/desktop_notifications.json");
    return helper;
}

AndroidBackgroundThread::AndroidBackgroundThread(std::string file, NowMs now)
    : file_(std::move(file)), now_(std::move(now)) {
    Load();
}

AndroidBackgroundThread::~AndroidBackgroundThread() {
    Stop();
}

// Without an injected clock this is wall time since the epoch, so due times read back from the
// file still mean the same moment after a restart.
std::int64_t AndroidBackgroundThread::Now() const {
    if (now_) return now_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void AndroidBackgroundThread::Load() {
    auto text = engine::FileIO::ReadAllText(file_);
    if (!text) return;  // first run
    auto state = json::Decode<SavedState>(*text);
    if (!state) {
        // Keep the unreadable file aside rather than overwrite what may still be recovered by hand.
        engine::Debug::LogError("Notification state unreadable (" + std::to_string(text->size()) +
                                " bytes): " + state.Message());
        (void)engine::FileIO::Move(file_, file_ + ".bad");
        return;
    }
    channels_ = std::move(state->channels);
    pending_ = std::move(state->pending);
    showing_ = std::move(state->showing);
    identity_ = std::move(state->identity);
}

AndroidBackgroundThread::DeferredSave::DeferredSave(AndroidBackgroundThread& helper) : helper_(helper) {
    std::lock_guard lock(helper_.mutex_);
    ++helper_.deferDepth_;
}

// Only the outermost guard writes, and only if a save was asked for meanwhile. With two nested
// guards and three changes, the depth goes 2, 1, 0 and the file is written once.
AndroidBackgroundThread::DeferredSave::~DeferredSave() {
    std::lock_guard lock(helper_.mutex_);
    if (--helper_.deferDepth_ > 0 || !helper_.unsaved_) return;
    helper_.unsaved_ = false;
    helper_.SaveLocked();
}

// The caller must hold the mutex. While a guard is alive the request is only noted; a failed write
// is logged and the state in memory stays as it is.
void AndroidBackgroundThread::SaveLocked() const {
    if (deferDepth_ > 0) {
        unsaved_ = true;
        return;
    }
    SavedState state{channels_, pending_, showing_, identity_};
    auto written = engine::FileIO::WriteAllText(file_, json::Encode(state));
    if (!written) engine::Debug::LogError("Notification state not saved: " + written.Message());
}

void AndroidBackgroundThread::SetAppState(bool foreground) {
    std::lock_guard lock(mutex_);
    foreground_ = foreground;
}

bool AndroidBackgroundThread::AppInForeground() const {
    std::lock_guard lock(mutex_);
    return foreground_;
}

void AndroidBackgroundThread::SetIdentity(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    identity_[key] = value;
    SaveLocked();
}

std::map<std::string, std::string> AndroidBackgroundThread::Identity() const {
    std::lock_guard lock(mutex_);
    return identity_;
}

void AndroidBackgroundThread::SetNotification(LocalNotification notification, std::int64_t delayMs) {
    SetRepeatingNotification(std::move(notification), delayMs, 0);
}

void AndroidBackgroundThread::SetRepeatingNotification(LocalNotification notification, std::int64_t delayMs,
                                                       std::int64_t repeatMs) {
    // A negative delay counts as 0, so the notification is due at the next check; a repeat of 0 or
    // less means it is shown once.
    notification.dueTimeMs = Now() + std::max<std::int64_t>(delayMs, 0);
    notification.repeatMs = std::max<std::int64_t>(repeatMs, 0);
    std::lock_guard lock(mutex_);
    Replace(pending_, std::move(notification));
    SaveLocked();
}

void AndroidBackgroundThread::CancelPendingNotification(int id) {
    std::lock_guard lock(mutex_);
    // While a failure message is set, cancelling throws before the list is touched; setting an
    // empty message ends that.
    if (!cancelFailure_.empty()) throw std::runtime_error(cancelFailure_);
    if (std::erase_if(pending_, [id](const LocalNotification& n) { return n.id == id; })) SaveLocked();
}

void AndroidBackgroundThread::FailCancels(std::string message) {
    std::lock_guard lock(mutex_);
    cancelFailure_ = std::move(message);
}

void AndroidBackgroundThread::ClearShowingNotifications() {
    std::lock_guard lock(mutex_);
    // Open finds its entry in this list, so a notification cleared here can no longer be opened.
    showing_.clear();
    SaveLocked();
}

void AndroidBackgroundThread::CreateChannel(NotificationChannel channel) {
    std::lock_guard lock(mutex_);
    std::erase_if(channels_, [&](const NotificationChannel& c) { return c.identifier == channel.identifier; });
    channels_.push_back(std::move(channel));
    SaveLocked();
}

std::vector<LocalNotification> AndroidBackgroundThread::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

std::vector<LocalNotification> AndroidBackgroundThread::Showing() const {
    std::lock_guard lock(mutex_);
    return showing_;
}

std::vector<NotificationChannel> AndroidBackgroundThread::Channels() const {
    std::lock_guard lock(mutex_);
    return channels_;
}

// Choosing entries and taking them off or moving their due time happen under one lock, so two
// overlapping checks cannot deliver the same showing twice.
std::vector<LocalNotification> AndroidBackgroundThread::DeliverDue() {
    std::vector<LocalNotification> delivered;
    {
        std::lock_guard lock(mutex_);
        const std::int64_t now = Now();
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->dueTimeMs > now) {
                ++it;
                continue;
            }
            delivered.push_back(*it);
            // A repeating notification replaces its own earlier showing instead of piling up.
            Replace(showing_, *it);
            if (it->repeatMs > 0) {
                // Due at 1000, repeating every 500, checked at 2200: 1200 / 500 + 1 = 3, so the
                // next due time is 2500. The + 1 puts it past now even when the check is exactly
                // on time.
                const std::int64_t missed = (now - it->dueTimeMs) / it->repeatMs + 1;  // one showing for the lot
                it->dueTimeMs += missed * it->repeatMs;
                ++it;
            } else {
                it = pending_.erase(it);
            }
        }
        if (!delivered.empty()) SaveLocked();
    }
    // AppInForeground takes the mutex itself, so it is called only after the block above has
    // released it. The list of copies lets the loop run without the lock.
    const bool foreground = AppInForeground();
    for (const auto& n : delivered) {
        engine::Debug::Log("Notification " + std::to_string(n.id) + " shown: " + n.title);
        // A message that arrives while the app runs reaches its handler object as one JSON text.
        if (foreground)
            engine::NativeMessages::Send(HandlerOf(n), "OnFGMsgReceive", json::WriteCompact(json::Tree(n.notifMsg)));
        OnDelivered.Raise(n);
    }
    return delivered;
}

void AndroidBackgroundThread::Start(std::chrono::milliseconds poll) {
    // Runs before the lock because DeliverDue takes it too. If a poller already exists, it stays
    // with its old interval.
    DeliverDue();
    std::lock_guard lock(mutex_);
    if (!poller_) poller_ = std::make_unique<PeriodicTimer>([this] { DeliverDue(); }, poll, poll);
}

void AndroidBackgroundThread::Stop() {
    std::unique_ptr<PeriodicTimer> poller;
    {
        std::lock_guard lock(mutex_);
        // Leaves the member empty, so a second Stop has nothing to wait for and a later Start can
        // create a new timer.
        poller = std::move(poller_);
    }
    poller.reset();  // waits for a running check, outside the lock it takes
}

bool AndroidBackgroundThread::Open(int id, bool running) {
    LocalNotification opened;
    {
        std::lock_guard lock(mutex_);
        auto it =
            std::find_if(showing_.begin(), showing_.end(), [id](const LocalNotification& n) { return n.id == id; });
        // Only a notification that is showing can be opened; a pending or already opened id
        // returns false and leaves the intent untouched.
        if (it == showing_.end()) return false;
        opened = std::move(*it);
        showing_.erase(it);
        SaveLocked();
    }
    // The extras are set whether or not the app is running; the message below is sent only to a
    // running one.
    auto& intent = LaunchIntent::Current();
    intent.RemoveExtra("isProcessed");  // a new intent, not yet read by the app
    intent.PutExtra("notificationData", opened.notifMsg);
    intent.PutExtra("statsMsg", opened.statsData);
    intent.PutExtra("notifId", std::to_string(opened.id));
    // The tap reaches the running app as its parameter text.
    if (running)
        engine::NativeMessages::Send(HandlerOf(opened), "OnLocalNotification",
                                     "notificationData=" + opened.notifMsg + "&statsMsg=" + opened.statsData +
                                         "&notifId=" + std::to_string(opened.id));
    return true;
}

}  // namespace platform
