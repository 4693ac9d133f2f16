#pragma once
// Fills a set of images with pictures drawn at random, favouring the later ones.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace KorvelMP {

class KorvelRandomPicture final : public engine::Behaviour {
public:
    std::vector<std::string> sprites;
    std::vector<engine::Handle<engine::Image>> images;

    void Init();
    /// A lower bound from 0..14, clamped to the last index, then an index from that bound to the last one; -1
    /// with no sprites.
    int RandomNumber();

private:
    void Start() override;
};

}  // namespace KorvelMP
