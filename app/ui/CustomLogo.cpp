/*
 * Joins the logo's lines into one rich-text string and gives it to the main text and its shadow.
 */
#include "app/ui/CustomLogo.h"

namespace Korvel {

void CustomLogo::ApplyChanges() {
    for (engine::Text* text : {ActualText.get(), ActualTextShadow.get()})
        if (text) text->SetText("");
    // Drops at most one surplus size per call; the loop below runs over OtherLines, so sizes
    // beyond them are not read.
    if (OtherLineSize.size() > OtherLines.size()) OtherLineSize.pop_back();

    std::string logo = FirstLine;
    for (std::size_t i = 0; i < OtherLines.size(); ++i) {
        const std::string& line = OtherLines[i];
        if (line.empty()) continue;
        // A line "Club" with size 24 becomes "<size=24>Club</size>" on a new row. A missing size,
        // or one of 0 or less, leaves the line at LineSize. Skipped empty lines still use up their
        // index, so sizes stay paired with their lines.
        if (i < OtherLineSize.size() && OtherLineSize[i] > 0)
            logo += "\n<size=" + std::to_string(OtherLineSize[i]) + ">" + line + "</size>";
        else
            logo += "\n" + line;
    }
    for (engine::Text* text : {ActualText.get(), ActualTextShadow.get()}) {
        if (!text) continue;
        text->lineSpacing = LineSpacing;
        text->fontSize = static_cast<float>(LineSize);
    }
    if (ActualText) ActualText->SetText(logo);
    if (ActualTextShadow) ActualTextShadow->SetText(ShowShadow ? logo : "");
}

}  // namespace Korvel
