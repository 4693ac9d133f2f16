#pragma once
// The animated characters, their genders and the five reactions they voice.

namespace AnimAvater {

/// The eight animated characters; an avatar id below 500 names one of them.
enum class AnimAvaters { Amara = 0, Bodo = 1, Corvin = 2, Dalia = 3, Esme = 4, Fenno = 5, Gustav = 6, Hana = 7 };

inline constexpr int kAnimAvaterCount = 8;

inline bool IsAnimAvater(int id) {
    return id >= 0 && id < kAnimAvaterCount;
}

enum class AvatarGender { Male = 0, Female = 1 };

enum class AvatarAudioName { Angry = 0, Cry = 1, Laugh = 2, Smile = 3, Surprise = 4 };

}  // namespace AnimAvater
