#pragma once
// Servers of the tests' own on 127.0.0.1 and an ephemeral port: a scripted HTTP server that records every request,
// a server that drops every connection at once, and a self-signed certificate for TLS tests.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <httplib.h>

namespace korvel::test {

struct RecordedFile {
    std::string field;
    std::string fileName;
    std::string contentType;
    std::string content;
};

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::multimap<std::string, std::string> query;  ///< decoded query parameters
    std::map<std::string, std::string> form;        ///< decoded URL-encoded or multipart fields
    std::vector<RecordedFile> files;

    /// The first header of that name (case-insensitive), or "".
    std::string Header(const std::string& name) const;
};

/// A key and a self-signed certificate, written to a temporary folder. The certificate names 127.0.0.1 unless
/// another subject alternative name is given ("DNS:example.org" makes one that fails host verification here).
class TestCertificate {
public:
    explicit TestCertificate(const std::string& altName = "IP:127.0.0.1");
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;
    const std::string& certFile() const { return certFile_; }
    const std::string& keyFile() const { return keyFile_; }

private:
    std::string folder_;
    std::string certFile_;
    std::string keyFile_;
};

class TestHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    /// Plain HTTP, or HTTPS with the certificate given.
    explicit TestHttpServer(const TestCertificate* tls = nullptr);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:<port>" (or https) followed by `path`.
    std::string url(const std::string& path = "") const;

    /// The handler of one method and exact path (HEAD falls back to GET's). Unscripted requests get 404.
    void On(const std::string& method, const std::string& path, Handler handler);
    /// A fixed answer.
    void Reply(const std::string& method, const std::string& path, int status, std::string body,
               std::string contentType = "application/json");
    /// Requests to this path are answered only after Release(): for time-outs.
    void Hold(const std::string& method, const std::string& path);
    void Release();

    std::vector<RecordedRequest> Requests() const;
    /// Waits until at least `count` requests have arrived; false when the time ran out first.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    /// A URL of 127.0.0.1 on which nothing listens.
    static std::string RefusedUrl(const std::string& path = "/");

private:
    void DispatchReading(const httplib::Request& request, httplib::Response& response,
                         const httplib::ContentReader& reader);
    void Dispatch(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<httplib::Server> server_;
    bool secure_ = false;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::vector<RecordedRequest> requests_;
    bool released_ = false;
};

/// Collects the engine log's lines while it lives, to check what network code writes there.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string Text() const;

private:
    mutable std::mutex mutex_;
    std::string text_;
};

/// Accepts TCP connections on 127.0.0.1 and closes each at once without a byte.
class TestDroppingServer {
public:
    TestDroppingServer();
    ~TestDroppingServer();
    TestDroppingServer(const TestDroppingServer&) = delete;
    TestDroppingServer& operator=(const TestDroppingServer&) = delete;
    int port() const { return port_; }
    std::string url(const std::string& scheme, const std::string& path = "/") const;

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace korvel::test
