// Emotes, quick chat and the particles of the table.

#include <string>
#include <vector>

#include "app/chat/ChatManager.h"
#include "app/chat/ChatVisual.h"
#include "app/chat/CommonConfettiController.h"
#include "app/chat/EmojiSlidePanel.h"
#include "app/chat/KVChatTextz.h"
#include "app/chat/KVEmojiPanel.h"
#include "app/chat/KVEmoteWithSound.h"
#include "app/chat/KorvelParticalController.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "app/util/ShakeController.h"
#include "cardgame/kit/CardPool.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/audio/ClipBook.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "offline/table/KorvelUIManager.h"
#include "offline/table/TableEffectsRelay.h"
#include "scenes/OfflineTableParts.h"
#include "scenes/TableEffects.h"

namespace scenes {

using namespace table;
using namespace Korvel::UiBuild;
using CHAT_SYSTEM::EmotionIDs;
using engine::ParticleEmitter;

namespace {

// One entry feeds both the bubble at each seat and the item in the panel, so the two carry the
// same Name and EmotionTag.
struct EmoteLook {
    const char* name;
    EmotionIDs tag;
    const char* face;  // the reaction of the emote character's picture
};
// The seats loop over the whole table, but the panel loops to a fixed 5. A sixth emote would get
// seat bubbles and no panel item until that loop and its layout are extended; the texts below work
// the same way.
constexpr EmoteLook kEmotes[] = {{"laugh", EmotionIDs::HAPPY, "laughing"},
                                 {"cry", EmotionIDs::SAD, "cry"},
                                 {"angry", EmotionIDs::ANGRY, "angry"},
                                 {"smirk", EmotionIDs::SARCASTIC, "smile"},
                                 {"shock", EmotionIDs::ANNOYED, "surprise"}};
// A prefix for the face name: "laughing" becomes the sprite "char/3/laughing".
constexpr const char* kEmoteCharacter = "char/3/";

struct TextLook {
    const char* text;
    EmotionIDs tag;
};
// The text doubles as the element's Name, so changing the wording also changes the name on both
// the seat and panel elements.
constexpr TextLook kTexts[] = {{"Well played!", EmotionIDs::HAPPY},
                               {"Oh no!", EmotionIDs::SAD},
                               {"Really?!", EmotionIDs::ANGRY},
                               {"Nice try!", EmotionIDs::SARCASTIC},
                               {"Hurry up!", EmotionIDs::ANNOYED}};

// Where a seat's emotes show, from the centre of its name plate.
constexpr Vector2 kBubbleAt[] = {{250, -30}, {-250, 0}, {260, 100}, {250, 0}};
// Shared by the show and hide buttons, which replace each other in one place.
constexpr Vector2 kEmojiButtonAt{440, -560};
constexpr Vector2 kPanelAt{170, -90};
constexpr Vector2 kPanelSize{640, 780};
// The height is also the length of one list page. Centred at y = -90 in the window, the list spans
// -370 to 190, clear of the shortcuts that begin at 225 and inside the panel's lower edge at -390.
constexpr Vector2 kListSize{600, 560};
constexpr Color kBubble{0.98f, 0.97f, 0.93f, 1};

// For pictures that are only looked at: they must not catch hits meant for a button or the table
// beneath.
engine::Image* Picture(GameObject* go, Color color, const std::string& sprite) {
    engine::Image* image = Paint(go, color, sprite);
    image->raycastTarget = false;
    return image;
}

// An emote's picture: the character's face in a circle (the panel's items), or in a speech bubble whose tail
// points back to the seat's avatar (`tailRight` for a bubble left of its avatar).
GameObject* EmotePicture(const std::string& name, GameObject* parent, const EmoteLook& look, Vector2 at, float size,
                         bool speech, bool tailRight = false) {
    GameObject* go = Box(name, parent, {size, size}, at);
    float faceY = 0;
    if (speech) {
        // The bubble is a child of its own so that mirroring it for a right-hand tail leaves the
        // face unmirrored.
        GameObject* bubble = Stretch("Bubble", go);
        Picture(bubble, kBubble, "icon/chat");  // its tail at the bottom left
        if (tailRight) bubble->transform()->SetLocalScale({-1, 1, 1});
        // Lifts the face into the round part of the bubble, above the tail: at size 170 it moves
        // up 20.4 and is 102 wide.
        faceY = size * 0.12f;
    } else {
        // Here the image goes on the root object itself, which is where PanelItem looks for it.
        // The speech variant has its image on a child, so it does not suit PanelItem.
        Picture(go, kBubble, "ui/circle");
    }
    const float face = size * (speech ? 0.6f : 0.82f);
    Picture(Box("Face", go, {face, face}, {0, faceY}), kWhite, std::string(kEmoteCharacter) + look.face);
    return go;
}

GameObject* TextBubble(const std::string& name, GameObject* parent, const TextLook& look, Vector2 at, Vector2 size) {
    GameObject* go = Box(name, parent, size, at);
    Picture(go, kBubble, "ui/pill");
    Label(Stretch("Text", go), look.text, 34, kInk, engine::FontStyle::Bold);
    return go;
}

// The seat's emote view: every emote and text, each hidden until shown.
CHAT_SYSTEM::ChatVisual* MakeSeatEmotes(TableParts& parts, int seat) {
    // kBubbleAt counts from the name plate. A seat without a plate gets its view on the table
    // instead, with the plate's usual position added to the offset and the seat number in the name
    // to keep the objects apart.
    GameObject* plate = parts.seatRoots[seat];
    GameObject* root =
        plate ? Box("ChatEmotes", plate, {300, 170}, kBubbleAt[seat])
              : Box("ChatEmotes" + std::to_string(seat), parts.table, {300, 170}, kSeats[seat].name + kBubbleAt[seat]);
    auto* visual = root->AddComponent<CHAT_SYSTEM::ChatVisual>();
    for (const EmoteLook& look : kEmotes) {
        // A negative x means the bubble lies left of its avatar, which is true of seat 1 alone, so
        // only that seat's tail is mirrored.
        GameObject* go = EmotePicture(look.name, root, look, {0, 0}, 170, true, kBubbleAt[seat].x < 0);
        auto* emote = go->AddComponent<Korvel::KVEmoteWithSound>();
        emote->Name = look.name;
        emote->EmotionTag = look.tag;
        emote->audioClip = {engine::ClipBook::Get("EMOTE"), 0.8f};
        go->SetActive(false);
        // Hidden elements are listed all the same, as the list is how they are reached later. It
        // holds the five emotes first and then the five texts.
        visual->AllChatElements.push_back(emote);
    }
    for (const TextLook& look : kTexts) {
        GameObject* go = TextBubble(look.text, root, look, {0, 0}, {290, 84});
        auto* text = go->AddComponent<Korvel::KVChatTextz>();
        text->Name = look.text;
        text->EmotionTag = look.tag;
        text->CG = go->AddComponent<engine::CanvasGroup>();
        // A text lies over the table, so its whole group lets hits through, the label included.
        text->CG->blocksRaycasts = false;
        go->SetActive(false);
        visual->AllChatElements.push_back(text);
    }
    // A seat may have no hand; the emotes are still built and reachable through the returned
    // visual.
    if (auto* hand = parts.hands[seat]) hand->ChatEmotes = root;
    return visual;
}

// The label stays empty because the icon takes its place. The icon ignores hits, so a press on it
// reaches the button behind.
engine::Button* IconButton(const std::string& name, GameObject* parent, Vector2 at, const std::string& icon,
                           std::function<void()> onClick) {
    engine::Button* button = MakeButton(name, parent, {120, 120}, at, kShade, "", std::move(onClick), 44);
    Picture(Box("Icon", button->gameObject(), {78, 78}), kWhite, icon);
    return button;
}

// A pickable item of the emote panel: the picture or text as its button.
template <class Item>
Item* PanelItem(GameObject* go, const char* name, EmotionIDs tag) {
    // Picture switched hits off, and the item needs them back to act as a button. The object must
    // carry an Image itself, since the result is used without a check. No click action is attached
    // here; the Button is only handed to the item.
    go->GetComponent<engine::Image>()->raycastTarget = true;
    auto* item = go->AddComponent<Item>();
    item->Name = name;
    item->EmotionTag = tag;
    item->Button = go->AddComponent<engine::Button>();
    return item;
}

// The player's emote panel: the emote button, the sliding window with its list and shortcuts, the close button.
Korvel::KVEmojiPanel* MakeEmotePanel(TableParts& parts) {
    // The root fills the overlay and holds both the sliding box and the buttons, so hiding it
    // removes the whole emote interface.
    GameObject* root = Stretch("EmojiPanel", parts.overlay);
    auto* panel = root->AddComponent<Korvel::KVEmojiPanel>();
    engine::Handle<Korvel::KVEmojiPanel> self = panel;
    // Both the show and the hide button call ShowPanel, so that one method has to handle opening
    // as well as closing.
    auto toggle = [self] {
        if (self) self->ShowPanel();
    };

    GameObject* box = Box("Panel", root, kPanelSize, kPanelAt);
    GameObject* window = Korvel::EmojiSlidePanel::Build(box, Color{0.09f, 0.11f, 0.19f, 0.97f});
    // The panel keeps the outer box, while the title, list and shortcuts go into the window
    // returned by Build.
    panel->m_Panel = box->transform();
    TextAt("Title", window, {560, 60}, {0, 345}, "EMOTES & CHAT", 38, kGold, engine::FontStyle::Bold);

    // The list: two pages of the view's height, the emotes in two rows, then the texts one a row, so that each
    // shortcut shows one whole page.
    const float page = kListSize.y;
    GameObject* view = Box("List", window, kListSize, {0, -90});
    // The content is 1120 high and centred at -280, so it spans -840 to 280 against the view's
    // -280 to 280. The top edges meet, and the list opens on the emotes.
    GameObject* content = Box("Content", view, {kListSize.x, 2 * page}, {0, -page / 2});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = content->transform();
    panel->m_TextEmoScroll = scroll;
    std::vector<engine::Handle<CHAT_SYSTEM::ChatElement>> items;
    for (int i = 0; i < 5; ++i) {
        // Three emotes stand in the first row and two in the second, moved by 95 to centre them: x
        // = -190, 0, 190, then -95 and 95. The rows lie at y = 380 and 180, evenly about 280, the
        // middle of the upper page.
        const Vector2 at{-190.0f + 190.0f * static_cast<float>(i % 3) + (i >= 3 ? 95.0f : 0.0f),
                         page / 2 + 100.0f - 200.0f * static_cast<float>(i / 3)};
        GameObject* go = EmotePicture(std::string("Emote_") + kEmotes[i].name, content, kEmotes[i], at, 160, false);
        items.push_back(PanelItem<Korvel::KVEmoteWithSound>(go, kEmotes[i].name, kEmotes[i].tag));
    }
    for (int i = 0; i < 5; ++i) {
        // The texts run from y = -68 down to -492 in steps of 106, centred on -280, the middle of
        // the lower page. A height of 88 leaves 18 between them.
        GameObject* go = TextBubble(std::string("Text_") + kTexts[i].text, content, kTexts[i],
                                    {0, -page / 2 + 212.0f - 106.0f * static_cast<float>(i)}, {540, 88});
        items.push_back(PanelItem<Korvel::KVChatTextz>(go, kTexts[i].text, kTexts[i].tag));
    }
    panel->m_ChatElements = items;

    // Shortcuts to the two sections of the list; an overlay covers them while the device is offline.
    GameObject* shortcuts = Box("Shortcuts", window, {600, 80}, {0, 265});
    // Normalized scroll positions count from the bottom: 1 is the top of the list and 0 its end.
    // The content exceeds the view by 560, exactly one page, so the two ends show the two sections
    // without overlap.
    const std::pair<const char*, float> kShortcuts[] = {{"EMOTES", 1.0f}, {"TEXTS", 0.0f}};
    for (int i = 0; i < 2; ++i) {
        // The lambda below copies both values through init captures, because structured bindings
        // cannot be captured by plain name in C++17. The name becomes a std::string, which
        // ShortcutButtonEvent then receives.
        const auto [name, position] = kShortcuts[i];
        engine::Handle<engine::ScrollRect> list = scroll;
        MakeButton(
            name, shortcuts, {270, 70}, {-145.0f + 290.0f * static_cast<float>(i), 0}, kShade, name,
            [self, list, name = std::string(name), position = position] {
                if (list) list->SetVerticalNormalizedPosition(position);
                if (self) self->ShortcutButtonEvent(name);
            },
            32);
    }
    // As large as the shortcuts box and created after both buttons, so once active it lies over
    // them and takes their clicks.
    engine::Button* offline = MakeButton(
        "NoInternet", shortcuts, {600, 80}, {0, 0}, Color{0, 0, 0, 0.8f}, "OFFLINE",
        [self] {
            if (self) self->OnOverlayClick();
        },
        30);
    offline->gameObject()->SetActive(false);
    panel->m_InternetPanelOverlay.push_back(offline->gameObject());

    panel->m_BtnShow = IconButton("EmojiButton", root, kEmojiButtonAt, "icon/emoji", toggle);
    panel->m_BtnHide = IconButton("EmojiClose", root, kEmojiButtonAt, "icon/close", toggle);
    // Only the show button may be active while the panel is closed, since the two overlap
    // completely.
    panel->m_BtnHide->gameObject()->SetActive(false);
    root->SetActive(false);  // the deal engine shows the emote button when play starts
    return panel;
}

// Applies the preset first; callers then change single settings on the returned emitter. Calling
// UsePreset after those changes could overwrite them.
ParticleEmitter* Effect(const std::string& name, GameObject* parent, Vector2 at, ParticleEmitter::Preset preset) {
    auto* emitter = Box(name, parent, {10, 10}, at)->AddComponent<ParticleEmitter>();
    emitter->UsePreset(preset);
    return emitter;
}

void MakeEffects(TableParts& parts, GameObject* root) {
    auto* effects = root->AddComponent<Korvel::KorvelParticalController>();
    for (float x : {-270.0f, 270.0f}) {
        ParticleEmitter* confetti = Effect("Confetti", parts.table, {x, 700}, ParticleEmitter::Preset::Confetti);
        confetti->settings.area = {270, 0};
        effects->confettiParticles.push_back(confetti);
    }
    for (int seat = 0; seat < 4; ++seat) {
        // A burst hangs on the seat's plate and so moves with it; without a plate it takes the
        // plate's usual position on the table. The bursts are added in seat order, so the index in
        // timeBurstParticles is the seat number.
        GameObject* plate = parts.seatRoots[seat];
        ParticleEmitter* burst = plate ? Effect("TurnBurst", plate, {0, 0}, ParticleEmitter::Preset::Burst)
                                       : Effect("TurnBurst" + std::to_string(seat), parts.table, kSeats[seat].name,
                                                ParticleEmitter::Preset::Burst);
        ShapeTurnBurst(*burst);
        effects->timeBurstParticles.push_back(burst);
    }
    // Without a played pile the trail starts from the table itself.
    GameObject* played = parts.played ? parts.played : parts.table;
    effects->tailParticle = Effect("TrickTrail", played, {0, 0}, ParticleEmitter::Preset::Trail);
    // A won trick's trail runs from the table's centre towards the winner's hand.
    for (int seat = 0; seat < 4; ++seat)
        if (auto* hand = parts.hands[seat]; hand && hand->tailPosition) {
            const Vector2 centre = played->transform()->anchoredPosition();
            // The hand's position is made relative to the trail's parent, then the vertical part
            // is cut to 80 percent: a hand 500 below the centre gives an end point 400 below it.
            // The horizontal part is kept in full.
            const Vector2 to = kSeats[seat].hand - centre;
            hand->tailPosition->SetLocalPosition({to.x, to.y * 0.8f, 0});
        }
    ParticleEmitter* onTable = Effect("TrumpOnTable", parts.table, {0, 0}, ParticleEmitter::Preset::Burst);
    onTable->settings.sprite = "fx/star";
    effects->trumpCardOnTable = onTable;
    // Takes the slot's own position when the interface has one, and a fixed place at the upper
    // left otherwise.
    const Vector2 slot =
        parts.ui && parts.ui->TrumpSlot ? parts.ui->TrumpSlot->transform()->anchoredPosition() : Vector2{-380, 400};
    ParticleEmitter* atSlot = Effect("TrumpAtButton", parts.table, slot, ParticleEmitter::Preset::Burst);
    atSlot->settings.sprite = "fx/flash";
    atSlot->settings.burst = 30;
    effects->trumpCardAtTrumpBtn = atSlot;

    auto* celebrations = Stretch("Celebrations", parts.overlay)->AddComponent<Korvel::CommonConfettiController>();
    // Changes the general Burst preset into a larger confetti explosion. Like the cone, it starts
    // inactive and is reached through the celebrations controller.
    ParticleEmitter* sphere = Effect("Sphere", celebrations->gameObject(), {0, 200}, ParticleEmitter::Preset::Burst);
    sphere->settings.burst = 120;
    sphere->settings.speed = 900;
    sphere->settings.sprite = "fx/confetti";
    sphere->settings.lifetime = 1.4f;
    sphere->settings.gravity = {0, -500};
    sphere->gameObject()->SetActive(false);
    celebrations->ConfettiExplosionSphere = sphere;
    ParticleEmitter* cone = Effect("Cone", celebrations->gameObject(), {0, -800}, ParticleEmitter::Preset::Cone);
    cone->gameObject()->SetActive(false);
    celebrations->ConfettiExplosionCone = cone;

    // Only one shake controller should exist, so one already registered in `instance` is kept.
    if (!Korvel::ShakeController::instance) root->AddComponent<Korvel::ShakeController>();
    root->AddComponent<Korvel::TableEffectsRelay>();
}

}  // namespace

// Reads seatRoots, hands, played and ui while building, so those parts must be filled in
// beforehand; a missing one is not reported but leads to the fallback positions or a skipped link.
// The table and overlay are required.
void BuildTableChat(TableParts& parts) {
    GameObject* root = Box("Chat", parts.table, {10, 10});
    auto* chat = root->AddComponent<CHAT_SYSTEM::ChatManager>();
    // Visuals are added in seat order, so an index into ChatVisuals is a seat number.
    for (int seat = 0; seat < 4; ++seat) chat->ChatVisuals.push_back(MakeSeatEmotes(parts, seat));
    Korvel::KVEmojiPanel* panel = MakeEmotePanel(parts);
    chat->EmotePanel = panel;
    if (parts.ui) parts.ui->EmojiPanel = panel;
    MakeEffects(parts, root);
}

}  // namespace scenes
