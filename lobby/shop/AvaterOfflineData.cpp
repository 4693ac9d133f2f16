/*
 * Gives access to the shared looks record through LazyInstance, which also resets it for tests.
 */
#include "lobby/shop/AvaterOfflineData.h"

namespace AnimAvater {

AvaterOfflineData& AvaterOfflineData::Instance() {
    return engine::LazyInstance<AvaterOfflineData>::Get();
}

void AvaterOfflineData::ResetForTests() {
    engine::LazyInstance<AvaterOfflineData>::Reset();
}

}  // namespace AnimAvater
