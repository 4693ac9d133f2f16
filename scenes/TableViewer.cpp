// What a watched live match adds to the table.

#include "scenes/OfflineTableParts.h"

namespace scenes {

void BuildTableViewer(TableParts&) {}

}  // namespace scenes
