/*
 * Drives the backend client over HTTP against a fake backend and checks both ends of each
 * exchange. A test sets the answer for a path, calls through the OrbekApiCalls singleton, then
 * inspects the returned object or exception, the requests the fake recorded and the captured log.
 * The client, its settings, security data and server configs are process-wide, so the fixture
 * resets them around each test and points storage at temporary folders. The base URL is read from
 * the settings, so it has to be in place before the first call. Later tests cover the JSON type
 * lookup, the login response object and the saved server configs on their own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Storage.h"
#include "platform/json/TypeRegistry.h"
#include "sdk/api/HttpUtils.h"
#include "sdk/api/OrbekApiCalls.h"
#include "sdk/api/QZServerConfigMgr.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/QZSecurity.h"
#include "sdk/base/StringCipher.h"
#include "tests/sdk/api/BackendServices.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeBackend.h"

namespace {

using korvel::test::BackendReply;
using korvel::test::FakeBackend;
using korvel::test::LoginAnswer;
using platform::json::Tree;
using QZ::ApiErrorCode;
using QZ::OrbekApiCalls;
using QZ::QZException;

// Takes one snapshot of the log and steps on by a single character after each hit, so overlapping
// matches count too: "aa" is found twice in "aaa".
int Count(const korvel::test::LogCapture& log, const std::string& text) {
    const std::string all = log.Text();
    int n = 0;
    for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
}
bool Contains(const korvel::test::LogCapture& log, const std::string& text) {
    return Count(log, text) > 0;
}
// Gives an empty string when nothing is thrown, so it also serves to run a call whose exception
// does not matter. Only types derived from std::exception are caught; anything else reaches the
// test runner.
std::string ThrownMessage(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

void ResetSdk() {
    korvel::test::ResetBackendServices();
}

// Base fixture with one fake backend and fresh storage folders per test. The static helpers fix
// the player, token and device, so a test names only what it varies.
class ApiTest : public ::testing::Test {
protected:
    // Storage comes first so that the services find their files in the temporary folders. The
    // identity source is fixed because the real one would differ by machine. PointAt comes last
    // and leaves the singletons to be created on first use with the new URL.
    void SetUp() override {
        engine::Storage::Configure(data.str(), cache.str());
        engine::PlayerPrefs::Reset();
        QZLogger::Init(0);
        QZ::QZSecurity::SetIdentitySources([] { return std::string("device-1"); }, {});
        PointAt(backend.url());
    }
    // The services are dropped while storage still points at the temporary folders. The override
    // text needs its own line: ResetSdk resets ConfigFile through ResetForTests, and the fixture
    // clears the text left by PointAt separately.
    void TearDown() override {
        ResetSdk();
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        QZ::QZSecurity::SetIdentitySources({}, {});
        QZLogger::ResetForTests();
        engine::PlayerPrefs::Reset();
        engine::Storage::Configure("", "");
    }
    // A client or settings object created earlier could keep the old URL, so both are discarded
    // before the new one is named. This also clears the HTTP options, so a test that sets its own
    // timeouts must do it after this call.
    static void PointAt(const std::string& url) {
        ResetSdk();
        korvel::test::PointBackendAt(url);
    }
    // The first argument packs four lines into one string. The guest login test expects the first
    // line to be cut to its first word, "Linux", and the other three to be joined by spaces as
    // "Desktop korvel-host Desktop".
    static QZ::AuditInfo Audit() { return QZ::AuditInfo("Linux 6.1\nDesktop\nkorvel-host\nDesktop", "", ""); }
    static std::shared_ptr<QZ::PlayerLoadResponse> GuestLogin() {
        return OrbekApiCalls::GetInstance().userLoadOrCreate("device-1", "", 0, "", "", Audit(), Tree(""),
                                                             std::nullopt);
    }
    // With files left null the call goes out as JSON; a non-empty list turns it into a multipart
    // form.
    static std::shared_ptr<QZ::PlayerLoadResponse> Method(const std::string& method, const Tree& payload,
                                                          const std::vector<QZ::FormFileData>* files = nullptr) {
        return OrbekApiCalls::GetInstance().userCallMethods(method, payload, "P-1", "token-1", "device-1", std::nullopt,
                                                            Audit(), files);
    }
    // Returns a copy, so the exception can be examined after the handler has ended. If nothing is
    // thrown the test is marked as failed, and a placeholder is returned only because the function
    // needs a value. Other exception types are not caught here.
    static QZException Thrown(const std::function<void()>& call) {
        try {
            call();
        } catch (const QZException& e) {
            return e;
        }
        ADD_FAILURE() << "no QZException";
        return QZException("none");
    }

    // Members are destroyed in reverse order, so the backend goes before the folders, and both
    // outlive TearDown.
    korvel::test::TempDir data, cache;
    FakeBackend backend;
};

// Pins the wire format of the login record: the numeric snidType 0 travels as the string "0", and
// values that were not given must be present as null instead of being left out or sent as empty
// text.
TEST_F(ApiTest, GuestLoginSendsTheRecordInOrderWithItsNulls) {
    auto answer = GuestLogin();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->pid, "P-1");
    auto calls = backend.Calls("/userLoadOrCreate");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].problem, "");
    const Tree& body = calls[0].body;
    EXPECT_EQ(body["snidType"], "0");
    EXPECT_EQ(body["snid"], "");
    for (const char* member :
         {"fbData", "fbAuthData", "appleUserData", "isDebugEnv", "appsFlyerID", "installReferrerDetails"})
        EXPECT_TRUE(body[member].is_null()) << member;
    // No config has been registered since the reset, and that has to show as an empty object, not
    // as null.
    EXPECT_EQ(body["configVersions"], Tree::object());
    EXPECT_EQ(body["gameData"], "");
    const Tree& audit = body["auditInfo"];
    EXPECT_TRUE(audit["lastUpdated"].is_null());
    EXPECT_TRUE(audit["serverCountry"].is_null());
    EXPECT_EQ(audit["lastLoadOS"], "Linux");
    EXPECT_EQ(audit["lastLoadDevice"], "Desktop korvel-host Desktop");
    EXPECT_EQ(audit["installOs"], "gplay");
    EXPECT_EQ(audit["lastLoadAppVersion"], 1.0);
}

// Covers the other two record kinds. In the method record snid is null, whereas the guest login
// sends it as an empty string.
TEST_F(ApiTest, SessionCheckAndMethodRecordsAndANameBeyondAscii) {
    ASSERT_TRUE(OrbekApiCalls::GetInstance().userLogin("P-1", "device-1", "token-1", Audit(), true));
    auto login = backend.Calls("/login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].problem, "");
    EXPECT_EQ(login[0].body["appLoadEvent"], true);
    EXPECT_EQ(login[0].body["accessToken"], "token-1");

    ASSERT_TRUE(Method("updateStrData", {{"profileDataKey", "profile_data/name"}, {"profileDataValue", "Zoë Łukasz"}}));
    auto calls = backend.Calls("/methodCall");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].problem, "");
    EXPECT_TRUE(calls[0].body["snid"].is_null());
    EXPECT_EQ(calls[0].body["payload"]["profileDataValue"], "Zoë Łukasz");
    const auto raw = backend.server().Requests().back();
    EXPECT_NE(raw.body.find("Zoë Łukasz"), std::string::npos);
    EXPECT_EQ(raw.Header("Content-Length"), std::to_string(raw.body.size()));
}

// Separates the three outcomes of a failed call. An error record gives an exception carrying an
// ApiError, or null on the login path; a body that is not such a record gives an exception without
// one; a lost connection gives a ConnectionError on both paths.
TEST_F(ApiTest, ErrorAnswersBecomeExceptionsOrNullOnTheLoginPaths) {
    const std::string errorBody = R"({"errorCode":2,"errorMessage":"x","httpCode":401})";
    backend.Answer("/methodCall", {400, errorBody});
    auto refused = Thrown([] { Method("getShopData", nullptr); });
    ASSERT_TRUE(refused.apiError());
    EXPECT_EQ(refused.apiError()->errorCode, ApiErrorCode::Not_allowed);
    EXPECT_EQ(refused.apiError()->errorMessage, "x");
    EXPECT_EQ(refused.apiError()->httpCode, 401);
    const std::string message = refused.what();
    const std::string tail = " Failed WebException :" + errorBody;
    // Stops the test before the subtraction below, which is unsigned and would wrap round if the
    // message were shorter than the tail. Only the end is compared, so the text in front of it may
    // change freely.
    ASSERT_GE(message.size(), tail.size());
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);

    backend.Answer("/methodCall", {500, "Internal trouble"});
    auto plain = Thrown([] { Method("getShopData", nullptr); });
    EXPECT_FALSE(plain.apiError());
    EXPECT_NE(std::string(plain.what()).find("Internal trouble"), std::string::npos);

    // The same errorCode 2 that made the method call throw is turned into a null answer here, so
    // callers of the login must check for null as well as catch. Text that is not JSON still
    // throws.
    backend.Answer("/userLoadOrCreate", {403, R"({"errorCode":2})"});
    EXPECT_EQ(GuestLogin(), nullptr);
    backend.Answer("/userLoadOrCreate", {500, "not json"});
    EXPECT_FALSE(Thrown([] { GuestLogin(); }).apiError());

    // One address refuses the connection and the other accepts it and then drops it. Both must
    // look alike to the caller, with httpCode 404 although no HTTP answer arrived.
    for (const std::string& url : {korvel::test::TestHttpServer::RefusedUrl(""), backend.droppingUrl()}) {
        PointAt(url);
        auto connection = Thrown([] { GuestLogin(); });
        ASSERT_TRUE(connection.apiError()) << url;
        EXPECT_EQ(connection.apiError()->errorCode, ApiErrorCode::ConnectionError);
        EXPECT_EQ(connection.apiError()->errorMessage, "connection Failure");
        EXPECT_EQ(connection.apiError()->httpCode, 404);
        EXPECT_EQ(Thrown([] { Method("getShopData", nullptr); }).apiError()->errorCode, ApiErrorCode::ConnectionError);
    }
}

// "received response->" follows only an answer obtained with a success status; an error status fails before it.
TEST_F(ApiTest, TheTransportsLinesFollowTheAnswer) {
    const std::string errorBody = R"({"errorCode":1,"errorMessage":"bad","httpCode":400})";
    // Each row pairs an answer with the lines it should leave in the log. An empty errorLine means
    // that no error line may appear at all, as for plain text, which cannot be read as an error
    // record.
    const struct {
        const char* name;
        BackendReply reply;
        bool received;
        std::string errorLine;
    } cases[] = {
        {"success", BackendReply::Login(), true, ""},
        {"error record", {400, errorBody}, false, "Error occured, data  " + errorBody},
        {"plain text", {500, "Internal trouble"}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.Answer("/methodCall", c.reply);
        korvel::test::LogCapture log;
        // Two of the three rows throw. The exception is swallowed because the log is what is being
        // checked.
        ThrownMessage([] { Method("getShopData", nullptr); });
        const std::string text = log.Text();
        const auto url = text.find("url->" + backend.url("/methodCall"));
        const auto timeout = text.find("request timeout->");
        const auto written = text.find("Streamwriter finished->");
        ASSERT_NE(url, std::string::npos);
        // npos is the largest value, so a missing timeout line would pass this check but fail the
        // next, where nothing can be greater than it. Together with the last check, this proves
        // that all three lines exist and come in order.
        EXPECT_LT(url, timeout);
        EXPECT_LT(timeout, written);
        EXPECT_NE(written, std::string::npos);
        EXPECT_EQ(Count(log, "received response->"), c.received ? 1 : 0);
        EXPECT_EQ(Count(log, "Error occured, data  "), c.errorLine.empty() ? 0 : 1);
        if (!c.errorLine.empty()) {
            EXPECT_TRUE(Contains(log, c.errorLine));
        }
    }
}

// A timeout differs from a lost connection: the exception has the usual message text but no
// ApiError, so code that looks only for ConnectionError will not notice it.
TEST_F(ApiTest, ADelayPastTheTimeOutIsAFailureWithoutApiError) {
    QZ::HttpUtils::SetOptionsForTests(
        platform::HttpOptions{std::chrono::milliseconds(2000), std::chrono::milliseconds(300), {}, {}});
    // The answer is held back until Release, so the call can end only by running out of time.
    // Holding has to start before the login, and releasing has to wait until the exception has
    // been caught.
    backend.Hold("/userLoadOrCreate");
    auto late = Thrown([] { GuestLogin(); });
    backend.Release();
    EXPECT_FALSE(late.apiError());
    EXPECT_NE(std::string(late.what()).find(" Failed WebException :"), std::string::npos);
}

// The client remembers the last non-empty data between calls. A missing member gives null, a full
// one is returned and remembered, and an empty object is replaced by what was remembered.
TEST_F(ApiTest, TheDataRuleCarriesTheLastFullData) {
    LoginAnswer empty;
    empty.data = Tree::object();
    backend.AnswerLogin(empty);
    auto first = GuestLogin();
    // Removing the member is not the same as sending {}: here the result must be null and no
    // earlier data may be filled in.
    Tree noData = LoginAnswer{}.Json();
    noData.erase("data");
    backend.Answer("/methodCall", BackendReply::Json(noData));
    EXPECT_TRUE(Method("getShopData", nullptr)->data.is_null());

    backend.Answer("/methodCall", BackendReply::Login());
    auto full = Method("getShopData", nullptr);
    EXPECT_EQ(full->data, LoginAnswer::DefaultData());
    // This answer has an empty object, yet the caller gets the full data of the previous call,
    // even though a different method is called.
    Tree emptyData = LoginAnswer{}.Json();
    emptyData["data"] = Tree::object();
    backend.Answer("/methodCall", BackendReply::Json(emptyData));
    EXPECT_EQ(Method("updateDataCount", {{"profileDataKey", "k"}, {"profileDataValue", 1}})->data,
              LoginAnswer::DefaultData());
}

// The token is a distinctive word so that the search cannot hit other text by chance. The pid must
// stay readable, which shows that the line is still logged and only the token is hidden.
TEST_F(ApiTest, LoginAnswerLineMasksEveryToken) {
    korvel::test::LogCapture log;
    LoginAnswer answer;
    answer.accessToken = "secret-token-77";
    backend.AnswerLogin(answer);
    ASSERT_TRUE(GuestLogin());
    EXPECT_TRUE(Contains(log, "RESPONSE of orbekPostUserLoadOrCreateRequest"));
    EXPECT_TRUE(Contains(log, "\"pid\":\"P-1\""));
    EXPECT_FALSE(Contains(log, "secret-token-77"));
}

// With a file attached, each member of the record becomes a form field, and the file's content is
// read from disk at the time of the call.
TEST_F(ApiTest, FilesGoAsAMultipartForm) {
    const std::string path = data.str() + "/shot.png";
    ASSERT_TRUE(engine::FileIO::WriteAllText(path, "PNGDATA"));
    const std::vector<QZ::FormFileData> files = {{"picture", path, "image/png"}};
    ASSERT_TRUE(Method("upload", nullptr, &files));
    auto calls = backend.Calls("/methodCall");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].problem, "");
    ASSERT_EQ(calls[0].files.size(), 1u);
    EXPECT_EQ(calls[0].files[0].content, "PNGDATA");
    EXPECT_EQ(calls[0].body["payload"], "");  // null becomes an empty field
    EXPECT_EQ(calls[0].body["auditInfo"]["installOs"], "gplay");
    // The fake's parsed body hides the layout, so the raw field is checked for the line break and
    // two-space indent in front of a member.
    const auto form = backend.server().Requests().back().form;
    ASSERT_TRUE(form.count("auditInfo"));
    EXPECT_NE(form.at("auditInfo").find("\n  \"installOs\": \"gplay\""), std::string::npos)
        << "objects go as indented JSON";

    // An empty list sends JSON.
    const std::vector<QZ::FormFileData> none;
    ASSERT_TRUE(Method("getShopData", nullptr, &none));
    EXPECT_EQ(backend.server().Requests().back().Header("Content-Type"), "application/json");
    // A file that cannot be read fails the call.
    const std::vector<QZ::FormFileData> missing = {{"picture", data.str() + "/none.png", "image/png"}};
    EXPECT_NE(std::string(Thrown([&] { Method("upload", nullptr, &missing); }).what()).find("Unknown Excpetion"),
              std::string::npos);
}

// A record that fails only while being written. The visitor's type decides at compile time, so
// other visitors get the member as usual and the failure can come only from building the request
// body.
struct Unwritable {
    template <class V>
    void Visit(V& v) {
        if constexpr (std::is_same_v<V, platform::json::detail::RecordWriter>) throw std::runtime_error("no");
        v("x", x);
    }
    int x = 0;
};

TEST_F(ApiTest, ARecordThatCannotBeWrittenIsNotPosted) {
    // The address is a working one, so an empty call list shows that the failure came before
    // anything was sent. The std::runtime_error must reach the caller as a QZException.
    EXPECT_THROW(OrbekApiCalls::orbekPostGenericRequest(Unwritable{}, backend.url("/methodCall"), nullptr),
                 QZException);
    EXPECT_TRUE(backend.Calls().empty());
}

// The virtual destructor makes the type polymorphic, which dynamic_cast needs, and lets a Cat be
// deleted through a pointer to its base.
struct Animal {
    virtual ~Animal() = default;
    std::string kind;
};
// Visits the inherited kind itself, since the base has no Visit. The default of 9 lives differs
// from the 7 in the test, so a member that was not read would show.
struct Cat : Animal {
    int lives = 9;
    template <class V>
    void Visit(V& v) {
        v("kind", kind);
        v("lives", lives);
    }
};

// The value under "kind" selects the registered type to create. An unregistered name must be
// reported together with the whole input, so that the offending record can be found from the
// message alone.
TEST(JSONSerDe, ResolvesTypeNamesAndNamesTheUnknownOne) {
    platform::json::TypeRegistry<Animal> registry;
    registry.Register<Cat>("Zoo.Cat");
    QZ::JSONSerDe<Animal> serde("kind", registry);
    auto cat = serde.DeSerialize(R"({"kind":"Zoo.Cat","lives":7})");
    ASSERT_TRUE(dynamic_cast<Cat*>(cat.get()));
    EXPECT_EQ(dynamic_cast<Cat*>(cat.get())->lives, 7);
    const std::string dog = R"({"kind":"Zoo.Dog"})";
    EXPECT_EQ(ThrownMessage([&] { serde.DeSerialize(dog); }), "Unable to find type Zoo.Dog for data " + dog);
}

TEST(PlayerLoadResponse, WritingLeavesOutConfigsAndTypedViewsAreShared) {
    auto answer = QZ::OrbekSerializationUtil::CreateOrbekResponseFromJSON(LoginAnswer{}.Json().dump());
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->genericPopupData);
    const Tree written = platform::json::ToTree(*answer);
    EXPECT_FALSE(written.contains("configs"));
    EXPECT_TRUE(written["genericPopupData"].is_null());
    EXPECT_EQ(written.begin().key(), "pid");
    // The typed view is built once and then shared, so two calls return the same pointer.
    // setPlayerData drops it, and the next call builds a new view from the new data; a view taken
    // earlier stays a separate object.
    auto player = answer->getPlayer<QZ::QZSDKPlayer>();
    EXPECT_EQ(player, answer->getPlayer<QZ::QZSDKPlayer>());
    EXPECT_EQ(player->accessToken, "token-1");
    EXPECT_EQ(player->expiryTime, "1000");
    answer->setPlayerData({{"pid", "P-2"}});
    EXPECT_NE(answer->getPlayer<QZ::QZSDKPlayer>(), player);
    EXPECT_EQ(answer->getPlayer<QZ::QZSDKPlayer>()->pid, "P-2");
    // Input of the wrong shape gives null instead of an exception, whether the whole text is an
    // array or a single member has the wrong kind.
    EXPECT_EQ(QZ::OrbekSerializationUtil::CreateOrbekResponseFromJSON("[1]"), nullptr);
    EXPECT_EQ(QZ::OrbekSerializationUtil::CreateOrbekResponseFromJSON("{\"pid\":{}}"), nullptr);
}

// Adds access to the file in which the server configs are saved, so that tests can look at what is
// on disk as well as at the manager's answers.
class ServerConfigTest : public ApiTest {
protected:
    std::string FilePath() const { return data.str() + "/QZSDKGameConfigs.txt"; }
    // A missing file is treated as empty text, so a test comparing the result fails normally
    // instead of reading an empty optional.
    std::string Deciphered() const {
        return QZ::QZSecurity::GetInstance().DecryptForGame(engine::FileIO::ReadAllText(FilePath()).value_or(""));
    }
    // Imitates a new process: the manager is discarded but its file stays, so the next instance
    // has to load what was saved. Use the returned reference from then on.
    static QZ::QZServerConfigMgr& Restart() {
        QZ::QZServerConfigMgr::ResetForTests();
        return QZ::QZServerConfigMgr::getInstance();
    }
};

// Only registered names are kept. The answer offers version 4 of "offers", but nobody registered
// it, so the saved object is empty. The raw file must still differ from "{}", which shows that
// even an empty object is enciphered.
TEST_F(ServerConfigTest, NothingRegisteredSavesAnEmptyObjectEnciphered) {
    auto& configs = QZ::QZServerConfigMgr::getInstance();
    EXPECT_TRUE(configs.getCurrentConfigVersions().empty());
    configs.updateConfigs({{"offers", {{"version", 4}}}});
    EXPECT_EQ(Deciphered(), "{}");
    EXPECT_NE(engine::FileIO::ReadAllText(FilePath()).value_or(""), "{}");
}

TEST_F(ServerConfigTest, VersionsFallBackToNativeAndFollowEachAnswer) {
    korvel::test::LogCapture log;
    auto& configs = QZ::QZServerConfigMgr::getInstance();
    // Registered without a config of its own, so the given version 3 is reported until the server
    // sends something. The table below brings its config along, and version 1 is reported for it.
    configs.registerConfigForVersionUpdateCheck("offers", 3);
    const Tree table = {{"version", 1}, {"rows", 2}};
    configs.registerConfigForVersionUpdateCheck("table", 1, &table);
    EXPECT_EQ(configs.getCurrentConfigVersions(), (std::map<std::string, int>{{"offers", 3}, {"table", 1}}));
    EXPECT_TRUE(
        Contains(log, "offers : config not found in server updated configs : falling back to native version : 3"));
    // "offers" moves from 3 to 5, "table" is absent from the answer and keeps its rows, and
    // "unknown" is dropped because it was not registered.
    configs.updateConfigs({{"offers", {{"version", 5}}}, {"unknown", {{"version", 9}}}});
    EXPECT_EQ(configs.getCurrentConfigVersions()["offers"], 5);
    EXPECT_EQ(configs.getConfig<Tree>("table"), table);
    EXPECT_FALSE(configs.keyExists("unknown"));
    // A bare number where an object belongs is refused, and the version already held, 5, must
    // survive the failed update.
    EXPECT_THROW(configs.updateConfigs({{"offers", 5}}), QZException);
    EXPECT_EQ(configs.getCurrentConfigVersions()["offers"], 5);

    // The saved 5 has to win over the native 3 given at registration, which proves that the update
    // reached the file.
    auto& again = Restart();
    again.registerConfigForVersionUpdateCheck("offers", 3);
    EXPECT_EQ(again.getCurrentConfigVersions()["offers"], 5);
}

TEST_F(ServerConfigTest, APlainFileIsReadWithoutLoggingItAndAnUnreadableOneIsMovedAside) {
    ASSERT_TRUE(engine::FileIO::WriteAllText(FilePath(), R"({"offers":{"version":7,"note":"plain-marker"}})"));
    {
        korvel::test::LogCapture log;
        auto& configs = QZ::QZServerConfigMgr::getInstance();
        // Loading a plain file logs the failure to decrypt twice and then falls back to reading
        // the text as it is. The content itself must not reach the log.
        EXPECT_EQ(Count(log, "Failed to decrypt"), 2);
        EXPECT_FALSE(Contains(log, "plain-marker"));
        configs.registerConfigForVersionUpdateCheck("offers", 3);
        EXPECT_EQ(configs.getCurrentConfigVersions()["offers"], 7);
        // Saving turns the plain file into an enciphered one: the marker disappears from the raw
        // text but is still there after deciphering.
        configs.saveConfigsToFile();
        EXPECT_EQ(engine::FileIO::ReadAllText(FilePath()).value_or("").find("plain-marker"), std::string::npos);
        EXPECT_NE(Deciphered().find("plain-marker"), std::string::npos);
    }
    ASSERT_TRUE(engine::FileIO::WriteAllText(FilePath(), "garbage-marker {"));
    // The first capture ended with its block, so this one sees only the second load. The text is
    // neither decipherable nor valid JSON, so the manager starts without configs and the file is
    // renamed with its content intact.
    korvel::test::LogCapture log;
    auto& configs = Restart();
    EXPECT_FALSE(Contains(log, "garbage-marker"));
    EXPECT_FALSE(configs.keyExists("offers"));
    EXPECT_FALSE(engine::FileIO::Exists(FilePath()));
    EXPECT_EQ(engine::FileIO::ReadAllText(FilePath() + ".damaged").value_or(""), "garbage-marker {");
}

}  // namespace
