/*
 * Builds and runs a score board overlay whose rows are copies of one inactive template.
 * SetScoreinUI appends a row per call, SetTotalScores fills the fixed line under the list, and
 * ClearScoreItems empties the list. ScoreBtnCallback activates the board, arms its button and
 * triggers the slide-in, while HidePanel only triggers the slide-out. The deactivation comes later
 * through HandleEvent, which the animator reaches by its registered name.
 */
#include "offline/table/BasicScoreBoard.h"

#include "app/table/AvatarUI.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "offline/table/BasicScoreHandler.h"

namespace Korvel {

namespace {

using namespace UiBuild;
using engine::Color;
using engine::GameObject;

// The same seat order holds for the heads, the avatars, TotalScores and the row columns, so a
// change here must be made in all of them.
constexpr const char* kSeatWords[] = {"YOU", "PARTNER", "LEFT", "RIGHT"};  // client, top, left, right

AvatarUI* Avatar(const std::string& name, engine::Transform* parent, float x) {
    AvatarUI* avatar = AvatarUI::Build(parent, nullptr, 96, name);
    avatar->transform()->SetAnchoredPosition({x, 0});
    return avatar;
}

}  // namespace

BasicScoreBoard* BasicScoreBoard::Build(engine::Transform* parent) {
    GameObject* root = Stretch("BasicScoreBoard", parent);
    Paint(root, Color{0, 0, 0, 0.7f});
    auto* board = root->AddComponent<BasicScoreBoard>();

    GameObject* window = Box("Window", root->transform(), {960, 1280}, {0, 40});
    Paint(window, kDeepGreen, "ui/round");
    engine::Transform* w = window->transform();
    Label(Box("Title", w, {900, 90}, {0, 570}), "SCORE BOARD", 60, kGold, engine::FontStyle::Bold);

    // The column heads: seat words, or the seats' avatars once SetPlayerAvatars is called.
    GameObject* texts = Box("ScorerTextzHolder", w, {900, 150}, {0, 430});
    GameObject* avatars = Box("ScorerAvatarHolder", w, {900, 150}, {0, 430});
    // Four columns of 225 fill the 900 width: the first centre is -450 + 112.5 = -337.5, and i = 2
    // gives 112.5, where the left seat's avatar also stands.
    for (int i = 0; i < 4; ++i)
        Label(Box(kSeatWords[i], texts->transform(), {210, 60}, {-337.5f + 225.0f * i, 0}), kSeatWords[i], 36, kGold,
              engine::FontStyle::Bold);
    board->ClientAvatar = Avatar("ClientAvatar", avatars->transform(), -337.5f);
    board->TopPlayerAvatar = Avatar("TopPlayerAvatar", avatars->transform(), -112.5f);
    board->LeftPlayerAvatar = Avatar("LeftPlayerAvatar", avatars->transform(), 112.5f);
    board->RightPlayerAvatar = Avatar("RightPlayerAvatar", avatars->transform(), 337.5f);
    // Both holders occupy the same place, so just one of them may be active at a time.
    avatars->SetActive(false);
    board->ScorerTextzHolder = texts;
    board->ScorerAvatarHolder = avatars;

    // The list of deal rows.
    GameObject* view = Box("ScrollView", w, {920, 700}, {0, 0});
    Paint(view, Color{0, 0, 0, 0.25f}, "ui/round");
    // With the pivot on its top edge, the 700-high view is placed at y 350, which leaves it
    // covering the same area, from 350 down to -350.
    view->transform()->SetPivot({0.5f, 1});
    view->transform()->SetAnchoredPosition({0, 350});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    GameObject* content = GameObject::Create("Content", view);
    engine::Transform* c = content->transform();
    // Anchored across the view's top edge with a top pivot, so the content takes the view's width
    // and grows downwards as rows are added.
    c->SetAnchors({0, 1}, {1, 1});
    c->SetPivot({0.5f, 1});
    c->SetSizeDelta({0, 0});
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = 8;
    // The side padding leaves 920 - 20 = 900, exactly the width of a row.
    layout->padding = {10, 10, 10, 10};
    // The height follows the rows; the scroll range depends on it.
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = c;
    board->Content = content;
    board->m_ScrollRect = scroll;

    // The row template sits outside the list, inactive.
    BasicScoreHandler* prefab = BasicScoreHandler::Build(root->transform(), "ScorePrefab");
    // Being outside Content, the template is neither laid out as a row nor destroyed by
    // ClearScoreItems.
    prefab->gameObject()->SetActive(false);
    board->ScorePrefab = prefab;

    GameObject* totals = Box("TotalScores", w, {900, 90}, {0, -420});
    Paint(totals, Color{0, 0, 0, 0.35f}, "ui/round")->raycastTarget = false;
    for (int i = 0; i < 4; ++i)
        board->TotalScores[static_cast<std::size_t>(i)] =
            Label(Box("Total" + std::to_string(i), totals->transform(), {210, 80}, {-337.5f + 225.0f * i, 0}), "0", 48,
                  kGold, engine::FontStyle::Bold);

    board->ScoreBtn = MakeButton("ScoreBtn", w, {420, 120}, {0, -560}, kGreen, "CONTINUE");
    // The last argument must match the name registered in Awake, or the slide-out would end
    // without deactivating the board.
    board->anim = AddInOutAnimator(root, 0.3f, "", "HandleEvent");
    root->SetActive(false);
    return board;
}

void BasicScoreBoard::Awake() {
    RegisterMethod("HandleEvent", [this](const std::string&) { HandleEvent(); });
}

void BasicScoreBoard::Start() {
    ResetContent();
}

void BasicScoreBoard::ResetContent() {
    if (Content) Content->transform()->SetLocalPosition({0, 0, 0});
}

void BasicScoreBoard::SetScoreinUI(const std::string& client, const std::string& top, const std::string& left,
                                   const std::string& right) {
    if (!ScorePrefab || !Content) return;
    BasicScoreHandler* row = engine::Object::Instantiate(ScorePrefab.get(), Content->transform());
    if (!row) return;
    row->gameObject()->SetName("ScoreRow");
    // The copy is taken from an inactive template, so it has to be activated itself.
    row->gameObject()->SetActive(true);
    row->SetScores(client, top, left, right);
    row->transform()->SetLocalScale(engine::Vector3::one());
    ResetContent();
    // Fitted at once so that the scroll position below is worked out from a height that already
    // includes the new row.
    if (auto* fitter = Content->GetComponent<engine::ContentSizeFitter>()) fitter->Fit();
    // 0 is the bottom of the list, where the new row stands.
    if (m_ScrollRect) m_ScrollRect->SetVerticalNormalizedPosition(0);
}

void BasicScoreBoard::SetTotalScores(const std::string& client, const std::string& top, const std::string& left,
                                     const std::string& right) {
    // The pointers follow the seat order of TotalScores, so index i picks the matching text.
    const std::string* texts[] = {&client, &top, &left, &right};
    for (std::size_t i = 0; i < TotalScores.size(); ++i)
        if (TotalScores[i]) TotalScores[i]->SetText(*texts[i]);
}

void BasicScoreBoard::ClearScoreItems() {
    if (!Content) return;
    for (engine::Transform* row : Content->transform()->children()) engine::Object::Destroy(row->gameObject());
}

void BasicScoreBoard::ScoreBtnCallback(std::function<void()> action) {
    gameObject()->SetActive(true);
    if (ScoreBtn) {
        // The closure holds a handle to the button, which is tested before use, rather than a raw
        // pointer.
        engine::Handle<engine::Button> button = ScoreBtn;
        ScoreBtn->onClick.ReplaceListener([button, action] {
            // Cleared before the action runs: a second press finds no listener, and one that the
            // action installs by calling ScoreBtnCallback again is not wiped out.
            if (button) button->onClick.RemoveAllListeners();
            if (action) action();
        });
    }
    // 1 is the top, so the board opens on the oldest row, unlike the jump to the newest one after
    // an insert.
    if (m_ScrollRect) m_ScrollRect->SetVerticalNormalizedPosition(1);
    if (anim) anim->SetTrigger("Forward");
}

void BasicScoreBoard::HidePanel() {
    if (anim) anim->SetTrigger("Backward");
}

void BasicScoreBoard::HandleEvent() {
    gameObject()->SetActive(false);
}

void BasicScoreBoard::SetPlayerAvatars(engine::Image*, engine::Image*, engine::Image*, engine::Image*) {
    if (ScorerTextzHolder) ScorerTextzHolder->SetActive(false);
    if (ScorerAvatarHolder) ScorerAvatarHolder->SetActive(true);
}

void BasicScoreBoard::SetPlayerNames(engine::Text*, engine::Text* right, engine::Text* top, engine::Text* left) {
    // The parameters come as right, top, left, so each source is paired explicitly with its own
    // avatar.
    const std::pair<engine::Text*, AvatarUI*> pairs[] = {
        {top, TopPlayerAvatar.get()}, {right, RightPlayerAvatar.get()}, {left, LeftPlayerAvatar.get()}};
    for (const auto& [source, avatar] : pairs) {
        engine::Text* label = avatar ? avatar->GetAvatarText() : nullptr;
        if (label && source) label->SetText(source->text());
    }
}

}  // namespace Korvel
