#include "lobby/shop/AvaterOfflineData.h"

#include <memory>

namespace AnimAvater {

namespace {
std::unique_ptr<AvaterOfflineData>& Shared() {
    static std::unique_ptr<AvaterOfflineData> record;
    return record;
}
}  // namespace

AvaterOfflineData& AvaterOfflineData::Instance() {
    auto& record = Shared();
    if (!record) record.reset(new AvaterOfflineData());
    return *record;
}

void AvaterOfflineData::ResetForTests() {
    Shared().reset();
}

}  // namespace AnimAvater
