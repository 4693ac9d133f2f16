/*
 * Deals random pictures and names to the profile slots and keeps their widgets up to date. Awake
 * first has MakeProfiles draw an avatar index and a name index per slot, then LoadAllProfiles
 * creates a widget in each slot from the prefab and fills it in. Profiles hold only indices into
 * AllAvatars and AllNames, so changing either list later changes what they resolve to. The
 * remaining methods look up a profile, slot or widget by index and answer a bad index with an
 * empty result or no action.
 */
#include "app/table/ProfileLoader.h"

#include <charconv>
#include <cstdint>

#include "app/table/AvatarUI.h"
#include "engine/storage/Log.h"

namespace Korvel {

namespace {

constexpr int kDefaultPictures = 24;
constexpr const char* kMaleNames[] = {"Arlo", "Bastian", "Cyril",  "Dorian", "Emil",  "Felix",  "Gideon",
                                      "Hugo", "Ivo",     "Jasper", "Kian",   "Levin", "Matteo", "Nilo",
                                      "Oren", "Pavel",   "Quinn",  "Rafe",   "Silas", "Tobin"};
constexpr const char* kFemaleNames[] = {"Alba",  "Bianca", "Cleo", "Dara",  "Elin",  "Fiona", "Greta",
                                        "Hedda", "Ines",   "Juna", "Kira",  "Lotte", "Maren", "Nora",
                                        "Olga",  "Petra",  "Rhea", "Selma", "Tilda", "Vera"};

}  // namespace

ProfileLoader* ProfileLoader::Build(engine::Transform* parent) {
    auto* loader = engine::GameObject::Create("ProfileLoader", parent)->AddComponent<ProfileLoader>();
    loader->AllAvatars = DefaultAvatars();
    loader->AllNames = DefaultNames();
    return loader;
}

// Gives "avatar/500" to "avatar/523", with even positions male, so each gender has twelve
// pictures.
std::vector<UIAvatarSlot> ProfileLoader::DefaultAvatars() {
    std::vector<UIAvatarSlot> avatars;
    for (int i = 0; i < kDefaultPictures; ++i) avatars.push_back({"avatar/" + std::to_string(500 + i), i % 2 == 0});
    return avatars;
}

std::vector<UINameSlot> ProfileLoader::DefaultNames() {
    std::vector<UINameSlot> names;
    for (const char* name : kMaleNames) names.push_back({name, true});
    for (const char* name : kFemaleNames) names.push_back({name, false});
    return names;
}

void ProfileLoader::Awake() {
    instance.Claim(this);
    // The profiles have to exist before the widgets are made, because the labels read their names
    // from them.
    MakeProfiles(static_cast<int>(ProfileSlots.size()));
    LoadAllProfiles();
}

void ProfileLoader::OnDestroy() {
    instance.Release(this);
}

// Replaces all profiles. Pictures are shuffled and dealt in turn, so none repeats until the list
// is used up; with 24 pictures the 25th profile gets the first one again. The picture's gender
// then decides which name list is drawn from.
void ProfileLoader::MakeProfiles(int count) {
    allProfiles.clear();
    std::vector<int> avatars;
    for (int i = 0; i < static_cast<int>(AllAvatars.size()); ++i) avatars.push_back(i);
    Randomize(avatars);
    std::vector<int> male = GetAllNamesByGender(true);
    std::vector<int> female = GetAllNamesByGender(false);
    Randomize(male);
    Randomize(female);
    const int maleCount = static_cast<int>(male.size());
    const int femaleCount = static_cast<int>(female.size());
    const int maleOffset = GameRandom::Range(0, maleCount);
    const int femaleOffset = GameRandom::Range(0, femaleCount);
    // Each gender's names are taken in turn, so two profiles share a name only once that gender's list is used up
    // (counting by profile index would give two male profiles three places apart the same name of three).
    int malesDrawn = 0, femalesDrawn = 0;
    for (int i = 0; i < count; ++i) {
        // An empty pool gives -1 (no picture, no name) instead of a division by zero.
        const int avatar = avatars.empty() ? -1 : avatars[static_cast<std::size_t>(i) % avatars.size()];
        // The test for -1 comes first, so AllAvatars is never indexed without a picture. Such a
        // profile draws a male name.
        const bool isMale = avatar < 0 || AllAvatars[static_cast<std::size_t>(avatar)].isMale;
        const auto& names = isMale ? male : female;
        const int drawn = isMale ? malesDrawn++ : femalesDrawn++;
        const int offset = isMale ? maleOffset : femaleOffset;
        // With three names and an offset of 2, successive draws take places 2, 0 and 1, then start
        // over at 2.
        const int name = names.empty() ? -1 : names[static_cast<std::size_t>(drawn + offset) % names.size()];
        allProfiles.emplace_back(avatar, name);
    }
}

// Without a prefab no widgets are made, though the profiles still exist and can be queried.
void ProfileLoader::LoadAllProfiles() {
    if (!AvatarPrefab) return;
    for (std::size_t i = 0; i < ProfileSlots.size(); ++i) {
        const UIProfileSlot& slot = ProfileSlots[i];
        engine::GameObject* copy = engine::Object::Instantiate(AvatarPrefab.get(), slot.GetTransform());
        AvatarUI* widget = copy ? copy->GetComponentInChildren<AvatarUI>(true) : nullptr;
        if (!widget) continue;
        if (!slot.ShowProfilePic) widget->HideProfilePic();
        // A slot that hides names gets an empty text, which clears whatever the prefab's label
        // held.
        if (engine::Text* label = widget->GetAvatarText())
            label->SetText(slot.ShowName ? GetNameByIndex(static_cast<int>(i)) : std::string{});
        if (slot.ShowScore) {
            widget->SetScoreboxView(slot.profileViewOption);
            // This placeholder is not a number, so AddToScore rejects it until UpdateScore has
            // written a real score.
            if (widget->GetScoreText()) widget->GetScoreText()->SetText("----");
        } else {
            widget->HideScorePanel();
        }
        allAvatarUIs.push_back(widget);
    }
}

const ProfileUI* ProfileLoader::ProfileAt(int i) const {
    return i >= 0 && i < static_cast<int>(allProfiles.size()) ? &allProfiles[static_cast<std::size_t>(i)] : nullptr;
}

AvatarUI* ProfileLoader::Widget(int i) const {
    return i >= 0 && i < static_cast<int>(allAvatarUIs.size()) ? allAvatarUIs[static_cast<std::size_t>(i)].get()
                                                               : nullptr;
}

// Goes from profile to name index to name. A bad index at either step, including the -1 of an
// empty pool, gives an empty string.
std::string ProfileLoader::GetNameByIndex(int i) const {
    const ProfileUI* profile = ProfileAt(i);
    const int name = profile ? profile->GetNameIndex() : -1;
    return name >= 0 && name < static_cast<int>(AllNames.size()) ? AllNames[static_cast<std::size_t>(name)].GetName()
                                                                 : std::string{};
}

// Returns the index only if it leads to a picture with a non-empty sprite name, and otherwise -1.
int ProfileLoader::GetPictureIndexInAllAvatars(int i) const {
    const ProfileUI* profile = ProfileAt(i);
    if (!profile) return -1;
    return GetSpriteInAllAvatarsByIndex(profile->GetAvatarIndex()).empty() ? -1 : profile->GetAvatarIndex();
}

std::string ProfileLoader::GetSpriteInAllAvatarsByIndex(int i) const {
    return i >= 0 && i < static_cast<int>(AllAvatars.size()) ? AllAvatars[static_cast<std::size_t>(i)].GetAvatarSprite()
                                                             : std::string{};
}

std::string ProfileLoader::GetProfilePicByIndex(int i) const {
    const ProfileUI* profile = ProfileAt(i);
    return profile ? GetSpriteInAllAvatarsByIndex(profile->GetAvatarIndex()) : std::string{};
}

// Reads the slots directly, so it works even for a slot without a widget.
engine::GameObject* ProfileLoader::GetHolderByIndex(int i) const {
    if (i < 0 || i >= static_cast<int>(ProfileSlots.size())) return nullptr;
    engine::Transform* slot = ProfileSlots[static_cast<std::size_t>(i)].GetTransform();
    return slot ? slot->gameObject() : nullptr;
}

void ProfileLoader::UpdateScore(int i, int score) {
    if (AvatarUI* widget = Widget(i); widget && widget->GetScoreText())
        widget->GetScoreText()->SetText(std::to_string(score));
}

// Switches the label off and on within one call, so it ends up active even if it was hidden
// before.
void ProfileLoader::AnimateScore(int i) {
    AvatarUI* widget = Widget(i);
    engine::Text* label = widget ? widget->GetScoreText() : nullptr;
    if (!label) return;
    label->gameObject()->SetActive(false);
    label->gameObject()->SetActive(true);
}

// The label's text is the only store of the score here: it is parsed, increased and written back.
void ProfileLoader::AddToScore(int i, int amount) {
    AvatarUI* widget = Widget(i);
    engine::Text* label = widget ? widget->GetScoreText() : nullptr;
    if (!label) return;
    const std::string& text = label->text();
    std::int16_t score = 0;
    // The whole text has to be a number that fits 16 bits. "120" passes; "----", an empty text,
    // "12a" and "40000" are logged and leave the label as it was.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), score);
    if (error != std::errc() || end != text.data() + text.size()) {
        engine::Debug::LogError("Cannot convert score from ui.");
        return;
    }
    UpdateScore(i, score + amount);
    AnimateScore(i);
}

void ProfileLoader::HideProfilePicByIndex(int i) {
    if (AvatarUI* widget = Widget(i)) widget->HideProfilePic();
}

void ProfileLoader::ShowProfilePicByIndex(int i) {
    if (AvatarUI* widget = Widget(i)) widget->ShowProfilePic();
}

// A missing widget gives a default vector, which a caller cannot tell from a real position of the
// same value.
engine::Vector2 ProfileLoader::GetProfilePicPosByIndex(int i) const {
    AvatarUI* widget = Widget(i);
    return widget ? widget->GetProfileLocalPosition() : engine::Vector2{};
}

engine::Vector2 ProfileLoader::GetProfilePicWorldPosByIndex(int i) const {
    AvatarUI* widget = Widget(i);
    return widget ? widget->GetProfilePosition() : engine::Vector2{};
}

// Returns positions in AllNames rather than the names, so profiles can store them directly.
std::vector<int> ProfileLoader::GetAllNamesByGender(bool isMale) const {
    std::vector<int> indices;
    for (int i = 0; i < static_cast<int>(AllNames.size()); ++i)
        if (AllNames[static_cast<std::size_t>(i)].IsMale() == isMale) indices.push_back(i);
    return indices;
}

}  // namespace Korvel
