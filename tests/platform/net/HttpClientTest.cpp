/*
 * Drives the HTTP client against servers started inside the test, covering the request as it
 * arrives, the response as it is handed back and the kind of failure reported. A response with any
 * HTTP status counts as answered, while a timeout, connection, TLS or size problem is told through
 * its failure value. Pictures add a second stage, since a download may succeed and its decoding
 * still fail. Test servers record what they receive, so most checks compare both ends of a call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/storage/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "tests/support/TestHttpServer.h"

using korvel::test::LogCapture;
using korvel::test::TestCertificate;
using korvel::test::TestDroppingServer;
using korvel::test::TestHttpServer;
using platform::HttpClient;
using platform::HttpFailure;

namespace {

// Bounded waits, so a call that hangs ends as a failed test within seconds. Tests copy these
// options and change one field.
platform::HttpOptions Quick() {
    platform::HttpOptions options;
    options.connectTimeout = std::chrono::milliseconds(2000);
    options.totalTimeout = std::chrono::milliseconds(5000);
    return options;
}

}  // namespace

TEST(HttpClient, PostJsonSendsUtf8BytesWithTheirByteLength) {
    TestHttpServer server;
    server.Reply("POST", "/login", 200, R"({"ok":true})");
    // The text holds characters of two, three and four bytes, so a length counted in characters
    // would be too small and cut the body short.
    const std::string body = R"({"name":"Zoë ♠ 名前","emoji":"🂡"})";
    auto response = HttpClient::PostJson(server.url("/login"), body, Quick());
    ASSERT_TRUE(response.Success()) << response.error;
    EXPECT_EQ(response.body, R"({"ok":true})");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].Header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    // With "Expect: 100-continue" a client may wait for a go-ahead before it sends the body; none
    // is wanted here.
    EXPECT_EQ(requests[0].Header("Expect"), "");
}

TEST(HttpClient, EveryStatusComesBackWithItsBody) {
    TestHttpServer server;
    for (int status : {200, 201, 400, 404, 500, 503}) {
        SCOPED_TRACE(status);
        const std::string path = "/s" + std::to_string(status);
        server.Reply("POST", path, status, R"({"errorCode":)" + std::to_string(status) + "}");
        auto response = HttpClient::PostJson(server.url(path), "{}", Quick());
        // An error status is still an answer and keeps its body; Success is narrower and, among
        // these statuses, holds for 200 and 201.
        EXPECT_TRUE(response.Answered());
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.Success(), status < 300);
        EXPECT_EQ(response.body, R"({"errorCode":)" + std::to_string(status) + "}");
    }
}

TEST(HttpClient, FormAndMultipartPostsArriveFieldByField) {
    TestHttpServer server;
    server.Reply("POST", "/stats", 200, R"({"success":true})");
    // Unescaped, the "&" and "=" inside the value would split it into further fields.
    auto form = HttpClient::PostForm(server.url("/stats"), {{"p", "pid,os|row 1&x=y"}, {"o", "é"}}, Quick());
    ASSERT_TRUE(form.Success()) << form.error;

    // The zero byte in the middle would cut the upload short if it were handled as a C string.
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0, 1, 2, 255};
    auto multi = HttpClient::PostMultipart(server.url("/stats"), {{"title", "hi there"}},
                                           {{"image", "shot.png", "image/png", png}}, Quick());
    ASSERT_TRUE(multi.Success()) << multi.error;

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].form.at("p"), "pid,os|row 1&x=y");
    EXPECT_EQ(requests[0].form.at("o"), "é");
    EXPECT_EQ(requests[1].form.at("title"), "hi there");
    ASSERT_EQ(requests[1].files.size(), 1u);
    EXPECT_EQ(requests[1].files[0].field, "image");
    EXPECT_EQ(requests[1].files[0].fileName, "shot.png");
    EXPECT_EQ(requests[1].files[0].contentType, "image/png");
    EXPECT_EQ(requests[1].files[0].content, std::string(png.begin(), png.end()));
}

TEST(HttpClient, GetReturnsTextOrBytesAndHeadOnlyTheStatus) {
    TestHttpServer server;
    // The length is given because the text starts with a zero byte: four single bytes plus the
    // five of " text" make 9.
    const std::string bytes("\0\1\2\xff text", 9);
    server.Reply("GET", "/feed", 200, bytes, "application/octet-stream");
    auto get = HttpClient::Get(server.url("/feed?x=1"), Quick());
    ASSERT_TRUE(get.Success());
    EXPECT_EQ(get.body, bytes);
    EXPECT_EQ(get.Bytes().size(), 9u);
    EXPECT_EQ(get.Header("content-type"), "application/octet-stream");

    // The route registered for GET answers HEAD as well, and the body stays empty.
    auto head = HttpClient::Head(server.url("/feed"), Quick());
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    EXPECT_EQ(server.Requests().back().method, "HEAD");
    EXPECT_EQ(HttpClient::Head(server.url("/none"), Quick()).status, 404);
}

TEST(HttpClient, TotalTimeOutFiresOnASlowServer) {
    TestHttpServer server;
    server.Hold("GET", "/slow");
    auto options = Quick();
    // Well below the 2000 ms allowed for connecting: the connection succeeds here, and it is the
    // wait for the answer that runs out.
    options.totalTimeout = std::chrono::milliseconds(300);
    auto response = HttpClient::Get(server.url("/slow"), options);
    EXPECT_EQ(response.failure, HttpFailure::Timeout);
    // Zero means that no status was received.
    EXPECT_EQ(response.status, 0);
    // Lets the held request go before the server is torn down.
    server.Release();
}

TEST(HttpClient, RefusedAndClosedConnectionsAreToldApart) {
    auto refused = HttpClient::PostJson(TestHttpServer::RefusedUrl("/login"), "{}", Quick());
    EXPECT_EQ(refused.failure, HttpFailure::ConnectionFailed);
    EXPECT_FALSE(refused.error.empty());

    // Here a connection is made and then dropped without an answer. It is reported with the same
    // failure value as a refused one.
    TestDroppingServer dropper;
    auto dropped = HttpClient::Get(dropper.url("http"), Quick());
    EXPECT_EQ(dropped.failure, HttpFailure::ConnectionFailed);

    // An unsupported scheme is rejected as an invalid request rather than as a failed connection.
    EXPECT_EQ(HttpClient::Get("ftp://127.0.0.1/x", Quick()).failure, HttpFailure::InvalidRequest);
}

TEST(HttpClient, TlsVerifiesThePeer) {
    TestCertificate cert;
    TestHttpServer server(&cert);
    server.Reply("GET", "/ok", 200, "secure");

    auto trusted = Quick();
    // The server's own certificate serves as the authority, which is what lets a self-signed one
    // pass.
    trusted.caFile = cert.certFile();
    auto ok = HttpClient::Get(server.url("/ok"), trusted);
    ASSERT_TRUE(ok.Success()) << ok.error;
    EXPECT_EQ(ok.body, "secure");

    auto untrusted = HttpClient::Get(server.url("/ok"), Quick());  // self-signed: not in the system's store
    EXPECT_EQ(untrusted.failure, HttpFailure::Tls);

    TestCertificate otherHost("DNS:example.org");  // trusted, but made out to another host
    TestHttpServer impostor(&otherHost);
    auto wrongHost = Quick();
    wrongHost.caFile = otherHost.certFile();
    // No route is set up on this server, since the handshake must fail on the host name before any
    // request is sent.
    EXPECT_EQ(HttpClient::Get(impostor.url("/ok"), wrongHost).failure, HttpFailure::Tls);
}

TEST(HttpClient, FailureLogLinesCarryNoSecrets) {
    LogCapture log;
    const std::string url = TestHttpServer::RefusedUrl("/game") + "?pid=P123&accessToken=s3cr3t&authtoken=a9&mode=1";
    auto response = HttpClient::Get(url, Quick());
    EXPECT_EQ(response.failure, HttpFailure::ConnectionFailed);
    const std::string text = log.Text();
    // Proves that the address was logged at all; without this, an empty log would satisfy the
    // checks for secrets below.
    EXPECT_NE(text.find("mode=1"), std::string::npos) << text;
    for (const char* secret : {"P123", "s3cr3t", "a9"}) EXPECT_EQ(text.find(secret), std::string::npos) << text;
}

TEST(HttpClient, GetPictureDecodesPngAndReportsOtherFailuresApart) {
    // Two pixels of four bytes each. The second is half transparent, so the exact comparison also
    // catches colours that were multiplied by alpha.
    platform::Picture picture{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
    auto png = platform::EncodePng(picture);
    ASSERT_TRUE(png) << png.Message();
    TestHttpServer server;
    server.Reply("GET", "/a.png", 200, std::string(png->begin(), png->end()), "image/png");
    // Just the opening bytes of a JPEG, enough for the decoder to name the format in its error.
    server.Reply("GET", "/a.jpg", 200, std::string("\xff\xd8\xff\xe0 jfif", 9), "image/jpeg");

    auto ok = HttpClient::GetPicture(server.url("/a.png"), Quick());
    ASSERT_TRUE(ok.picture) << ok.decodeError;
    EXPECT_EQ(ok.picture->width, 2);
    EXPECT_EQ(ok.picture->height, 1);
    EXPECT_EQ(ok.picture->rgba, picture.rgba);

    auto jpeg = HttpClient::GetPicture(server.url("/a.jpg"), Quick());
    // The download succeeded and only the decoding failed, so the two results are reported
    // separately.
    EXPECT_TRUE(jpeg.http.Success());
    EXPECT_FALSE(jpeg.picture);
    EXPECT_NE(jpeg.decodeError.find("JPEG"), std::string::npos);

    auto missing = HttpClient::GetPicture(server.url("/none.png"), Quick());
    EXPECT_EQ(missing.http.status, 404);
    EXPECT_FALSE(missing.picture);

    auto refused = HttpClient::GetPicture(TestHttpServer::RefusedUrl("/a.png"), Quick());
    EXPECT_EQ(refused.http.failure, HttpFailure::ConnectionFailed);

    // Half a PNG must give no picture at all rather than a partly filled one.
    std::vector<std::uint8_t> truncated(png->begin(), png->begin() + static_cast<long>(png->size() / 2));
    EXPECT_FALSE(platform::DecodePicture(truncated));
}

// A capped body: an answer that announces more, or sends more in chunks without announcing it, fails as too
// large and keeps nothing; one at the cap passes. A picture over the side limit is refused undecoded.
TEST(HttpClient, AnswersLongerThanTheCapAndPicturesOverTheSideLimitAreRefused) {
    TestHttpServer server;
    // This body and the next straddle the cap of 1000 by a single byte.
    server.Reply("GET", "/exact", 200, std::string(1000, 'x'), "application/octet-stream");
    server.Reply("GET", "/long", 200, std::string(1001, 'x'), "application/octet-stream");
    server.On("GET", "/chunked", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
            const std::string chunk(400, 'y');
            // Five chunks of 400 make 2000 bytes with no length announced. The cap is passed
            // within the third chunk, so the client has to count while it reads.
            for (int i = 0; i < 5; ++i) sink.write(chunk.data(), chunk.size());
            sink.done();
            return true;
        });
    });
    platform::HttpOptions capped = Quick();
    capped.maxBodyBytes = 1000;
    auto exact = HttpClient::Get(server.url("/exact"), capped);
    ASSERT_TRUE(exact.Success()) << exact.error;
    EXPECT_EQ(exact.body.size(), 1000u);
    for (const char* path : {"/long", "/chunked"}) {
        SCOPED_TRACE(path);
        auto response = HttpClient::Get(server.url(path), capped);
        EXPECT_EQ(response.failure, HttpFailure::TooLarge);
        EXPECT_FALSE(response.Answered());
        EXPECT_TRUE(response.body.empty());
        // The message has to mention the cap that was exceeded.
        EXPECT_NE(response.error.find("1000"), std::string::npos) << response.error;
    }
    EXPECT_EQ(HttpClient::Get(server.url("/chunked"), Quick()).body.size(), 2000u) << "no cap by default";

    platform::Picture wide{300, 2, std::vector<std::uint8_t>(300 * 2 * 4, 200)};
    auto png = platform::EncodePng(wide);
    ASSERT_TRUE(png) << png.Message();
    server.Reply("GET", "/wide.png", 200, std::string(png->begin(), png->end()), "image/png");
    // The width of 300 exceeds the limit of 256 although the height is 2, so one long side is
    // enough. At a limit of 300 the same picture passes, so the limit itself is allowed.
    auto refused = HttpClient::GetPicture(server.url("/wide.png"), Quick(), 256);
    EXPECT_TRUE(refused.http.Success());
    EXPECT_FALSE(refused.picture);
    EXPECT_NE(refused.decodeError.find("size"), std::string::npos) << refused.decodeError;
    EXPECT_TRUE(HttpClient::GetPicture(server.url("/wide.png"), Quick(), 300).picture);
}

TEST(HttpClient, CallsFromSeveralThreadsAtOnceEachGetTheirOwnAnswer) {
    TestHttpServer server;
    server.On("POST", "/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "application/json");
    });
    std::vector<std::thread> threads;
    // The threads just count mismatches, and the assertions run after they have ended.
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                // Thread and round number make each body unique, so an answer delivered to the
                // wrong caller shows up as a mismatch.
                const std::string body = "{\"t\":" + std::to_string(t) + ",\"i\":" + std::to_string(i) + "}";
                auto response = HttpClient::PostJson(server.url("/echo"), body, Quick());
                if (!response.Success() || response.body != body) ++mismatches;
            }
        });
    }
    // Joined before the counter is read, and before the locals that the threads refer to go away.
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches, 0);
    // Three threads with 20 calls each: none was lost or sent twice.
    EXPECT_EQ(server.Requests().size(), 60u);
}
