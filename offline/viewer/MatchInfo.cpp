/*
 * Fills a card with an invented match and passes that match on when tapped. Init picks the layout,
 * gathers its avatars and score labels, draws the scores through InventedScores and starts the
 * repeating viewer count. OnTapped sends the values Init stored, so the scores handed over are the
 * ones behind the card's totals.
 */
#include "offline/viewer/MatchInfo.h"

#include <cmath>

#include "app/shell/SceneLoader.h"
#include "app/table/AvatarUI.h"
#include "app/table/ProfileLoader.h"
#include "app/util/GameRandom.h"
#include "engine/core/Bind.h"
#include "engine/core/Transform.h"
#include "engine/storage/Log.h"
#include "offline/TV_MatchData.h"

namespace RIZUVO {

using Korvel::GameRandom;

// Works in whole tenths so that rounding carries into the integer part: 9.96 becomes 100 tenths
// and prints as "10.0".
std::string FormatN1(double value) {
    const double rounded = std::round(std::fabs(value) * 10.0);  // half away from zero
    const long long tenths = static_cast<long long>(rounded);
    std::string whole = std::to_string(tenths / 10);
    // Commas go in from the right, which keeps the positions still to come valid: 1234567 becomes
    // 1234,567 and then 1,234,567.
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ",");
    // The sign depends on the rounded value, so -0.04 prints as "0.0" and not "-0.0".
    const bool negative = value < 0 && tenths != 0;
    return (negative ? "-" : "") + whole + "." + std::to_string(tenths % 10);
}

void InventedScores::Add(bool fractional) {
    // The first row sets the width, so the other rows and the bag rows must be at least as wide.
    // With no games both totals end up empty.
    const std::size_t columns = perGame.empty() ? 0 : perGame.front().size();
    totals.assign(columns, 0);
    fractionalTotals.assign(columns, 0);
    for (std::size_t c = 0; c < columns; ++c) {
        double sum = 0;
        for (std::size_t g = 0; g < perGame.size(); ++g) {
            const int score = perGame[g][c];
            if (!fractional) {
                sum += score;
                continue;
            }
            // Added digits would pull a negative score toward zero (-5 and .3 would make -4.7), so
            // the stored bag is cleared and the sum takes the score alone.
            if (score < 0) {
                sum += score;
                bagPerGame[g][c] = 0;
                continue;
            }
            // The bag score is read as the digits after the point: 3 is .3, 12 is .12.
            const int bag = std::abs(bagPerGame[g][c]);
            // The divisor is ten to the number of digits: for 12, log10 is about 1.08, its floor
            // plus one is 2, and 12 / 100 gives .12. Zero is handled apart because its logarithm
            // is not finite.
            const double digits = bag == 0 ? 1 : std::pow(10.0, std::floor(std::log10(bag)) + 1);
            sum += score + bag / digits;
        }
        fractionalTotals[c] = static_cast<float>(sum);
        // Cut only after summing, so the fractions of several games can add up to a whole point:
        // 7.6 and 2.5 give 10.
        totals[c] = static_cast<int>(std::trunc(sum));
    }
}

InventedScores InventedScores::Make(int columns, int games, int minScore, int maxScore, bool fractional, int minBag,
                                    int maxBag) {
    InventedScores made;
    for (int g = 0; g < games; ++g) {
        std::vector<int> row, bags;
        for (int c = 0; c < columns; ++c) {
            row.push_back(GameRandom::Range(minScore, maxScore + 1));
            bags.push_back(fractional ? GameRandom::Range(minBag, maxBag + 1) : 0);
        }
        made.perGame.push_back(std::move(row));
        made.bagPerGame.push_back(std::move(bags));
    }
    made.Add(fractional);
    return made;
}

namespace {

// Walks depth first, parent before children, so the labels come out in hierarchy order and label c
// shows column c.
void CollectScores(engine::GameObject* go, std::vector<engine::Handle<engine::Text>>& out) {
    if (!go) return;
    if (go->CompareTag(MatchInfo::SCORE_TAG))
        if (auto* label = go->GetComponent<engine::Text>()) out.emplace_back(label);
    for (int i = 0; i < go->transform()->childCount(); ++i)
        CollectScores(go->transform()->GetChild(i)->gameObject(), out);
}

}  // namespace

void MatchInfo::Init(int index, bool isTeamPlay, int totalPlayersNum, const std::string& name, int minScore,
                     int maxScore, bool hasFractionalScore, int minBagScore, int maxBagScore, int games,
                     const std::string& scene, engine::ScreenOrientation sceneOrientation) {
    // A player count outside 2 to 5 without team play keeps the layout already set in
    // ConfigurationObj.
    engine::Handle<engine::GameObject> layout = ConfigurationObj;
    if (isTeamPlay)
        layout = TeamConfig;
    else if (totalPlayersNum == 2)
        layout = TwoPlayerConfig;
    else if (totalPlayersNum == 3)
        layout = ThreePlayerConfig;
    else if (totalPlayersNum == 4)
        layout = FourPlayerConfig;
    else if (totalPlayersNum == 5)
        layout = FivePlayerConfig;
    for (auto* other : {&TeamConfig, &TwoPlayerConfig, &ThreePlayerConfig, &FourPlayerConfig, &FivePlayerConfig})
        if (*other && *other != layout) (*other)->SetActive(false);
    ConfigurationObj = layout;
    if (layout) layout->SetActive(true);

    // Init may run again on the same card, so what the previous layout left is dropped first.
    avatars.clear();
    scoreLabels.clear();
    if (layout)
        for (auto* avatar : layout->GetComponentsInChildren<Korvel::AvatarUI>(true))
            avatars.emplace_back(avatar->gameObject());
    CollectScores(layout.get(), scoreLabels);

    gameName = name;
    if (GameName) GameName->SetText(name);
    if (const auto* profiles = Korvel::ProfileLoader::instance.get())
        for (std::size_t i = 0; i < avatars.size(); ++i) {
            auto* widget = avatars[i]->GetComponent<Korvel::AvatarUI>();
            // Avatar i takes profile index + i, so index is the first of a consecutive run of
            // profiles for this card.
            const int profile = index + static_cast<int>(i);
            if (engine::Text* label = widget->GetAvatarText()) label->SetText(profiles->GetNameByIndex(profile));
            if (const std::string picture = profiles->GetProfilePicByIndex(profile); !picture.empty())
                widget->SetSpriteAvatar(picture);
        }

    // Team play has two columns, one per side, written into a single label as "(a / b)"; otherwise
    // each label gets its own column.
    const int columns = isTeamPlay ? 2 : static_cast<int>(scoreLabels.size());
    scores = InventedScores::Make(columns, games, minScore, maxScore, hasFractionalScore, minBagScore, maxBagScore);
    if (isTeamPlay) {
        if (!scoreLabels.empty() && columns == 2) {
            auto total = [&](int c) {
                return hasFractionalScore ? FormatN1(scores.fractionalTotals[c]) : std::to_string(scores.totals[c]);
            };
            scoreLabels.front()->SetText("(" + total(0) + " / " + total(1) + ")");
        }
    } else {
        for (int c = 0; c < columns; ++c)
            scoreLabels[c]->SetText(
                FormatN1(hasFractionalScore ? scores.fractionalTotals[c] : static_cast<double>(scores.totals[c])));
    }

    minScoreLimit = minScore;
    maxScoreLimit = maxScore;
    gameCount = games;
    sceneToLoad = scene;
    orientation = sceneOrientation;

    viewCount = GameRandom::Range(0, 600);
    viewStep = GameRandom::Range(2.0f, 10.0f);
    // A repeat left from an earlier Init would otherwise run beside the new one and move the count
    // twice as often.
    CancelInvoke("SetViewCount");
    InvokeRepeating("SetViewCount", 0.2f, viewStep, engine::Bind(this, &MatchInfo::SetViewCount));

    if (MainButton) {
        // Without this, a second Init would leave two listeners and one tap would call OnTapped
        // twice.
        MainButton->onClick.RemoveAllListeners();
        MainButton->onClick.AddListener(engine::Bind(this, &MatchInfo::OnTapped));
    }
}

void MatchInfo::SetViewCount() {
    // The clamp comes before the display because the step below may go under zero: 4 with a draw
    // of -10 stores -6, which the next step shows as 0.
    if (viewCount < 0) viewCount = 0;
    if (Views) Views->SetText(std::to_string(viewCount));
    viewCount += GameRandom::Range(-10, 10);
}

void MatchInfo::OnDisable() {
    CancelInvoke("SetViewCount");
}

void MatchInfo::OnTapped() {
    TV_MatchData* holder = TV_MatchData::instance.get();
    if (!holder) {
        engine::Debug::LogError("No live-match holder to hand the match to");
        return;
    }
    // A second tap while the first match's scene is on its way would queue another load and lose the first.
    if (holder->HasLiveMatchData) return;
    // These hold the plain sums for whole scores too, so one list serves both kinds of match.
    std::vector<float> totals(scores.fractionalTotals.begin(), scores.fractionalTotals.end());
    // The holder is filled before the scene load is requested, so the match is in place when the
    // scene opens.
    holder->SetData(gameName, avatars, scores.perGame, totals, scores.bagPerGame, minScoreLimit, maxScoreLimit,
                    gameCount, viewCount, sceneToLoad, orientation);
    if (auto* loader = Korvel::SceneLoader::instance.get()) loader->LoadGameScene(sceneToLoad, orientation);
}

}  // namespace RIZUVO
