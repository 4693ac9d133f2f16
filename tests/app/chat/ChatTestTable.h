#pragma once
// A table of four chat seats for the emote tests: each seat has its own emote view with one picture emote per
// mood (named after the seat and the mood, e.g. "1:ANGRY"), the player's seat also the quick-chat text "0:gg".
// The manager's even draws come from a script, 0 once the script runs out.

#include <deque>
#include <string>
#include <vector>

#include "app/chat/ChatManager.h"
#include "app/chat/ChatVisual.h"
#include "app/chat/IPlayerChat.h"
#include "app/chat/KVChatTextz.h"
#include "app/chat/KVEmoteWithSound.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/UiTestHelpers.h"

namespace korvel::test {

class ChatSeatStub final : public engine::Behaviour, public CHAT_SYSTEM::IPlayerChat {
public:
    bool IsClientPlayer() const override { return client; }
    CHAT_SYSTEM::ChatVisual* GetChatVisual() const override { return visual.get(); }
    CHAT_SYSTEM::EmotionValues GetEmotions() const override { return values; }
    void SetEmotions(const CHAT_SYSTEM::EmotionValues& v) override { values = v; }

    bool client = false;
    engine::Handle<CHAT_SYSTEM::ChatVisual> visual;
    CHAT_SYSTEM::EmotionValues values;
};

class ChatTable : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas("Table");
        auto* root = MakeRect("Chat", canvas, {0, 0, 1080, 1920});
        manager = root->AddComponent<CHAT_SYSTEM::ChatManager>();
        manager->RandomDraw = [this] {
            if (draws.empty()) return 0.0f;
            const float x = draws.front();
            draws.pop_front();
            return x;
        };
        for (int s = 0; s < 4; ++s) {
            auto* seatObject = MakeRect("Seat" + std::to_string(s), canvas, {0, 0, 200, 200});
            auto* seat = seatObject->AddComponent<ChatSeatStub>();
            seat->client = s == 0;
            auto* view = MakeRect("ChatEmotes", seatObject, {0, 0, 200, 200});
            seat->visual = view->AddComponent<CHAT_SYSTEM::ChatVisual>();
            for (CHAT_SYSTEM::EmotionIDs mood : CHAT_SYSTEM::kAllEmotions) {
                auto* go = MakeRect(std::to_string(s) + ":" + CHAT_SYSTEM::EmotionName(mood), view, {0, 0, 100, 100});
                auto* emote = go->AddComponent<Korvel::KVEmoteWithSound>();
                emote->Name = go->name();
                emote->EmotionTag = mood;
                go->SetActive(false);
                seat->visual->AllChatElements.push_back(emote);
            }
            if (s == 0) {
                auto* textObject = MakeRect("0:gg", view, {0, 0, 300, 80});
                auto* text = textObject->AddComponent<Korvel::KVChatTextz>();
                text->Name = textObject->name();
                text->CG = textObject->AddComponent<engine::CanvasGroup>();
                textObject->SetActive(false);
                seat->visual->AllChatElements.push_back(text);
            }
            seats.push_back(seat);
        }
        manager->AssignPlayersToChat({seats[0], seats[1], seats[2], seats[3]});
        Step();
    }

    /// The element of that name is on show at its seat.
    static bool Showing(ChatSeatStub* seat, const std::string& name) {
        auto* element = seat->visual->Find(name);
        return element && element->gameObject()->activeSelf();
    }
    /// The names of every element on show at any seat.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (auto* seat : seats)
            for (const auto& element : seat->visual->AllChatElements)
                if (element && element->gameObject()->activeSelf()) names.push_back(element->Name);
        return names;
    }

    engine::GameObject* canvas = nullptr;
    CHAT_SYSTEM::ChatManager* manager = nullptr;
    std::vector<ChatSeatStub*> seats;
    std::deque<float> draws;
};

}  // namespace korvel::test
