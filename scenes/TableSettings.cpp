// The settings of the table.

#include "scenes/OfflineTableParts.h"

namespace scenes {

void BuildTableSettings(TableParts&) {}

}  // namespace scenes
