#pragma once
// Invents bot profiles (a picture from a gender-tagged pool and a name of the same gender) and lays avatar
// widgets out in a row of slots with names and scores. At the offline table the slots are the four seats, in
// seat order, so the invented names are the bots' names.

#include <string>
#include <vector>

#include "app/table/ProfileSlots.h"
#include "app/util/GameRandom.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/Math.h"

namespace Korvel {

class AvatarUI;

class ProfileLoader final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<ProfileLoader> instance;

    /// A loader on a new object under `parent` with the standard pools of bot pictures and names; slots and the
    /// avatar template are the caller's. It fills its slots when it wakes, which in a running scene is at once:
    /// there, build it under an inactive object and activate that once the slots are set.
    static ProfileLoader* Build(engine::Transform* parent);
    /// The standard pools: picture avatars 500 and up, and first names, each tagged male or female.
    static std::vector<UIAvatarSlot> DefaultAvatars();
    static std::vector<UINameSlot> DefaultNames();

    /// Replaces the invented profiles with `count` new ones.
    void MakeProfiles(int count);
    /// Puts a copy of the avatar template into every slot, with its profile's name and the slot's score box.
    void LoadAllProfiles();

    /// Name of profile i; empty when there is none.
    std::string GetNameByIndex(int i) const;
    /// The picture pool index of profile i; -1 when there is no such profile or its pool entry is empty.
    int GetPictureIndexInAllAvatars(int i) const;
    /// Picture of pool entry i; empty when the entry is missing or empty.
    std::string GetSpriteInAllAvatarsByIndex(int i) const;
    std::string GetProfilePicByIndex(int i) const;
    engine::GameObject* GetHolderByIndex(int i) const;
    void UpdateScore(int i, int score);
    void AnimateScore(int i);
    /// Adds to the number widget i shows; a label that is not a 16-bit number is left as it is.
    void AddToScore(int i, int amount);
    void HideProfilePicByIndex(int i);
    void ShowProfilePicByIndex(int i);
    engine::Vector2 GetProfilePicPosByIndex(int i) const;
    engine::Vector2 GetProfilePicWorldPosByIndex(int i) const;
    /// Indices into AllNames of that gender, ascending.
    std::vector<int> GetAllNamesByGender(bool isMale) const;

    /// Shuffles so that, in a list of two or more, every element leaves its place.
    template <class T>
    static void Randomize(std::vector<T>& list) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
            const int j = GameRandom::Range(0, i);
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
    }

    std::vector<UIProfileSlot> ProfileSlots;
    std::vector<UIAvatarSlot> AllAvatars;
    std::vector<UINameSlot> AllNames;
    engine::Handle<engine::GameObject> AvatarPrefab;
    std::vector<ProfileUI> allProfiles;
    std::vector<engine::Handle<AvatarUI>> allAvatarUIs;

private:
    void Awake() override;
    void OnDestroy() override;
    AvatarUI* Widget(int i) const;
    const ProfileUI* ProfileAt(int i) const;
};

}  // namespace Korvel
