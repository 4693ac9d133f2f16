/*
 * Builds the boot scene in code: managers and sounds, backdrop, loading overlay, confirmation
 * window, common popup and toasts. BuildBootScene is the entry and runs the builders in turn;
 * those here create objects, lay them out and hand pointers to the component that will drive them.
 * They share no variables, so the one link is the scene loader, returned by BuildManagers to
 * receive the loading screen's slider. Stacking comes from the sorting orders: -100 backdrop, 40
 * common popup, 50 confirmation, 60 toasts, 100 loading overlay. The start-up components come
 * last, once the overlay exists.
 */
#include "scenes/BootScene.h"

#include "scenes/BootAchievements.h"
#include "scenes/BootServices.h"
#include "scenes/BootShop.h"

#include <string>

#include "ads/networks/NativeAds.h"
#include "app/shell/ApplicationController.h"
#include "app/shell/BackButtonPressHandler.h"
#include "app/shell/ConfirmationPanel.h"
#include "app/shell/LoadingScreen.h"
#include "app/shell/OfflineServicesBridge.h"
#include "app/shell/SceneLoader.h"
#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "app/ui/BasicAudioManager.h"
#include "app/ui/CommonPopup.h"
#include "app/ui/CustomLogo.h"
#include "app/ui/Palette.h"
#include "app/ui/SafeAreaPanel.h"
#include "app/ui/ScreenSleepControl.h"
#include "app/ui/ToastNotification.h"
#include "app/ui/ToastUI.h"
#include "app/ui/UiBuild.h"
#include "app/ui/VibrationSystem.h"
#include "engine/audio/ClipBook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RawImage.h"
#include "lobby/login/AuthenticationManager.h"
#include "lobby/login/LobbyLoader.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

using namespace Korvel::Palette;
using Korvel::UiBuild::Box;
using Korvel::UiBuild::Label;
using Korvel::UiBuild::MakeButton;
using Korvel::UiBuild::Paint;
using Korvel::UiBuild::Stretch;

// Makes a root canvas; a higher sortingOrder draws over a lower one. Without a raycaster the
// canvas takes no touches, which suits the backdrop and the toasts. The common popup also passes
// false, but adds the raycaster itself because it must keep the pointer.
GameObject* Canvas(const std::string& name, int sortingOrder, bool raycaster) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    if (raycaster) go->AddComponent<engine::GraphicRaycaster>();
    return go;
}

// Pairs a clip from the clip book with its volume, so a quieter sound such as SWIPE at 0.7 is
// balanced here and not where it is played.
Korvel::CustomAudioClip Clip(const std::string& name, float volume = 1) {
    return {engine::ClipBook::Get(name), volume};
}

// Creates the manager objects and returns the scene loader, which is not complete yet: its
// m_LoadingSlider belongs to the loading screen and is filled in by BuildBootScene.
Korvel::SceneLoader* BuildManagers() {
    GameObject* managers = GameObject::Create("AppManagers");
    auto* loader = managers->AddComponent<Korvel::SceneLoader>();
    // Scenes are chosen by string, so a renamed scene has to be changed here too. Online tables
    // use a third name, korvel_game_scene_mp, which BootServices.cpp passes when it loads one.
    loader->m_LobbySceneName = "lobby_scene";
    loader->alternateSceneName = "korvel_game_scene";  // the table that resumes a saved classic match
    managers->AddComponent<Korvel::ApplicationController>();
    managers->AddComponent<Korvel::BackButtonPressHandler>();
    managers->AddComponent<Korvel::ScreenSleepControl>();
    managers->AddComponent<Korvel::OfflineServicesBridge>();

    GameObject* audio = GameObject::Create("AudioManager", managers);
    audio->AddComponent<Korvel::AudioManager>();
    auto* ui = audio->AddComponent<Korvel::CommonUIAudioClips>();
    ui->BUTTON_CLICK = Clip("BUTTON_CLICK", 0.8f);
    ui->CONFETTI_CONE = Clip("CONFETTI_CONE");
    ui->SWIPE = Clip("SWIPE", 0.7f);
    auto* table = audio->AddComponent<Korvel::CommonCardGameAudioClipDB>();
    table->TRUMP_BREAK = Clip("TRUMP_BREAK");
    table->LOSE_MATCH = Clip("LOSE_MATCH");
    table->MATCH_WIN = Clip("MATCH_WIN");
    table->CLIENT_TURN = Clip("CLIENT_TURN", 0.8f);
    table->CARD_DEAL = Clip("CARD_DEAL", 0.7f);
    table->CARD_SORT = Clip("CARD_SORT", 0.7f);
    table->GAME_WIN = Clip("GAME_WIN");
    table->NEHIII = Clip("NEHIII");
    auto* spoken = audio->AddComponent<Korvel::KorvelSounds>();
    // Clips are appended in bid order from 16 to 28, 13 in total, so a bid's index is the bid
    // minus 16: bid 16 is at 0, bid 20 at 4 and bid 28 at 12. Changing the start or the order
    // shifts which bid a position speaks.
    for (int bid = 16; bid <= 28; ++bid) spoken->Calls.push_back(engine::ClipBook::Get(engine::ClipBook::BidClip(bid)));
    spoken->DOUBLE = Clip("DOUBLE");
    spoken->REDOUBLE = Clip("REDOUBLE");
    spoken->SET = Clip("SET");
    spoken->SINGLE = Clip("SINGLE");
    spoken->TRUMP_REVEAL = Clip("TRUMP_REVEAL");
    spoken->OHNO = Clip("OHNO");
    spoken->PASS = Clip("PASS");

    // Persistent managers sit on roots of their own: they move to the scene that survives scene changes.
    GameObject::Create("VibrationSystem")->AddComponent<Korvel::VibrationSystem>();
    auto* named = GameObject::Create("BasicAudioManager")->AddComponent<Korvel::BasicAudioManager>();
    // A second route to sounds, by name instead of by field. The volumes of "click" and "deal"
    // repeat the 0.8 and 0.7 given to BUTTON_CLICK and CARD_DEAL above, so a change of loudness
    // has to be made in both places.
    named->allSounds = {
        {"click", engine::ClipBook::Get("BUTTON_CLICK"), 0.8f, false, Korvel::AudioType::BUTTON, {}},
        {"deal", engine::ClipBook::Get("CARD_DEAL"), 0.7f, false, Korvel::AudioType::GAMEPLAY, {}},
        {"shuffle", engine::ClipBook::Get("SHUFFLE"), 0.7f, false, Korvel::AudioType::GAMEPLAY, {}},
        {"win", engine::ClipBook::Get("MATCH_WIN"), 1, false, Korvel::AudioType::MUSIC, {}},
        {"laugh",
         engine::ClipBook::Get(engine::ClipBook::ReactionClip(false, "laughing")),
         1,
         false,
         Korvel::AudioType::EMOJI,
         {}},
    };
    return loader;
}

// What the boot scene shows beneath every other scene: the table cloth and the title.
void BuildBackdrop() {
    GameObject* canvas = Canvas("Backdrop", -100, false);
    GameObject* background = Stretch("Background", canvas);
    Paint(background, engine::Color::white(), "bg/0")->raycastTarget = false;
    // Same size, place and line sizes as the logo on the loading overlay, so the title does not
    // jump when the overlay goes. Change both calls together.
    MakeLogo(background, {960, 520}, {0, 330}, 150, 56);
}

// Order 100 puts the overlay above the popups and toasts, and its raycaster lets touches stop here
// instead of reaching what lies beneath.
Korvel::LoadingScreen* BuildLoadingScreen() {
    GameObject* canvas = Canvas("LoadingCanvas", 100, true);
    auto* screen = canvas->AddComponent<Korvel::LoadingScreen>();
    screen->m_DefaultTransitionDuration = 0.35f;
    screen->m_ProgressFillSpeed = 0.2f;
    screen->m_MinProgress = 0.05f;

    GameObject* background = Stretch("Background", canvas);
    auto* image = Paint(background, engine::Color::white(), "bg/0");
    background->AddComponent<engine::CanvasGroup>()->SetAlpha(1);  // the app opens behind the overlay
    screen->m_Background = image;

    MakeLogo(background, {960, 520}, {0, 330}, 150, 56);

    GameObject* caption = Box("LoadingText", background, {900, 80}, {0, -560});
    screen->m_LoadingText = Label(caption, Korvel::LoadingScreen::kLoadingText, 44, kPaper, engine::FontStyle::Bold);

    GameObject* bar = Box("ProgressBar", background, {760, 34}, {0, -650});
    Paint(bar, Color{0, 0, 0, 0.5f}, "ui/pill")->raycastTarget = false;
    GameObject* fill = GameObject::Create("Fill", bar);
    // Both anchors sit at x 0 and span the bar's full height, so with a zero size delta the fill
    // starts with no width. The pivot on the left edge keeps that edge fixed while the fill widens
    // to the right.
    fill->transform()->SetAnchors({0, 0}, {0, 1});
    fill->transform()->SetSizeDelta({0, 0});
    fill->transform()->SetPivot({0, 0.5f});
    Paint(fill, kGold, "ui/pill")->raycastTarget = false;
    auto* slider = bar->AddComponent<engine::Slider>();
    slider->fillRect = fill->transform();
    // The bar only reports progress, so the player must not be able to drag it.
    slider->SetInteractable(false);
    screen->m_Slider = slider;
    bar->SetActive(false);
    return screen;
}

// Lays out the yes/no window and gives the panel the pieces it drives. The window is hidden twice
// over, by the group's alpha of 0 and by its own zero scale, so both have to rise before anything
// is seen.
void BuildConfirmationPanel() {
    GameObject* canvas = Canvas("ConfirmationCanvas", 50, true);
    canvas->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    auto* panel = canvas->AddComponent<Korvel::ConfirmationPanel>();

    GameObject* content = Stretch("ContentHolder", canvas);
    panel->ContentHolder = content;
    panel->bgImage = Paint(Stretch("Dim", content), kShade);

    GameObject* window = Box("Window", content, {900, 400});
    window->transform()->SetLocalScale({0, 0, 0});
    panel->window = window->transform();
    panel->bgWindow = Paint(window, kPaper, "ui/round");
    // Kept clear of the window's rounded corners: the heading, the message under it and the buttons on the
    // bottom edge, with room between them for a message of three lines.
    GameObject* heading = Box("Heading", window, {760, 60}, {0, -62});
    heading->transform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    panel->HeadingText = Label(heading, "CONFIRM", 46, kInk, engine::FontStyle::Bold);
    // With centred pivots the heading covers 32 to 92 units below the window's top and this box
    // 100 to 260. The buttons begin at 272 in the 400-unit window, which leaves 12 units between.
    // A new height for any of them has to keep these ranges apart.
    GameObject* message = Box("Message", window, {800, 160}, {0, -180});
    message->transform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    panel->MessageText = Label(message, "", 42, kInk);

    GameObject* yes = MakeButton("Yes", window, {330, 100}, {-185, 0}, kGreen, "Yes", {}, 52)->gameObject();
    GameObject* no = MakeButton("No", window, {330, 100}, {185, 0}, kRed, "No", {}, 52)->gameObject();
    // Anchors are changed before the position, because the position is measured from them. The x
    // values -185 and 185 are kept, leaving 40 units between two buttons 330 wide; y 78 puts their
    // lower edges 28 units above the window's.
    for (GameObject* button : {yes, no}) {
        button->transform()->SetAnchors({0.5f, 0}, {0.5f, 0});
        button->transform()->SetAnchoredPosition({button->transform()->anchoredPosition().x, 78});
    }
    panel->positiveBtn = yes->GetComponent<engine::Button>();
    panel->negativeBtn = no->GetComponent<engine::Button>();

    // The advert slot of the native-ad variant, inside the window below the message.
    GameObject* native = Box("NativeAd", window, {820, 240}, {0, -40});
    native->AddComponent<engine::CanvasGroup>();
    Paint(native, Color{1, 1, 1, 0.9f}, "ui/round")->raycastTarget = false;
    auto* ad = native->AddComponent<StandaloneFeatures::NativeAds>();
    ad->m_Icon = Box("Icon", native, {160, 160}, {-310, 20})->AddComponent<engine::RawImage>();
    ad->m_AdvertisementIcon = Box("AdChoices", native, {40, 40}, {380, 90})->AddComponent<engine::RawImage>();
    ad->m_HeadLine = Label(Box("Headline", native, {560, 60}, {90, 70}), "", 38, kInk, engine::FontStyle::Bold);
    ad->m_Body = Label(Box("Body", native, {560, 60}, {90, 10}), "", 30, kInk);
    ad->m_Price = Label(Box("Price", native, {200, 40}, {-310, -90}), "", 28, kInk);
    ad->m_Star = Label(Box("Stars", native, {200, 40}, {-90, -90}), "", 28, kGold);
    ad->m_CTA = Label(Box("Action", native, {240, 60}, {250, -80}), "", 32, kGreen, engine::FontStyle::Bold);
    // The panel gets the slot both as an object and as the component holding its texts and
    // pictures. The slot stays inactive at first, so a plain question shows no empty advert frame.
    panel->nativePrefab = native;
    panel->m_NativeAdUI = ad;
    native->SetActive(false);
}

// Builds the popup hidden, by alpha and by scale, as the confirmation window is. The title and
// message start empty because Show receives them from its caller.
void BuildCommonPopup() {
    GameObject* canvas = Canvas("CommonPopup", 40, false);
    auto* raycaster = canvas->AddComponent<engine::GraphicRaycaster>();
    canvas->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    auto* popup = canvas->AddComponent<Korvel::CommonPopup>();
    popup->m_GraphicsRayCaster = raycaster;

    // The shade covers the whole canvas and carries the event trigger, so a press beside the
    // window can be told from one on it. It is created before the window so that it lies behind
    // it.
    GameObject* outside = Stretch("Outside", canvas);
    Paint(outside, kShade);
    popup->m_EventTrigger = outside->AddComponent<engine::EventTrigger>();

    GameObject* window = Box("Window", canvas, {900, 640});
    window->transform()->SetLocalScale({0, 0, 0});
    popup->window = window->transform();
    Paint(window, kPaper, "ui/round");
    popup->m_Title = Label(Box("Title", window, {820, 90}, {0, 230}), "", 56, kInk, engine::FontStyle::Bold);
    popup->m_Message = Label(Box("Message", window, {820, 260}, {0, 40}), "", 44, kInk);
    popup->m_PrimaryButton = MakeButton("Button", window, {420, 120}, {0, -220}, kGreen, "OK", {}, 52);
    // This is the button's own label, so the popup can replace "OK" with the caption its caller
    // passes to Show.
    popup->m_ButtonText = popup->m_PrimaryButton->label();
}

void BuildToasts() {
    GameObject* canvas = Canvas("ToastCanvas", 60, false);
    GameObject* safe = Stretch("SafeArea", canvas);
    safe->AddComponent<Korvel::SafeAreaPanel>();

    // Rests above the top edge; slides down to the target point.
    GameObject* target = Box("ToastTarget", safe, {10, 10}, {0, 800});
    // The top edge of a 1920-unit canvas is 960 above the centre. The toast is 140 high and
    // centred at 1080, so its lower edge rests at 1010, 50 units out of sight, and the slide to
    // 800 covers 280 units. A taller toast needs a higher resting place.
    GameObject* toast = Box("Toast", safe, {960, 140}, {0, 1080});
    Paint(toast, Color{0.1f, 0.12f, 0.16f, 0.92f}, "ui/pill")->raycastTarget = false;
    auto* notification = toast->AddComponent<Korvel::ToastNotification>();
    notification->m_TargetPoint = target->transform();
    notification->m_Text = Label(Stretch("Message", toast), "", 44, kPaper);

    GameObject* bubbles = Box("Bubbles", safe, {1080, 200}, {0, -600});
    auto* bubbleToast = bubbles->AddComponent<Korvel::ToastUI::Toast>();
    GameObject* bubble = Box("Bubble", bubbles, {400, 110});
    auto* group = bubble->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0);
    Paint(bubble, Color{0, 0, 0, 0.75f}, "ui/pill")->raycastTarget = false;
    auto* item = bubble->AddComponent<Korvel::ToastUI::ToastItem>();
    item->canvasGroup = group;
    item->toast = bubble->transform();
    GameObject* bubbleText = Box("Text", bubble, {400, 110});
    item->text = Label(bubbleText, "", 40, kPaper);
    // A message wider than the 400-unit box runs on in one line instead of wrapping out of the
    // pill's height.
    item->text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    bubbleToast->toastItem = item;
    bubble->SetActive(false);
}

}  // namespace

// Builds the title from two stacked labels, both empty here: CustomLogo holds the words and line
// sizes and is given both labels, so shadow and text stay alike. The shadow is created first to
// lie under the gold text, and is moved 6 right and 8 down to show at its edge.
GameObject* MakeLogo(GameObject* parent, Vector2 size, Vector2 at, float lineSize, int secondLineSize) {
    GameObject* logo = Box("Logo", parent, size, at);
    auto* shadow = Label(Stretch("Shadow", logo), "", lineSize, Color{0, 0, 0, 0.45f}, engine::FontStyle::Bold);
    shadow->transform()->SetAnchoredPosition({6, -8});
    auto* text = Label(Stretch("Text", logo), "", lineSize, kGold, engine::FontStyle::Bold);
    auto* customLogo = logo->AddComponent<Korvel::CustomLogo>();
    customLogo->ActualText = text;
    customLogo->ActualTextShadow = shadow;
    customLogo->FirstLine = "KORVEL";
    customLogo->OtherLines = {"CARD GAME"};
    customLogo->OtherLineSize = {secondLineSize};
    customLogo->LineSize = lineSize;
    customLogo->LineSpacing = 1.1f;
    return logo;
}

// The loader must exist before the loading screen's slider can be given to it, and the overlay
// before the start-up check that may remove it. Hooks set by the services look up toasts and
// popups when called, so those can be built afterwards. The scene argument is not read.
void BuildBootScene(engine::Scene&) {
    BuildBootServices();
    BuildBootShop();
    Korvel::SceneLoader* loader = BuildManagers();
    BuildBackdrop();
    loader->m_LoadingSlider = BuildLoadingScreen()->m_Slider;  // one bar serves both
    BuildConfirmationPanel();
    BuildCommonPopup();
    BuildToasts();
    BuildAchievements();
    // The start-up check: the lobby when no lobby or table scene is loaded, else the overlay goes.
    GameObject* startUp = GameObject::Create("StartUp");
    startUp->AddComponent<LOBBY::LobbyLoader>();
    startUp->AddComponent<IdentityAndSocial::AuthenticationManager>();
}

}  // namespace scenes
