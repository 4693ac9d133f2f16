/*
 * Holds the one installed table host, unowned; Uninstall from a host already replaced leaves its
 * successor in place.
 */
#include "online/ui/IKVTableHostMP.h"

namespace KorvelMP {

namespace {
IKVTableHostMP* installed = nullptr;
}

IKVTableHostMP* IKVTableHostMP::Get() {
    return installed;
}

void IKVTableHostMP::Install(IKVTableHostMP* host) {
    installed = host;
}

void IKVTableHostMP::Uninstall(const IKVTableHostMP* host) {
    if (installed == host) installed = nullptr;
}

}  // namespace KorvelMP
