#include "online/ui/KorvelRandomPicture.h"

#include <algorithm>

#include "app/util/GameRandom.h"

namespace KorvelMP {

namespace {
constexpr int kHighestLowerBound = 14;
}

void KorvelRandomPicture::Start() {
    Init();
}

void KorvelRandomPicture::Init() {
    for (auto& image : images) {
        const int index = RandomNumber();
        if (image && index >= 0) image->sprite = sprites[index];
    }
}

int KorvelRandomPicture::RandomNumber() {
    const int last = static_cast<int>(sprites.size()) - 1;
    if (last < 0) return -1;
    // With fewer pictures than the bound's range the bound would pass the last one.
    const int lower = std::min(Korvel::GameRandom::Range(0, kHighestLowerBound + 1), last);
    return Korvel::GameRandom::Range(lower, last + 1);
}

}  // namespace KorvelMP
