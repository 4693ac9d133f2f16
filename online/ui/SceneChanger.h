#pragma once
// A scene button's way into the online table.

#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"

namespace KorvelMP {

class SceneChanger final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<SceneChanger> instance;

    void LoadMultiPlayerGame();

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace KorvelMP
