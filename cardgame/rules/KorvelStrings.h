#pragma once
// Tags of the scene objects the offline seats look for.

namespace Korvel {

struct KorvelStrings {
    static constexpr const char* GameTagName = "KorvelGame";
    static constexpr const char* UiTagName = "KorvelUIManager";
};

}  // namespace Korvel
