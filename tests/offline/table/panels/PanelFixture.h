#pragma once
// A table canvas with the card builder and the sound manager, on the fake clock; the sounds played are recorded
// by a backend of the test's own.

#include <memory>
#include <string>
#include <vector>

#include "app/ui/AudioManager.h"
#include "app/ui/GlobalSettings.h"
#include "cardgame/kit/CardBuilder.h"
#include "cardgame/rules/KorvelCard.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/GameObject.h"
#include "lobby/shop/ShopOfflineData.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/UiTestHelpers.h"

namespace korvel::test {

/// Records every sound started, by clip name and volume; each counts as finished at once.
class RecordingBackend final : public engine::AudioBackend {
public:
    struct Played {
        std::string clip;
        float volume;
    };
    const char* name() const override { return "recording"; }
    engine::VoiceId Play(const engine::ClipPtr& clip, float volume, bool) override {
        played.push_back({clip ? clip->name() : "", volume});
        return ++next_;
    }
    void Stop(engine::VoiceId) override {}
    bool IsPlaying(engine::VoiceId) const override { return false; }
    void SetVolume(engine::VoiceId, float) override {}
    void StopAll() override {}

    std::vector<Played> played;

private:
    engine::VoiceId next_ = 0;
};

class PanelTable : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        PopupSystem::ShopOfflineData::ResetForTests();
        Korvel::GlobalSettings::ResetInstance();
        ZUNDRA_KIT::CardBuilder::cardBackImage.clear();
        auto backend = std::make_unique<RecordingBackend>();
        sounds = backend.get();
        engine::Audio::SetBackend(std::move(backend));
        canvas = MakeCanvas("Table");
        builder = engine::GameObject::Create("Cards", canvas)->AddComponent<ZUNDRA_KIT::CardBuilder>();
        engine::GameObject::Create("Audio", canvas)->AddComponent<Korvel::AudioManager>();
        Step();
    }
    void TearDown() override {
        UiFixture::TearDown();
        engine::Audio::UseSilent();
        QZ::StatsController::clearInstance();
        Korvel::GlobalSettings::ResetInstance();
        PopupSystem::ShopOfflineData::ResetForTests();
    }

    static ZUNDRA_KIT::CardRef Card(ZUNDRA_KIT::CardType suit, int value) {
        return std::make_shared<Korvel::KorvelCard>(suit, value, 0);
    }
    /// The rows counted so far, the recorder's own debug rows left out.
    static std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        if (auto* stats = QZ::StatsController::GetInstance())
            for (const auto& row : stats->GetRecordedRows())
                if (row.rfind("debug,", 0) != 0) rows.push_back(row);
        return rows;
    }

    engine::GameObject* canvas = nullptr;
    ZUNDRA_KIT::CardBuilder* builder = nullptr;
    RecordingBackend* sounds = nullptr;
};

}  // namespace korvel::test
