/*
 * Switches off the game object it sits on, nothing more.
 */
#include "online/ui/KVGameObjDeactivate.h"

#include "engine/core/GameObject.h"

namespace KorvelMP {

void KVGameObjDeactivate::DeactivateGameObj() {
    gameObject()->SetActive(false);
}

}  // namespace KorvelMP
