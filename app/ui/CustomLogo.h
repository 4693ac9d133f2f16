#pragma once
// A text logo of several lines, each further line in its own size, with an optional shadow copy behind it.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace Korvel {

class CustomLogo final : public engine::Behaviour {
public:
    /// Rebuilds both texts from the fields.
    void ApplyChanges();

    /// The font's name; the renderer draws with its one font family, so this is kept for the scene only.
    std::string TextFont;
    engine::Handle<engine::Text> ActualText;
    engine::Handle<engine::Text> ActualTextShadow;
    std::string FirstLine;
    std::vector<std::string> OtherLines;
    bool ShowShadow = true;
    int LineSize = 36;
    std::vector<int> OtherLineSize;
    float LineSpacing = 1;

private:
    void Start() override { ApplyChanges(); }
};

}  // namespace Korvel
