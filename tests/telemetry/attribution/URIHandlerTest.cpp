/*
 * Checks how launch links and attribution parameters turn into calls of registered routes. Input
 * comes in through checkAndParseURIAppsFlyer, the launch intent or the facade's setAppLaunchURI,
 * and the tests then call TriggerURIHandlers to have it delivered. Routes made by the fixture
 * record what they receive in `calls` and `routes`, which the tests compare with the expected
 * parameters. The handler, the observable, the launch intent and the logger are process-wide, so
 * the fixture resets them before and after each of its tests.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/device/LaunchIntent.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/QZObservable.h"
#include "sdk/core/QZSDK.h"
#include "telemetry/attribution/URIHandler.h"
#include "tests/sdk/base/LogCapture.h"

using QZ::URIHandler;
using Params = URIHandler::Params;

namespace {

class URIHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QZLogger::Init(QZLogger::Level::Debug);
        URIHandler::getInstance().ResetForTests();
        QZ::QZObservable::Instance().ResetForTests();
        platform::LaunchIntent::Current().Clear();
    }
    void TearDown() override {
        URIHandler::getInstance().ResetForTests();
        QZ::QZObservable::Instance().ResetForTests();
        platform::LaunchIntent::Current().Clear();
        QZLogger::ResetForTests();
    }

    /// Registers `route`, recording each call's parameters.
    void Route(const std::string& route) {
        // The lambda keeps a pointer to the fixture, so it must not run after the test ends. It
        // copies `route`, because the reference parameter may not outlive this call.
        QZ::QZSDK::RegisterURIHandler(route, [this, route](const Params& params) {
            calls.push_back(params);
            routes.push_back(route);
        });
    }

    std::vector<Params> calls;
    std::vector<std::string> routes;
};

TEST(URIHandlerQuery, SplitsPairsAtTheirFirstEqualsSign) {
    // In the first case `b` keeps everything after its first equals sign, `c` has none and is
    // skipped, and the later a=4 replaces a=1. An empty key or value is kept, empty pieces between
    // ampersands are skipped, and %20 and + stay undecoded.
    const std::vector<std::pair<std::string, Params>> cases = {
        {"a=1&b=2=3&c&a=4", {{"a", "4"}, {"b", "2=3"}}},
        {"", {}},
        {"=v&k=", {{"", "v"}, {"k", ""}}},
        {"&&x=%20+ y&", {{"x", "%20+ y"}}},
        {"deep_link_value=AB1CD2EF", {{"deep_link_value", "AB1CD2EF"}}},
    };
    for (const auto& [query, expected] : cases) {
        SCOPED_TRACE(query);
        EXPECT_EQ(URIHandler::ParseQueryParams(query), expected);
    }
}

TEST_F(URIHandlerTest, AttributionParametersWaitAsPendingAndReachTheirCampaignOnce) {
    std::vector<Params> announced;
    URIHandler::getInstance().AddListener(
        {this, "deep link", [&](const std::any& data) { announced.push_back(std::any_cast<Params>(data)); }});
    Route("private_room");
    const Params link = {{"campaign", "private_room"}, {"deep_link_value", "AB1CD2EF"}, {"af_sub1", "x"}};
    URIHandler::getInstance().checkAndParseURIAppsFlyer(link);
    // The listener has already run here, before any trigger: parameters are announced when they
    // are taken in, not when they are routed.
    ASSERT_EQ(announced, std::vector<Params>{link});
    EXPECT_TRUE(URIHandler::getInstance().HasPending());

    QZ::QZSDK::TriggerURIHandlers();
    // The second trigger finds nothing pending, so `calls` still holds one entry.
    QZ::QZSDK::TriggerURIHandlers();
    EXPECT_EQ(calls, std::vector<Params>{link});
    EXPECT_FALSE(URIHandler::getInstance().HasPending());
}

TEST_F(URIHandlerTest, ParametersThatCannotBeRoutedStayPendingAndLaterOnesAreDropped) {
    Route("private_room");
    korvel::test::LogCapture log;
    // Without a campaign there is no route name to look up, so the trigger logs a failure and
    // leaves the parameters pending.
    URIHandler::getInstance().checkAndParseURIAppsFlyer(Params{{"deep_link_value", "AB"}, {"x", "1"}});
    QZ::QZSDK::TriggerURIHandlers();
    EXPECT_TRUE(URIHandler::getInstance().HasPending());
    EXPECT_TRUE(log.Contains("[Ignore]: failed to parse URI "));

    // This set could be routed, but the earlier one still occupies the pending place. The empty
    // `calls` below shows that it did not take over.
    URIHandler::getInstance().checkAndParseURIAppsFlyer(Params{{"campaign", "private_room"}, {"deep_link_value", "C"}});
    EXPECT_TRUE(log.Contains("URI is null"));
    URIHandler::getInstance().checkAndParseURIAppsFlyer(std::nullopt);
    URIHandler::getInstance().checkAndParseURIAppsFlyer(Params{});
    QZ::QZSDK::TriggerURIHandlers();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains(R"(queryParams: {"deep_link_value":"AB","x":"1"})"));
}

TEST_F(URIHandlerTest, TheLaunchLinkReachesItsRouteOnceWhateverItsForm) {
    Route("private_room");
    // Both spellings are registered to show which one is matched: the https link carries the name
    // in its path and the korvel links in the host position, yet the route without the slash is
    // the one called each time.
    Route("/private_room");
    const std::vector<std::string> links = {
        "https://korvel.example/private_room?deep_link_value=AB1CD2EF&stake=0",
        "korvel://private_room?deep_link_value=AB1CD2EF&stake=0",
        "korvel://private_room/?deep_link_value=AB1CD2EF&stake=0",
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link);
        calls.clear();
        routes.clear();
        platform::LaunchIntent::Current().SetData(link);
        QZ::QZSDK::TriggerURIHandlers();
        QZ::QZSDK::TriggerURIHandlers();
        EXPECT_EQ(routes, std::vector<std::string>{"private_room"});
        EXPECT_EQ(calls, (std::vector<Params>{{{"deep_link_value", "AB1CD2EF"}, {"stake", "0"}}}));
        EXPECT_EQ(platform::LaunchIntent::Current().GetData(), "");
    }
}

TEST_F(URIHandlerTest, ALaunchLinkThatFailsIsLoggedAndKeptOnlyWhenItHasNoQuery) {
    Route("private_room");
    korvel::test::LogCapture log;
    platform::LaunchIntent::Current().SetData("korvel://private_room");
    QZ::QZSDK::TriggerURIHandlers();
    EXPECT_EQ(platform::LaunchIntent::Current().GetData(), "korvel://private_room");
    EXPECT_EQ(log.Count("[Ignore]: failed to parse URI "), 1);

    // This link replaces the kept one. It has a query but no matching route, so it is logged and
    // removed from the intent. The log count runs on from the first failure, hence 2.
    platform::LaunchIntent::Current().SetData("https://korvel.example/elsewhere?a=1");
    QZ::QZSDK::TriggerURIHandlers();
    EXPECT_EQ(platform::LaunchIntent::Current().GetData(), "");
    EXPECT_EQ(log.Count("[Ignore]: failed to parse URI "), 2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(URIHandlerTest, TheFacadePassesAttributionMapsOfMoreThanOneEntry) {
    Route("private_room");
    struct Case {
        platform::json::Tree params;
        bool taken;
    };
    // Null and a single entry are refused, four entries are taken. On the way to string parameters
    // the number 7 becomes "7" and null becomes an empty string.
    const std::vector<Case> cases = {
        {nullptr, false},
        {{{"campaign", "private_room"}}, false},
        {{{"campaign", "private_room"}, {"deep_link_value", "AB"}, {"n", 7}, {"none", nullptr}}, true},
    };
    QZ::QZSDK facade;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params.dump());
        URIHandler::getInstance().ResetForTests();
        // Registered again after the reset, so that the case does not depend on a route surviving
        // it.
        Route("private_room");
        calls.clear();
        facade.setAppLaunchURI(c.params);
        EXPECT_EQ(URIHandler::getInstance().HasPending(), c.taken);
        QZ::QZSDK::TriggerURIHandlers();
        if (c.taken)
            EXPECT_EQ(calls, (std::vector<Params>{
                                 {{"campaign", "private_room"}, {"deep_link_value", "AB"}, {"n", "7"}, {"none", ""}}}));
        else
            EXPECT_TRUE(calls.empty());
    }
    calls.clear();
    // From a link given as text, `bad=1=2` and `odd` are both left out. This is stricter than
    // ParseQueryParams, which would keep `bad` with the value "1=2".
    facade.setAppLaunchURI(std::string("https://x.example/l?campaign=private_room&deep_link_value=C&bad=1=2&odd"));
    QZ::QZSDK::TriggerURIHandlers();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (Params{{"campaign", "private_room"}, {"deep_link_value", "C"}}));
    facade.setAppLaunchURI(std::string("https://x.example/no-query"));
    EXPECT_FALSE(URIHandler::getInstance().HasPending());
}

}  // namespace
