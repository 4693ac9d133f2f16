/*
 * Runs real loopback servers inside the test process. Each HTTP request, whatever its path,
 * reaches Dispatch on a server thread, which records it, wakes waiting tests and then runs the
 * handler registered for its method and path, or answers 404. Requests with bodies pass through
 * DispatchReading first, which assembles the body. The handler table, the record and the release
 * flag share one mutex, and handlers run outside it. Separate small classes write a TLS
 * certificate, capture log lines and drop connections, each undoing its work in its destructor.
 */
#include "tests/support/TestHttpServer.h"

#include "engine/storage/Log.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

namespace korvel::test {

namespace {

// Reads back the port the kernel chose when the socket was bound to port 0, converted from network
// byte order.
int BoundPort(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

// Port 0 asks for a free port, so tests running side by side do not compete for a fixed one. The
// caller owns the returned descriptor.
int ListenLoopback() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    return fd;
}

// The certificate is given as both issuer and subject because it signs itself. X509_add_ext stores
// a copy, so the extension made here is still ours to free.
void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return {};
}

TestCertificate::TestCertificate(const std::string& altName) {
    std::random_device rd;
    folder_ = (std::filesystem::temp_directory_path() / ("korvel-cert-" + std::to_string(rd()))).string();
    std::filesystem::create_directories(folder_);
    certFile_ = folder_ + "/cert.pem";
    keyFile_ = folder_ + "/key.pem";

    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // Versions are numbered from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    // The mask clears the top bit, which keeps the serial number from being negative where long
    // has 32 bits.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(rd() & 0x7fffffff));
    // Validity starts an hour in the past, so a small clock difference does not make the
    // certificate not yet valid; it ends a day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, NID_subject_alt_name, altName.c_str());
    // Signing comes after every field and extension is set, because the signature covers them all.
    X509_sign(cert, key, EVP_sha256());

    FILE* f = std::fopen(certFile_.c_str(), "w");
    PEM_write_X509(f, cert);
    std::fclose(f);
    f = std::fopen(keyFile_.c_str(), "w");
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TestCertificate::~TestCertificate() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

TestHttpServer::TestHttpServer(const TestCertificate* tls) {
    if (tls) {
        server_ = std::make_unique<httplib::SSLServer>(tls->certFile().c_str(), tls->keyFile().c_str());
        secure_ = true;
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // The route matches every path, so requests without a handler are recorded too; exact matching
    // is left to Dispatch. httplib also sends HEAD requests through the GET routes.
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); });
    // Bodies are read by the handlers: httplib's own reading refuses URL-encoded bodies over 8 KB.
    auto reading = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        DispatchReading(req, res, reader);
    };
    server_->Post(".*", reading);
    server_->Put(".*", reading);
    server_->Delete(".*", reading);
    // Binding happens before the thread starts, so port_ is known, and a failure can be thrown,
    // while there is no thread to join.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test HTTP server could not bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the loop runs would be lost and the join would wait for ever.
    while (!server_->is_running()) std::this_thread::yield();
}

// Held handlers are released first: one still waiting would occupy a server thread, and the
// listening loop could not finish for the join.
TestHttpServer::~TestHttpServer() {
    Release();
    server_->stop();
    thread_.join();
}

std::string TestHttpServer::url(const std::string& path) const {
    return std::string(secure_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void TestHttpServer::On(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[{method, path}] = std::move(handler);
}

void TestHttpServer::Reply(const std::string& method, const std::string& path, int status, std::string body,
                           std::string contentType) {
    On(method, path, [status, body = std::move(body), contentType = std::move(contentType)](const auto&, auto& res) {
        res.status = status;
        res.set_content(body, contentType.c_str());
    });
}

void TestHttpServer::Hold(const std::string& method, const std::string& path) {
    // released_ is not set back, so one Release() frees every held path for good, and a path held
    // afterwards answers "late" at once.
    On(method, path, [this](const auto&, auto& res) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return released_; });
        res.status = 200;
        res.set_content("late", "text/plain");
    });
}

void TestHttpServer::Release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

std::vector<RecordedRequest> TestHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool TestHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

std::string TestHttpServer::RefusedUrl(const std::string& path) {
    const int fd = ListenLoopback();
    const int port = BoundPort(fd);
    close(fd);  // the port is now free and nothing listens on it
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// A handler that takes a content reader gets the request without its body. This fills a copy with
// the body, the form fields or the multipart parts, so that Dispatch and the test's handler see an
// ordinary request.
void TestHttpServer::DispatchReading(const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& reader) {
    httplib::Request whole = req;
    if (req.is_multipart_form_data()) {
        httplib::MultipartFormDataItems parts;
        reader(
            [&](const httplib::MultipartFormData& part) {
                parts.push_back(part);
                return true;
            },
            [&](const char* data, std::size_t length) {
                // The header callback runs before the content of its part, and content may come in
                // several pieces, so each is appended to the newest part.
                parts.back().content.append(data, length);
                return true;
            });
        for (auto& part : parts) whole.files.emplace(part.name, std::move(part));
    } else {
        reader([&](const char* data, std::size_t length) {
            whole.body.append(data, length);
            return true;
        });
        if (whole.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
            httplib::detail::parse_query_text(whole.body, whole.params);
    }
    Dispatch(whole, res);
}

void TestHttpServer::Dispatch(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec;
    rec.method = req.method;
    rec.path = req.path;
    rec.body = req.body;
    for (const auto& [key, value] : req.headers) rec.headers.emplace_back(key, value);
    const bool urlEncoded = req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
    httplib::Params bodyParams;
    if (urlEncoded) httplib::detail::parse_query_text(req.body, bodyParams);
    // req.params mixes query and body fields, so names found in the body are left out of query.
    // For "/x?a=1&b=2" with the body "a=3", query holds b=2 and form holds a=3.
    for (const auto& [key, value] : req.params) {
        if (!bodyParams.count(key)) rec.query.emplace(key, value);
    }
    // form keeps one value per name: "a=1&a=2" leaves a=2.
    for (const auto& [key, value] : bodyParams) rec.form[key] = value;
    for (const auto& [key, part] : req.files) {
        // A multipart part without a file name is a plain form field; the others are recorded as
        // files.
        if (part.filename.empty()) {
            rec.form[part.name] = part.content;
        } else {
            rec.files.push_back({part.name, part.filename, part.content_type, part.content});
        }
    }
    // The handler is copied out and called after unlocking, because Hold's handler locks mutex_
    // itself and a slow handler would block other requests.
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Recording comes before the handler runs, so WaitForRequests can see a request whose
        // answer is still being held.
        requests_.push_back(std::move(rec));
        auto it = handlers_.find({req.method, req.path});
        if (it == handlers_.end() && req.method == "HEAD") it = handlers_.find({"GET", req.path});
        if (it != handlers_.end()) handler = it->second;
    }
    changed_.notify_all();
    if (handler) {
        handler(req, res);
    } else {
        res.status = 404;
        res.set_content("not found", "text/plain");
    }
}

// The lock lets a test read Text() while another thread is logging. Each line is stored with a
// newline after it.
LogCapture::LogCapture() {
    engine::Debug::SetSink([this](engine::Debug::Level, const std::string& line) {
        std::lock_guard lock(mutex_);
        text_ += line + "\n";
    });
}

LogCapture::~LogCapture() {
    engine::Debug::SetSink({});
}

std::string LogCapture::Text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

// listener_ is declared before port_, so it is initialised first and BoundPort gets a valid
// descriptor. The thread starts last, when both are set.
TestDroppingServer::TestDroppingServer() : listener_(ListenLoopback()), port_(BoundPort(listener_)) {
    thread_ = std::thread([this] {
        for (;;) {
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) return;  // the listener was shut down
            close(fd);
        }
    });
}

TestDroppingServer::~TestDroppingServer() {
    shutdown(listener_, SHUT_RDWR);  // accept() fails from now on, whether it is waiting yet or not
    thread_.join();
    close(listener_);  // only now: a number closed earlier could be reused before the thread reaches accept()
}

std::string TestDroppingServer::url(const std::string& scheme, const std::string& path) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace korvel::test
