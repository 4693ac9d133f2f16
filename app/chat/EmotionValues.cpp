/*
 * Maps moods to their names and back, and to the matching level in EmotionValues. The name switch
 * is the single source for both directions, since EmotionFromName compares against its results.
 */
#include "app/chat/EmotionValues.h"

namespace CHAT_SYSTEM {

const char* EmotionName(EmotionIDs id) {
    switch (id) {
        case EmotionIDs::HAPPY:
            return "HAPPY";
        case EmotionIDs::SAD:
            return "SAD";
        case EmotionIDs::ANGRY:
            return "ANGRY";
        case EmotionIDs::SARCASTIC:
            return "SARCASTIC";
        case EmotionIDs::ANNOYED:
            return "ANNOYED";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "HAPPY";
}

// The match is exact and case-sensitive: "SAD" gives a mood, "sad" gives none.
std::optional<EmotionIDs> EmotionFromName(const std::string& name) {
    for (EmotionIDs id : kAllEmotions)
        if (name == EmotionName(id)) return id;
    return std::nullopt;
}

// Returns a reference into the struct, so callers can adjust the level in place.
int& EmotionValues::Of(EmotionIDs id) {
    switch (id) {
        case EmotionIDs::HAPPY:
            return HAPPY;
        case EmotionIDs::SAD:
            return SAD;
        case EmotionIDs::ANGRY:
            return ANGRY;
        case EmotionIDs::SARCASTIC:
            return SARCASTIC;
        case EmotionIDs::ANNOYED:
            return ANNOYED;
    }
    return HAPPY;
}

}  // namespace CHAT_SYSTEM
