/*
 * Chooses and tints full-screen pictures. RandomBG either rolls a random picture and tint in
 * ColorBG, which also writes the shared SAFManager::ThemeColor, or shows a store picture through
 * ChangeBGImage; behind a table, Start picks between them and then follows store changes.
 * RandomBGGenerator rolls once at start and gives its child images one picture and the stored
 * colour.
 */
#include "lobby/RandomBG.h"

#include <cctype>
#include <cstdlib>

#include "ads/features/SAFManager.h"
#include "app/util/GameRandom.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "lobby/shop/GameBackgroundEvents.h"
#include "lobby/shop/ShopOfflineData.h"
#include "lobby/shop/ShopSpriteRef.h"

namespace LOBBY {

using StandaloneFeatures::SAFManager;

void RandomBG::Start() {
    if (!isGameBg) {
        ColorBG(0);
        return;
    }
    const int current = PopupSystem::ShopOfflineData::Get().currentBackground;
    // -1 means that no store background is equipped.
    if (current == -1) {
        ColorBG(0);
    } else {
        ChangeBGImage(current);
    }
    storeChange_ = ShopItem::GameBackgroundEvents::OnGameBGChange.Add(engine::Bind(this, &RandomBG::ChangeBGImage));
}

void RandomBG::OnDestroy() {
    ShopItem::GameBackgroundEvents::OnGameBGChange.Remove(storeChange_);
}

void RandomBG::ColorBG(float delay) {
    if (tableImg && !tableImg->gameObject()->activeSelf()) tableImg->gameObject()->SetActive(true);
    if (!BG) return;
    // The index needs an integer Range that stops short of its upper bound: for three pictures, 0
    // to 2.
    if (!AllBg.empty()) BG->sprite = AllBg[std::size_t(Korvel::GameRandom::Range(0, int(AllBg.size())))];
    const float r = Korvel::GameRandom::Range(LOWER_LIMIT, UPPER_LIMIT);
    const float g = Korvel::GameRandom::Range(LOWER_LIMIT, UPPER_LIMIT);
    const float b = Korvel::GameRandom::Range(LOWER_LIMIT, UPPER_LIMIT);
    // During a fade the theme keeps the colour the background had at its start; the new tint is
    // published when the fade completes.
    SAFManager::ThemeColor = BG->color();
    const engine::Color tint{r, g, b, 1};
    if (delay <= 0) {
        // A fade still running would overwrite the tint set on the next line.
        engine::tween::Kill(BG.get());
        BG->SetColor(tint);
        SAFManager::ThemeColor = tint;
        return;
    }
    // The callback holds its own handle instead of this component, and tests it because the image
    // may be gone by then.
    engine::Handle<engine::Image> bg = BG;
    engine::tween::ColorTo(BG.get(), tint, delay).SetTakeOver().OnComplete([bg] {
        if (bg) SAFManager::ThemeColor = bg->color();
    });
}

void RandomBG::ChangeBGImage(int i) {
    const ShopItem::ShopSpriteRef* pictures = ShopItem::ShopSpriteRef::Get();
    const std::string* picture = pictures ? pictures->GetGameBackgroundByIndex(i) : nullptr;
    if (picture && BG) {
        // Ends a running random tint, which would otherwise colour the store picture after it was
        // set to white.
        engine::tween::Kill(BG.get());
        BG->SetColor(engine::Color::white());
        BG->sprite = *picture;
    }
    if (tableImg) tableImg->gameObject()->SetActive(false);
}

namespace {

// "RRGGBB" as a colour; none when the text is not six hexadecimal digits.
bool ParseColorCode(const std::string& code, engine::Color& out) {
    if (code.size() != 6) return false;
    for (char c : code)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const long value = std::strtol(code.c_str(), nullptr, 16);
    out = {float((value >> 16) & 0xff) / 255.0f, float((value >> 8) & 0xff) / 255.0f, float(value & 0xff) / 255.0f, 1};
    return true;
}

}  // namespace

void RandomBGGenerator::Start() {
    allImageHolders.clear();
    engine::Transform* self = transform();
    for (int i = 0; i < self->childCount(); ++i)
        if (auto* image = self->GetChild(i)->gameObject()->GetComponent<engine::Image>())
            allImageHolders.emplace_back(image);
    // White stays in force when the stored code cannot be parsed, since ParseColorCode then leaves
    // its output untouched.
    engine::Color tint = engine::Color::white();
    ParseColorCode(engine::PlayerPrefs::GetString(BACKGROUND_COLOR_CODE, "ffffff"), tint);
    if (AllPics.empty()) return;
    const std::string& picture = AllPics[std::size_t(Korvel::GameRandom::Range(0, int(AllPics.size())))];
    for (auto& holder : allImageHolders) {
        if (!holder) continue;
        holder->sprite = picture;
        holder->SetColor(tint);
    }
}

}  // namespace LOBBY
