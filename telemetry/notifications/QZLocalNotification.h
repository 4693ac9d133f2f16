#pragma once
// The bridge to the device's notification helper, which posts the notifications at their time.

namespace platform {
class AndroidBackgroundThread;
}

namespace QZ {

class QZLocalNotification {
public:
    /// The helper in use: the device's own unless one was set.
    static platform::AndroidBackgroundThread& Helper();
    /// Points the bridge at another helper (a test's); null returns to the device's own.
    static void SetHelper(platform::AndroidBackgroundThread* helper) { helper_ = helper; }

private:
    static inline platform::AndroidBackgroundThread* helper_ = nullptr;
};

}  // namespace QZ
