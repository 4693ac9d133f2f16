#include "telemetry/notifications/QZLocalNotification.h"

#include "platform/device/AndroidBackgroundThread.h"

namespace QZ {

platform::AndroidBackgroundThread& QZLocalNotification::Helper() {
    return helper_ ? *helper_ : platform::AndroidBackgroundThread::Instance();
}

}  // namespace QZ
