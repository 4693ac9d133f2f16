// The backend client's costs: writing a guest-login request and reading a login answer of about 4 KB (goal: under
// 50 µs together), and a guest-login round trip to the fake backend on loopback (goal: under 2 ms).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Storage.h"
#include "platform/json/Record.h"
#include "sdk/api/OrbekApiCalls.h"
#include "sdk/api/QZServerConfigMgr.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZLogger.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeBackend.h"

namespace {

using platform::json::Tree;

QZ::AuditInfo Audit() {
    return QZ::AuditInfo("Linux 6.1.0\nPC x86_64\nkorvel-host\nDesktop", "", "");
}

// A login answer of about 4 KB: profile counters, owned cosmetics by type and the week of daily bonuses.
std::string Answer4K() {
    // Five shop types with 90 ids each make up most of the text: the ids run from 1000 to 1000 +
    // 89 * 37 = 4293, so each takes four digits and a separator, about 2,250 bytes in all. Change
    // these counts to change the size of the answer.
    korvel::test::LoginAnswer answer;
    for (int i = 0; i < 25; ++i) answer.profileData["games_won_mode_" + std::to_string(i)] = i * 37;
    for (const char* type : {"avatar", "frame", "background", "card_back", "card_font"}) {
        Tree owned = Tree::array();
        for (int id = 0; id < 90; ++id) owned.push_back(1000 + id * 37);
        answer.shop[type] = {{"owned", owned}, {"using", 2}, {"ads", Tree::array({1, 0, 3, 0, 2})}};
    }
    Tree days = Tree::array();
    // Coins rise from 100 on day 0 to 700 on day 6, and days 0 to 2 are marked claimed.
    for (int day = 0; day < 7; ++day) days.push_back({{"day", day}, {"coins", 100 * (day + 1)}, {"claimed", day < 3}});
    answer.dailyBonus = {{"days", days}, {"nextClaimAt", 1767225600}};
    return answer.Json().dump();
}

void BM_WriteLoginRequestAndReadAnswer(benchmark::State& state) {
    QZLogger::Init(4);
    // The answer and the request are built before the loop, so the time covers only writing the
    // one and reading the other.
    const std::string answer = Answer4K();
    QZ::OrbekUserLoadOrCreateRequest request(Audit());
    request.duid = "4f1c2a7e-0d9b-4a55-9b1e-8c3f2d6a7b10";
    request.snidType = "0";
    request.gameData = "";
    for (auto _ : state) {
        std::string json = QZ::OrbekSerializationUtil::ToJson(request);
        auto read = QZ::OrbekSerializationUtil::CreateOrbekResponseFromJSON(answer);
        benchmark::DoNotOptimize(json);
        benchmark::DoNotOptimize(read);
    }
    // Reports the real size of the answer, which shows whether a change to Answer4K has moved it
    // away from 4 KB.
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
}
BENCHMARK(BM_WriteLoginRequestAndReadAnswer);

void BM_GuestLoginRoundTrip(benchmark::State& state) {
    korvel::test::TempDir data, cache;
    engine::Storage::Configure(data.str(), cache.str());
    QZLogger::Init(4);
    // The backend has to exist before the override text is written, since the text carries its
    // URL. The override and the resets come before the first GetInstance, which is inside the
    // loop.
    korvel::test::FakeBackend backend;
    QZ::ConfigFile::SetOverrideText(R"({"QZ_Orbek": {"CurrentServerDetails": ")" + backend.url() + R"("}})");
    QZ::ConfigFile::ResetForTests();
    QZ::OrbekApiCalls::ResetForTests();
    const QZ::AuditInfo audit = Audit();
    for (auto _ : state) {
        auto answer =
            QZ::OrbekApiCalls::GetInstance().userLoadOrCreate("device-1", "", 0, "", "", audit, Tree(""), std::nullopt);
        benchmark::DoNotOptimize(answer);
    }
    // These resets run while the backend and both folders still exist; they are destroyed at the
    // end of the function, in reverse order of declaration.
    QZ::OrbekApiCalls::ResetForTests();
    QZ::QZServerConfigMgr::ResetForTests();
    QZ::DiskCacheHandler::ResetForTests();
    QZ::ConfigFile::SetOverrideText(std::nullopt);
    QZ::ConfigFile::ResetForTests();
    engine::Storage::Configure("", "");
}
BENCHMARK(BM_GuestLoginRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
