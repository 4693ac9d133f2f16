// Emotes, quick chat and the particles of the table.

#include "scenes/OfflineTableParts.h"

namespace scenes {

void BuildTableChat(TableParts&) {}

}  // namespace scenes
