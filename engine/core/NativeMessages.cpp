/*
 * Defers a message to the main thread and resolves its target by name only on delivery.
 */
#include "engine/core/NativeMessages.h"

#include "engine/core/GameObject.h"
#include "engine/routine/MainThreadQueue.h"
#include "engine/storage/Log.h"

namespace engine {

void NativeMessages::Send(const std::string& objectName, const std::string& method, const std::string& payload) {
    // Captures copies, because the job may run after Send has returned and the caller's strings
    // are gone.
    MainThreadQueue::Main().Post([objectName, method, payload] {
        GameObject* target = GameObject::Find(objectName);
        if (!target) {
            Debug::LogWarning("Message " + method + " for missing object " + objectName + " dropped");
            return;
        }
        if (!target->SendMessage(method, payload))
            Debug::LogWarning("Object " + objectName + " has no method " + method);
    });
}

}  // namespace engine
