#pragma once
// The five moods a seat can express, and a seat's levels of them. HAPPY and SARCASTIC are the light moods,
// SAD, ANGRY and ANNOYED the dark ones.

#include <array>
#include <optional>
#include <string>

namespace CHAT_SYSTEM {

enum class EmotionIDs { HAPPY = 0, SAD = 1, ANGRY = 2, SARCASTIC = 3, ANNOYED = 4 };

inline constexpr std::array<EmotionIDs, 5> kAllEmotions{EmotionIDs::HAPPY, EmotionIDs::SAD, EmotionIDs::ANGRY,
                                                        EmotionIDs::SARCASTIC, EmotionIDs::ANNOYED};

/// "HAPPY", "SAD", "ANGRY", "SARCASTIC" or "ANNOYED".
const char* EmotionName(EmotionIDs id);
/// The mood of that name; none for any other text.
std::optional<EmotionIDs> EmotionFromName(const std::string& name);
inline bool IsLight(EmotionIDs id) {
    return id == EmotionIDs::HAPPY || id == EmotionIDs::SARCASTIC;
}

/// One seat's mood levels: all 0 at first, never below 0 after an adjustment.
struct EmotionValues {
    int HAPPY = 0;
    int SAD = 0;
    int ANGRY = 0;
    int SARCASTIC = 0;
    int ANNOYED = 0;

    int& Of(EmotionIDs id);
    int Of(EmotionIDs id) const { return const_cast<EmotionValues&>(*this).Of(id); }
    bool operator==(const EmotionValues&) const = default;
};

}  // namespace CHAT_SYSTEM
