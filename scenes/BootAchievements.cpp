// The achievement manager with its list of achievements, the sounds of the achievement screens and the in-game
// card holder, all on the boot scene so that they live for the whole run.

#include "scenes/BootAchievements.h"

#include <string>

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/audio/ClipBook.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/ui/AchievementItem.h"
#include "lobby/achievements/ui/AchievementPanel.h"
#include "lobby/achievements/ui/AchievementUISound.h"
#include "lobby/achievements/ui/InGameNotificationController.h"

namespace scenes {

using engine::GameObject;
using LOBBY::AllAchievementPropertyIDs;
using LOBBY::BadgeProperty;
using namespace Korvel::Palette;
using Korvel::UiBuild::Box;
using Korvel::UiBuild::Paint;
using Korvel::UiBuild::TextAt;

namespace {

// One line of the table below: an event with its texts and the three counts at which its badges
// are earned.
struct Entry {
    AllAchievementPropertyIDs id;
    const char* title;
    const char* what;  // completes "... <n> times" in the description
    int bronze, silver, gold;
};

// Every event id, thresholds per step (lowest badge first).
constexpr Entry kAchievements[] = {
    {AllAchievementPropertyIDs::WIN_GAME, "Winner", "Win a match", 5, 15, 30},
    {AllAchievementPropertyIDs::PLAY_GAME, "Regular", "Play a match", 5, 20, 50},
    {AllAchievementPropertyIDs::COMPLETE_GAME, "Finisher", "Finish a match", 5, 20, 50},
    {AllAchievementPropertyIDs::DOUBLE_ROUND_PLAY, "Doubler", "Play a doubled deal", 3, 10, 25},
    {AllAchievementPropertyIDs::DOUBLE_ROUND_WIN, "Double Trouble", "Win a doubled deal", 3, 10, 25},
    {AllAchievementPropertyIDs::REDOUBLE_ROUND_PLAY, "Redoubler", "Play a redoubled deal", 2, 6, 15},
    {AllAchievementPropertyIDs::REDOUBLE_ROUND_WIN, "Redouble Master", "Win a redoubled deal", 2, 6, 15},
    {AllAchievementPropertyIDs::FULLSET_ROUND_PLAY, "Set Player", "Play a set deal", 2, 6, 15},
    {AllAchievementPropertyIDs::FULLSET_ROUND_WIN, "Set Winner", "Win a set deal", 2, 6, 15},
    {AllAchievementPropertyIDs::SINGLE_HAND_PLAY, "Lone Wolf", "Play a single hand", 2, 6, 15},
    {AllAchievementPropertyIDs::SINGLE_HAND_WIN, "Solo Star", "Win a single hand", 1, 4, 10},
    {AllAchievementPropertyIDs::SEVENTH_CARD_PLAY, "Seventh Sense", "Take the trump from the seventh card", 3, 10, 25},
    {AllAchievementPropertyIDs::SEVENTH_CARD_WIN, "Hidden Trump", "Win with the seventh card's trump", 3, 10, 25},
    {AllAchievementPropertyIDs::FULL_HOUSE_WIN, "Full House", "Win a full house", 1, 4, 10},
    {AllAchievementPropertyIDs::EARLY_MORNING_PLAY, "Early Bird", "Play in the early morning", 3, 10, 25},
    {AllAchievementPropertyIDs::EARLY_MORNING_WIN, "Sunrise Winner", "Win in the early morning", 3, 10, 25},
    {AllAchievementPropertyIDs::LATE_NIGHT_PLAY, "Night Owl", "Play late at night", 3, 10, 25},
    {AllAchievementPropertyIDs::LATE_NIGHT_WIN, "Midnight Winner", "Win late at night", 3, 10, 25},
    {AllAchievementPropertyIDs::LUCKY_ROUND_PLAY, "Feeling Lucky", "Play the lucky round", 3, 10, 25},
    {AllAchievementPropertyIDs::LUCKY_ROUND_WIN, "Lucky Streak", "Win the lucky round", 3, 10, 25},
    {AllAchievementPropertyIDs::MINI_ROUND_WIN, "Mini Master", "Win a mini match", 3, 10, 25},
    {AllAchievementPropertyIDs::ALL_HAND_WIN, "Clean Sweep", "Take every point of a deal", 1, 4, 10},
};

// Turns each table entry into an achievement with a single property that carries three badges. For
// WIN_GAME the bronze badge gets the count 5, the title "Winner" followed by the badge's name, and
// the description "Win a match 5 times".
std::vector<LOBBY::Achievement> AchievementList() {
    std::vector<LOBBY::Achievement> out;
    for (const Entry& e : kAchievements) {
        LOBBY::AchievementProperty property;
        property.ID = e.id;
        // The badges are pushed in this order, so bronze comes first and gold last in every
        // property.
        const std::pair<BadgeProperty, int> steps[] = {
            {BadgeProperty::Bronze, e.bronze}, {BadgeProperty::Silver, e.silver}, {BadgeProperty::Gold, e.gold}};
        for (const auto& [badge, count] : steps) {
            const std::string title = std::string(e.title) + " " + LOBBY::BadgeName(badge);
            property.Badges.push_back(
                {badge, count, title, std::string(e.what) + " " + std::to_string(count) + " times"});
        }
        LOBBY::Achievement achievement;
        achievement.Properties.push_back(std::move(property));
        out.push_back(std::move(achievement));
    }
    return out;
}

// Shared by the cards' icons, the manager's disabled medal and the empty slots of the rows, so
// that an unearned badge looks the same everywhere.
constexpr const char* kNotEarned = "badge/locked";

LOBBY::AchievementIconDictionary BadgePictures() {
    return {{LOBBY::AchievementIconType::Disable, kNotEarned},
            {LOBBY::AchievementIconType::Bronze, "badge/bronze"},
            {LOBBY::AchievementIconType::Silver, "badge/silver"},
            {LOBBY::AchievementIconType::Gold, "badge/gold"}};
}

// Builds the canvas of the in-game cards: the controller, the two places it aims for, and two
// inactive templates, the card and the badge icon. The controller is created first because the
// rest is handed to it piece by piece.
void BuildCardHolder() {
    GameObject* canvas = GameObject::Create("InGameNotifications");
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 60;  // above the tables, below the loading overlay
    // A card's button takes taps; elsewhere the holder has nothing to hit, so taps reach the table under it.
    canvas->AddComponent<engine::GraphicRaycaster>();
    auto* controller = canvas->AddComponent<LOBBY::InGameNotificationController>();
    controller->m_Parent = canvas->transform();
    // These tiny boxes draw nothing and only mark positions: achievements at 760 above the centre,
    // adverts at 760 below it.
    GameObject* rest = Box("AchievementTarget", canvas, {10, 10}, {0, 760});
    controller->targetAchPosition = rest->transform();
    controller->targetAdsPosition = Box("AdsTarget", canvas, {10, 10}, {0, -760})->transform();

    // The card template.
    GameObject* card = Box("Card", canvas, {900, 220}, {0, 1750});
    Paint(card, kPaper, "ui/round");
    auto* notification = card->AddComponent<LOBBY::InGameNotification>();
    notification->m_Description =
        TextAt("Description", card, {560, 80}, {110, 50}, "", 44, kInk, engine::FontStyle::Bold);
    GameObject* icons = Box("Icons", card, {300, 100}, {-260, -30});
    auto* iconRow = icons->AddComponent<engine::HorizontalLayoutGroup>();  // bronze, silver, gold side by side
    iconRow->spacing = 15;
    iconRow->childAlignment = engine::TextAnchor::MiddleCenter;
    iconRow->childForceExpandWidth = false;
    iconRow->childForceExpandHeight = false;
    notification->m_IconParent = icons->transform();
    // This panel and the button panel below fill the same rectangle, 560 by 80 at (110, -50), so
    // they would overlap if both were on at once.
    GameObject* progress = Box("Progress", card, {560, 80}, {110, -50});
    notification->m_ProgressPanel = progress;
    notification->m_Progress = TextAt("Count", progress, {300, 70}, {0, 0}, "", 40, kInk);
    GameObject* tick = Box("Tick", progress, {70, 70}, {0, 0});
    Paint(tick, kGreen, "icon/check")->preserveAspect = true;
    // The tick sits on the same centre as the count and would cover it, so it starts switched off.
    tick->SetActive(false);
    GameObject* buttons = Box("Buttons", card, {560, 80}, {110, -50});
    notification->m_ButtonPanel = buttons;
    notification->m_PrimaryButton = Korvel::UiBuild::MakeButton("Watch", buttons, {300, 80}, {0, 0}, kGreen, "Watch");
    GameObject* burst = Box("Burst", card, {10, 10}, {0, 0});
    auto* particles = burst->AddComponent<engine::ParticleEmitter>();
    particles->UsePreset(engine::ParticleEmitter::Preset::Burst);
    notification->particleEffectRef = particles;
    // Switched off so that the template itself is not drawn as a card.
    card->SetActive(false);
    controller->m_Prefab = notification;

    // One badge icon; the card makes three.
    GameObject* icon = Box("BadgeIcon", canvas, {90, 90}, {0, 0});
    auto* iconImage = Paint(icon, kWhite, "badge/bronze");
    auto* badge = icon->AddComponent<LOBBY::AchievementIcon>();
    // The mapping gives the icon a picture for each badge state; the bronze picture painted above
    // is only what it starts with.
    badge->m_AchievemtnIconMapping = BadgePictures();
    badge->m_Icon = iconImage;
    icon->SetActive(false);
    // Both kinds of card use the same icon template and differ in their action: a progress count,
    // or a single button.
    controller->m_Data[LOBBY::InGameNotifType::AchievementProgress] = {icon, LOBBY::ActionType::Progress};
    controller->m_Data[LOBBY::InGameNotifType::WatchAdsToRemove] = {icon, LOBBY::ActionType::SingleButton};
}

// Used for the row template and again for the height of the list's content, so the two cannot
// drift apart.
constexpr float kRowHeight = 230;

// The row template: title, description, bar with its count, three medal slots, their glows and the completed
// marker; the list makes one row of it per achievement.
GameObject* RowTemplate(GameObject* parent, engine::Transform* centre) {
    // The row is laid out in two parts. The texts, 560 wide around x -130, reach from -410 to 150;
    // the medals, 90 wide at 200, 300 and 400, reach from 155 to 445, inside the row's half width
    // of 470. Widening either part makes them overlap.
    GameObject* row = Box("AchievementRow", parent, {940, kRowHeight}, {0, 0});
    auto* item = row->AddComponent<LOBBY::AchievementItem>();
    item->bg = Paint(row, kPaper, "ui/round");
    item->AchievementName = TextAt("Name", row, {560, 60}, {-130, 70}, "", 40, kInk, engine::FontStyle::Bold);
    item->AchievementDescription = TextAt("Description", row, {560, 50}, {-130, 20}, "", 30, kInk);
    GameObject* info = Box("Info", row, {560, 60}, {-130, -60});
    Paint(Box("Completed", info, {200, 50}, {-180, 0}), kGreen, "icon/check")->preserveAspect = true;
    GameObject* bar = Box("Bar", info, {560, 40}, {0, 0});
    // The bar only shows progress: its pictures let the pointer through, so a drag on it scrolls the list.
    Paint(bar, kShade, "ui/pill")->raycastTarget = false;
    bar->AddComponent<engine::RectMask2D>();  // the fill never draws past the bar
    auto* slider = bar->AddComponent<engine::Slider>();
    // The value comes from code alone; the player cannot drag it.
    slider->SetInteractable(false);
    // The slider sets the fill's anchors to the part done; the fill spans exactly them.
    GameObject* fill = Korvel::UiBuild::Stretch("Fill", bar);
    item->FillImage = Paint(fill, kWhite, "bar/bronze");
    item->FillImage->raycastTarget = false;
    slider->fillRect = fill->transform();
    item->AchievementPercentageSlider = slider;
    // Made after the fill, so the count is drawn over it and stays readable at any progress.
    item->statText = TextAt("Count", bar, {300, 40}, {0, 0}, "", 30, kWhite, engine::FontStyle::Bold);
    item->statText->raycastTarget = false;
    item->infoBox = info;
    // The three arrays run in step: index 0 is bronze, 1 silver and 2 gold. The pointers lead to
    // the item's own fields, so the loop below fills those directly.
    const char* names[] = {"Bronze", "Silver", "Gold"};
    engine::Handle<engine::Transform>* slots[] = {&item->targetOBjBronze, &item->targetOBjSilver, &item->targetOBjGold};
    engine::Handle<engine::Image>* medals[] = {&item->BronzeMedal, &item->SilverMedal, &item->GoldMedal};
    // Made before the medal slots so that the glows lie behind the medals. All three glows share
    // this parent, which lets the row switch them together.
    GameObject* glow = Box("Glow", row, {330, 110}, {300, 0});
    for (int i = 0; i < 3; ++i) {
        const engine::Vector2 at{200.0f + 100.0f * static_cast<float>(i), 0};
        GameObject* slot = Box(std::string(names[i]) + "Medal", row, {90, 90}, at);
        // Not earned until the row gives the slot its medal's picture, shown in its own colours.
        *medals[i] = Paint(slot, kWhite, kNotEarned);
        *slots[i] = slot->transform();
        // The glow's parent is itself at x 300, so that much is taken off: slots at 200, 300 and
        // 400 give glows at -100, 0 and 100, each centred on its medal.
        Paint(Box(std::string("Glow") + names[i], glow, {120, 120}, {at.x - 300, 0}), kGold, "ui/glow");
    }
    item->glowMedalIcon = glow;
    // A marker at the left of the row, while the centre of the screen is passed in, since it
    // belongs to the popup and not to a row.
    item->animPos = Box("MedalStart", row, {10, 10}, {-400, 0})->transform();
    item->centreScreenPos = centre;
    auto* burst = Box("Burst", row, {10, 10}, {0, 0})->AddComponent<engine::ParticleEmitter>();
    burst->UsePreset(engine::ParticleEmitter::Preset::Burst);
    item->particleEffect = burst;
    // The template stays inactive, so it never shows as a row of its own.
    row->SetActive(false);
    return row;
}

// The shared flying medal: the backdrop behind it, then the medal with its burst, rays and picture.
GameObject* FlyingMedal(GameObject* parent) {
    GameObject* shared = Box("AchievementAnim", parent, {10, 10}, {0, 0});
    // Black with zero alpha, so the backdrop is invisible until something gives it a visible
    // colour.
    Paint(Korvel::UiBuild::Stretch("Backdrop", shared), {0, 0, 0, 0});
    GameObject* medal = Box("FlyingMedal", shared, {150, 150}, {0, 0});
    Box("MedalBurst", medal, {10, 10}, {0, 0})
        ->AddComponent<engine::ParticleEmitter>()
        ->UsePreset(engine::ParticleEmitter::Preset::Burst);
    Paint(Box("Rays", medal, {300, 300}, {0, 0}), kGold, "ui/glow");
    // Added after the rays so that the picture is drawn over them. Bronze is just the starting
    // picture.
    Paint(Box("Picture", medal, {150, 150}, {0, 0}), kWhite, "badge/bronze");
    return shared;
}

// Gives the manager its pictures, then builds the popup and hands over the parts the manager works
// with. The popup nests the window, the list, its viewport and the content; the templates hang
// beside the popup on the same canvas.
void BuildList(LOBBY::AchievementManager* manager) {
    // Three sets of picture names follow: the medals, the bar fills by badge, and the icons for
    // the disabled, active and achieved states.
    manager->BrozeImage = "badge/bronze";
    manager->SilverMedalImage = "badge/silver";
    manager->goldImage = "badge/gold";
    manager->progressIconBronze = "bar/bronze";
    manager->progressIconSilver = "bar/silver";
    manager->progressIconGold = "bar/gold";
    manager->DisabledIconMedal = kNotEarned;
    manager->ActiveIconMedal = "badge/silver";
    manager->AchievedIconMedal = "badge/gold";
    manager->BG = "ui/round";

    GameObject* canvas = GameObject::Create("AchievementList");
    // Keeps the canvas, with everything built under it, when another scene is loaded.
    engine::Object::DontDestroyOnLoad(canvas);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 55;  // over the lobby and the tables, under the cards
    canvas->AddComponent<engine::GraphicRaycaster>();  // the list scrolls and closes, and covers what lies under it
    GameObject* popup = Korvel::UiBuild::Stretch("AchievementPanel", canvas);
    popup->AddComponent<engine::CanvasGroup>();
    // The shade is stretched over the whole canvas, so it dims what lies around the window too.
    Paint(popup, kShade);
    GameObject* window = Box("Window", popup, {1000, 1500}, {0, 0});
    Paint(window, kPanel, "ui/round");
    TextAt("Title", window, {800, 80}, {0, 680}, "ACHIEVEMENTS", 52, kGold, engine::FontStyle::Bold);
    // The content hangs from the top of a viewport whose pivot is its top left corner: at (0, 0) the list shows its
    // first rows, and the manager's scroll into view puts a row's centre on the viewport's centre.
    GameObject* view = Box("List", window, {960, 1280}, {0, -40});
    GameObject* viewport = Korvel::UiBuild::Stretch("Viewport", view);
    viewport->transform()->SetPivot({0, 1});
    constexpr float kSpacing = 12;
    // Taken from the table, so a new entry lengthens the list by itself. The 22 entries give 230 *
    // 22 + 12 * 21 = 5312, of which the viewport shows 1280. The sum counts one gap fewer than
    // rows, and it holds only while the manager makes one row per entry.
    constexpr auto kRows = static_cast<float>(std::size(kAchievements));
    const float height = kRowHeight * kRows + kSpacing * (kRows - 1);
    GameObject* content = Box("Content", viewport, {960, height}, {0, 0});
    // Anchored and pivoted at the middle of the top edge, so the content's extra height extends
    // downwards and the first row stays at the top.
    content->transform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    content->transform()->SetPivot({0.5f, 1});
    auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = kSpacing;
    column->childAlignment = engine::TextAnchor::UpperCenter;
    // Without forced expansion the rows keep the template's size and the fixed spacing, which the
    // height worked out above relies on.
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    // The viewport is the window through which the content is seen; the scroll moves the content
    // within it.
    scroll->viewport = viewport->transform();
    scroll->content = content->transform();
    manager->scrollRef = scroll;
    // Rows go straight into the content, whose layout group stacks them, so they need no positions
    // of their own.
    manager->AchievementItemHolder = content->transform();
    manager->AchievementToastUnlockedItemHolder = Box("Toasts", window, {10, 10}, {0, 0})->transform();

    // Placed in the popup rather than the window, so it marks the middle of the screen whatever
    // happens to the window.
    GameObject* centre = Box("Centre", popup, {10, 10}, {0, 0});
    // The template's parent lies outside the content, which keeps the template out of the layout
    // group's column.
    manager->AchievementItem = RowTemplate(Box("Templates", canvas, {10, 10}, {0, 0}), centre->transform());
    // Made after the window, so the flying medal passes over the list instead of behind it.
    manager->animObj = FlyingMedal(popup);

    auto* panel = popup->AddComponent<LOBBY::AchievementPanel>();
    panel->window = window->transform();
    // The button lies in the window's top right corner: centred at x 430 and 90 wide, it ends at
    // 475, within the window's half width of 500.
    Korvel::UiBuild::MakeButton("Close", window, {90, 90}, {430, 680}, kRed, "X")
        ->onClick.AddListener(engine::Bind(panel, &LOBBY::AchievementPanel::HidePanel));
}

}  // namespace

// Builds everything in one call. The manager has to exist before BuildList, which fills in its
// references; the card holder depends on neither and could be built at any point here.
void BuildAchievements() {
    GameObject* holder = GameObject::Create("AchievementManager");
    engine::Object::DontDestroyOnLoad(holder);
    auto* manager = holder->AddComponent<LOBBY::AchievementManager>();
    // The achievements come from the same table that sets the height of the list's content, so the
    // data and the scroll range match.
    manager->AllAchievements = AchievementList();
    auto* sounds = holder->AddComponent<LOBBY::AchievementUISound>();
    // The clips are looked up by name, so each text here has to match a clip's name in the book.
    sounds->progressBarFill = {engine::ClipBook::Get("progressBarFill"), 1};
    sounds->medalSFx = {engine::ClipBook::Get("medalSFx"), 1};
    sounds->endShine = {engine::ClipBook::Get("endShine"), 1};
    sounds->medalSlot = {engine::ClipBook::Get("medalSlot"), 1};
    BuildCardHolder();
    BuildList(manager);
}

}  // namespace scenes
