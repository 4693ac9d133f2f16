#pragma once
// Text messages sent by name to a scene object from any thread, as a native plug-in does
// ("QZSDK", "OnPushNotification", payload). They are delivered on the main thread at the next frame.

#include <string>

namespace engine {

class NativeMessages {
public:
    /// Queues the message; on delivery the first active object of that name gets SendMessage(method, payload).
    /// A message for an object that does not exist is logged and dropped.
    static void Send(const std::string& objectName, const std::string& method, const std::string& payload);
};

}  // namespace engine
