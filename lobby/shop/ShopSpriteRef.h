#pragma once
// The shop's picture catalogue (scene data): frames, picture avatars, table backgrounds and card backs by index.
// Pictures are the renderer's procedural sprite ids.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"

namespace ShopItem {

using Picture = std::string;

class ShopSpriteRef final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<ShopSpriteRef> instance;
    static ShopSpriteRef* Get() { return instance.get(); }

    /// The picture at that index, or null when the index is negative or past the end.
    const Picture* GetFrameByIndex(int index) const { return At(allFrames, index); }
    const Picture* GetSpriteAvatarByIndex(int index) const { return At(allSpriteAvatars, index); }
    const Picture* GetGameBackgroundByIndex(int index) const { return At(gameBackgrounds, index); }
    const Picture* GetCardBackgroundByIndex(int index) const { return At(cardBackgrounds, index); }

    std::vector<Picture> allFrames;
    std::vector<Picture> allSpriteAvatars;
    std::vector<Picture> gameBackgrounds;
    std::vector<Picture> cardBackgrounds;

private:
    void Awake() override { instance.Claim(this); }
    static const Picture* At(const std::vector<Picture>& pictures, int index) {
        return index < 0 || index >= static_cast<int>(pictures.size()) ? nullptr
                                                                       : &pictures[static_cast<std::size_t>(index)];
    }
};

}  // namespace ShopItem
