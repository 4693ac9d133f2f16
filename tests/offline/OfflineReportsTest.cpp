/*
 * Checks that the match start report takes its trump, cards, bid and match id from the game
 * manager and writes them in a fixed order.
 */
#include <gtest/gtest.h>

#include "cardgame/kit/GameManager.h"
#include "engine/core/GameObject.h"
#include "offline/OfflineReports.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

namespace {

using OfflineReports = korvel::test::EngineFixture;

TEST_F(OfflineReports, TheMatchStartRowCarriesTheDealsContext) {
    auto* manager = engine::GameObject::Create("Root")->AddComponent<ZUNDRA_KIT::GameManager>();
    manager->TrumpType = "SPADE";
    manager->FullCardSet = "SjS9CaS10";
    manager->HighestBid = 18;
    manager->MATCHID = "devKBC0XYZ123";
    auto* stats = QZ::StatsController::GetSharedController("pid", "duid", "korvel", 1000, 1000);
    Korvel::ReportMatchStart("CLASSIC", 3);
    // `rows` is a copy, so it stays valid after the controller is dropped in the next line.
    const auto rows = stats->GetRecordedRows();
    QZ::StatsController::clearInstance();
    ASSERT_EQ(rows.size(), 1u);
    // Only the start of the row is compared; fields after the match id may vary.
    EXPECT_EQ(rows[0].rfind("gameplay,3,match_start,SPADE,SjS9CaS10,18,devKBC0XYZ123,", 0), 0u) << rows[0];
}

}  // namespace
