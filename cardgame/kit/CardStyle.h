#pragma once
// The look of a card face: SIMPLE shows one large suit mark on number cards, DETAILED their pip pattern.

namespace ZUNDRA_KIT {

enum class CardStyle { SIMPLE = 0, DETAILED = 1 };

}  // namespace ZUNDRA_KIT
