/*
 * Builds one row of four text columns and fills it; the row is made to be copied, so its column
 * handles are what SetScores writes through.
 */
#include "offline/table/BasicScoreHandler.h"

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/ui/Image.h"

namespace Korvel {

BasicScoreHandler* BasicScoreHandler::Build(engine::Transform* parent, const std::string& name) {
    using namespace UiBuild;
    engine::GameObject* row = Box(name, parent, {900, 80});
    Paint(row, engine::Color{1, 1, 1, 0.06f}, "ui/round")->raycastTarget = false;
    auto* handler = row->AddComponent<BasicScoreHandler>();
    // The handles are listed in column order, so the loop can assign column i to its seat's field.
    engine::Handle<engine::Text>* columns[] = {&handler->ClientScore, &handler->TopScore, &handler->LeftScore,
                                               &handler->RightScore};
    // Uses the score board's column centres, -337.5 to 337.5 in steps of 225, so that each score
    // stands under its head and above its total.
    for (int i = 0; i < 4; ++i)
        *columns[i] = Label(Box("Score" + std::to_string(i), row->transform(), {210, 70}, {-337.5f + 225.0f * i, 0}),
                            "", 40, engine::Color::white());
    return handler;
}

void BasicScoreHandler::SetScores(const std::string& client, const std::string& top, const std::string& left,
                                  const std::string& right) {
    if (ClientScore) ClientScore->SetText(client);
    if (TopScore) TopScore->SetText(top);
    if (LeftScore) LeftScore->SetText(left);
    if (RightScore) RightScore->SetText(right);
}

}  // namespace Korvel
