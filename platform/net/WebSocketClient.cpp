#include "platform/net/WebSocketClient.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/storage/Log.h"
#include "platform/net/Url.h"

namespace platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using beast::error_code;

std::string CloseInfo::ToString() const {
    return "code " + std::to_string(code) + (reason.empty() ? "" : " (" + reason + ")") +
           (wasClean ? ", clean" : ", unclean");
}

namespace {

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Someone waiting in Ping for the answer.
struct PingWait {
    std::mutex mutex;
    std::condition_variable cv;
    bool answered = false;
    bool over = false;
};

struct Outgoing {
    enum class Kind { Text, Ping, Close } kind;
    std::string text;
    std::function<void(bool)> completion;
    websocket::close_reason reason;
};

}  // namespace

class WebSocketClient::Impl {
public:
    Impl(WebSocketClient& owner, std::string url, WebSocketOptions options)
        : owner_(owner),
          options_(std::move(options)),
          url_(std::move(url)),
          strand_(asio::make_strand(ioc_)),
          work_(asio::make_work_guard(ioc_)),
          tls_(ssl::context::tls_client) {
        tls_.set_verify_mode(ssl::verify_peer);
        error_code ec;
        if (options_.caFile.empty()) {
            tls_.set_default_verify_paths(ec);
        } else {
            tls_.load_verify_file(options_.caFile, ec);
        }
        if (ec) engine::Debug::LogWarning("WebSocket: trusted certificates not loaded: " + ec.message());
        thread_ = std::thread([this] { ioc_.run(); });
    }

    ~Impl() {
        shuttingDown_ = true;
        asio::post(strand_, [this] {
            if (conn_) Drop(*conn_);
            conn_.reset();
        });
        work_.reset();
        if (std::this_thread::get_id() == thread_.get_id()) {
            ioc_.stop();
            thread_.detach();  // destroyed from one of its own handlers: it cannot wait for itself
        } else {
            thread_.join();
        }
    }

    void SetUrl(std::string url) {
        std::lock_guard lock(urlMutex_);
        url_ = std::move(url);
    }
    std::string Url() const {
        std::lock_guard lock(urlMutex_);
        return url_;
    }

    bool IsConnected() const { return connected_.load(); }

    Status Connect() {
        if (OnOwnThread()) return Error{"Connect called from the client's own thread"};
        std::promise<Status> done;
        auto future = done.get_future();
        std::shared_ptr<Connection> conn;
        StartConnect([&done](Status s) { done.set_value(std::move(s)); }, &conn);
        Status status = future.get();
        if (!status) return status;
        owner_.OnOpen.Raise();
        asio::post(strand_, [this, conn] {
            if (conn == conn_ && !conn->finished) Read(conn);
        });
        return status;
    }

    void ConnectAsync() {
        auto holder = std::make_shared<std::shared_ptr<Connection>>();
        StartConnect(
            [this, holder](Status s) {
                auto conn = *holder;
                if (!s) {
                    owner_.OnError.Raise(s.Message());
                    owner_.OnClose.Raise(CloseInfo{kAbnormalClosure, "", false});
                    return;
                }
                owner_.OnOpen.Raise();
                if (conn == conn_ && !conn->finished) Read(conn);
            },
            holder.get());
    }

    void Send(std::string text, std::function<void(bool)> completion) {
        asio::post(strand_, [this, text = std::move(text), completion = std::move(completion)]() mutable {
            if (!conn_ || !conn_->open || conn_->finished) {
                if (completion) completion(false);
                return;
            }
            Enqueue(conn_, Outgoing{Outgoing::Kind::Text, std::move(text), std::move(completion), {}});
        });
    }

    bool Ping() {
        if (OnOwnThread()) return false;
        auto wait = std::make_shared<PingWait>();
        asio::post(strand_, [this, wait] {
            if (!conn_ || !conn_->open || conn_->finished) {
                Answer(*wait, false);
                return;
            }
            conn_->pings.push_back(wait);
            Enqueue(conn_, Outgoing{Outgoing::Kind::Ping, {}, {}, {}});
        });
        std::unique_lock lock(wait->mutex);
        wait->cv.wait_for(lock, options_.pingTimeout, [&] { return wait->answered || wait->over; });
        return wait->answered;
    }

    void CloseAsync(int code, std::string reason) {
        asio::post(strand_, [this, code, reason = std::move(reason)]() mutable {
            if (!conn_ || conn_->finished || conn_->closing) return;
            if (!conn_->open) {  // still connecting: nothing to hand-shake with
                Finish(conn_, CloseInfo{kAbnormalClosure, "", false});
                return;
            }
            conn_->closing = true;
            const bool sendable =
                (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
            if (!sendable) {
                engine::Debug::LogWarning("WebSocket: close code " + std::to_string(code) +
                                          " cannot be sent; 1000 used");
                code = 1000;
            }
            if (reason.size() > 123) reason.resize(123);  // the most a close frame carries
            websocket::close_reason why(static_cast<websocket::close_code>(code), reason);
            Enqueue(conn_, Outgoing{Outgoing::Kind::Close, {}, {}, why});
            auto conn = conn_;
            conn->closeTimer.expires_after(options_.closeTimeout);
            conn->closeTimer.async_wait(asio::bind_executor(strand_, [this, conn](error_code ec) {
                if (ec || conn->finished) return;
                Finish(conn, CloseInfo{kAbnormalClosure, "close handshake timed out", false});
            }));
        });
    }

    void Abort() {
        connected_ = false;
        asio::post(strand_, [this] {
            if (conn_ && !conn_->finished) Finish(conn_, CloseInfo{kAbnormalClosure, "", false});
        });
    }

private:
    struct Connection {
        explicit Connection(asio::strand<asio::io_context::executor_type> strand)
            : resolver(strand), connectTimer(strand), closeTimer(strand) {}
        std::variant<std::monostate, std::unique_ptr<PlainStream>, std::unique_ptr<TlsStream>> stream;
        tcp::resolver resolver;
        asio::steady_timer connectTimer;
        asio::steady_timer closeTimer;
        beast::flat_buffer buffer;
        std::deque<Outgoing> queue;
        std::vector<std::shared_ptr<PingWait>> pings;
        ParsedUrl url;
        bool writing = false;
        bool open = false;
        bool closing = false;
        bool finished = false;
        bool timedOut = false;
    };

    template <class F>
    static void WithStream(Connection& c, F&& f) {
        if (auto* p = std::get_if<std::unique_ptr<PlainStream>>(&c.stream)) {
            f(**p);
        } else if (auto* t = std::get_if<std::unique_ptr<TlsStream>>(&c.stream)) {
            f(**t);
        }
    }

    bool OnOwnThread() const { return std::this_thread::get_id() == thread_.get_id(); }

    static void Answer(PingWait& wait, bool answered) {
        {
            std::lock_guard lock(wait.mutex);
            wait.answered = wait.answered || answered;
            wait.over = true;
        }
        wait.cv.notify_all();
    }

    // Starts a connection on the strand; `done` runs on the strand with the outcome.
    void StartConnect(std::function<void(Status)> done, std::shared_ptr<Connection>* out) {
        auto parsed = ParseUrl(Url());
        asio::post(strand_, [this, done = std::move(done), out, parsed = std::move(parsed)]() mutable {
            if (!parsed) {
                done(Error{"bad WebSocket URL: " + parsed.Message()});
                return;
            }
            if (parsed->scheme != "ws" && parsed->scheme != "wss") {
                done(Error{"not a WebSocket URL: " + parsed->scheme});
                return;
            }
            if (conn_ && !conn_->finished) {
                done(Error{"already connected or connecting"});
                return;
            }
            auto conn = std::make_shared<Connection>(strand_);
            conn->url = std::move(parsed.Value());
            if (conn->url.Secure()) {
                conn->stream = std::make_unique<TlsStream>(strand_, tls_);
            } else {
                conn->stream = std::make_unique<PlainStream>(strand_);
            }
            conn_ = conn;
            *out = conn;
            auto shared = std::make_shared<std::function<void(Status)>>(std::move(done));
            conn->connectTimer.expires_after(options_.connectTimeout);
            conn->connectTimer.async_wait(asio::bind_executor(strand_, [conn](error_code ec) {
                if (ec || conn->open || conn->finished) return;
                conn->timedOut = true;
                conn->resolver.cancel();
                WithStream(*conn, [](auto& ws) { beast::get_lowest_layer(ws).socket().close(); });
            }));
            conn->resolver.async_resolve(
                conn->url.host, std::to_string(conn->url.port),
                asio::bind_executor(strand_, [this, conn, shared](error_code ec, tcp::resolver::results_type results) {
                    if (ec) return Failed(conn, *shared, "resolve", ec);
                    WithStream(*conn, [&](auto& ws) {
                        beast::get_lowest_layer(ws).async_connect(
                            results, asio::bind_executor(strand_, [this, conn, shared](error_code ec2, auto) {
                                if (ec2) return Failed(conn, *shared, "connect", ec2);
                                Secure(conn, shared);
                            }));
                    });
                }));
        });
    }

    void Secure(const std::shared_ptr<Connection>& conn, std::shared_ptr<std::function<void(Status)>> done) {
        auto* tls = std::get_if<std::unique_ptr<TlsStream>>(&conn->stream);
        if (!tls) return Upgrade(conn, std::move(done));
        auto& stream = (*tls)->next_layer();
        const std::string& host = conn->url.host;
        error_code ipEc;
        (void)asio::ip::make_address(host, ipEc);
        // A host name (not an address) goes out as the server name. OpenSSL's macro for it has a C cast.
        bool named = true;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
        if (ipEc) named = SSL_set_tlsext_host_name(stream.native_handle(), host.c_str());
#pragma GCC diagnostic pop
        if (!named) {
            return Failed(conn, *done, "TLS",
                          error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()));
        }
        stream.set_verify_callback(ssl::host_name_verification(host));
        stream.async_handshake(ssl::stream_base::client,
                               asio::bind_executor(strand_, [this, conn, done](error_code ec) {
                                   if (ec) return Failed(conn, *done, "TLS handshake", ec);
                                   Upgrade(conn, done);
                               }));
    }

    void Upgrade(const std::shared_ptr<Connection>& conn, std::shared_ptr<std::function<void(Status)>> done) {
        const bool defaultPort = conn->url.port == (conn->url.Secure() ? 443 : 80);
        const std::string host = conn->url.host + (defaultPort ? "" : ":" + std::to_string(conn->url.port));
        WithStream(*conn, [&](auto& ws) {
            beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true));
            ws.control_callback([this, raw = conn.get()](websocket::frame_type kind, beast::string_view) {
                if (kind != websocket::frame_type::pong) return;
                for (auto& wait : raw->pings) Answer(*wait, true);
                raw->pings.clear();
            });
            ws.async_handshake(host, conn->url.target, asio::bind_executor(strand_, [this, conn, done](error_code ec) {
                                   if (ec) return Failed(conn, *done, "upgrade", ec);
                                   conn->connectTimer.cancel();
                                   if (conn->finished) return (*done)(Error{"closed while connecting"});
                                   conn->open = true;
                                   connected_ = true;
                                   (*done)(Status::Success());
                               }));
        });
    }

    void Failed(const std::shared_ptr<Connection>& conn, const std::function<void(Status)>& done, const char* step,
                error_code ec) {
        conn->connectTimer.cancel();
        std::string message;
        if (conn->timedOut) {
            message = "connect timed out";
        } else if (conn->finished) {
            message = "closed while connecting";
        } else {
            message = std::string(step) + " failed: " + ec.message();
        }
        conn->finished = true;
        Drop(*conn);
        if (conn == conn_) conn_.reset();
        engine::Debug::LogWarning("WebSocket " + RedactUrl(Url()) + ": " + message);
        done(Error{message});
    }

    void Read(const std::shared_ptr<Connection>& conn) {
        WithStream(*conn, [&](auto& ws) {
            ws.async_read(conn->buffer, asio::bind_executor(strand_, [this, conn](error_code ec, std::size_t) {
                              if (conn->finished) return;
                              if (ec && conn->closing) return;  // our close handshake finishes the connection
                              if (ec == websocket::error::closed) {
                                  CloseInfo info{0, "", true};
                                  WithStream(*conn, [&](auto& s) {
                                      info.code = s.reason().code;
                                      info.reason = std::string(s.reason().reason.c_str());
                                  });
                                  return Finish(conn, info);
                              }
                              if (ec) {
                                  owner_.OnError.Raise("connection lost: " + ec.message());
                                  return Finish(conn, CloseInfo{kAbnormalClosure, "", false});
                              }
                              bool text = true;
                              WithStream(*conn, [&](auto& s) { text = s.got_text(); });
                              std::string message = beast::buffers_to_string(conn->buffer.data());
                              conn->buffer.consume(conn->buffer.size());
                              if (text) {
                                  owner_.OnMessage.Raise(message);
                              } else {
                                  engine::Debug::LogWarning("WebSocket: binary frame of " +
                                                            std::to_string(message.size()) + " bytes ignored");
                              }
                              if (!conn->finished) Read(conn);
                          }));
        });
    }

    void Enqueue(const std::shared_ptr<Connection>& conn, Outgoing item) {
        conn->queue.push_back(std::move(item));
        if (!conn->writing) WriteNext(conn);
    }

    void WriteNext(const std::shared_ptr<Connection>& conn) {
        if (conn->finished || conn->queue.empty()) {
            conn->writing = false;
            return;
        }
        conn->writing = true;
        auto after = asio::bind_executor(strand_, [this, conn](error_code ec, std::size_t = 0) {
            Outgoing done = std::move(conn->queue.front());
            conn->queue.pop_front();
            if (done.completion) done.completion(!ec);
            if (ec && !conn->finished && ec != asio::error::operation_aborted) {
                owner_.OnError.Raise("send failed: " + ec.message());
            }
            WriteNext(conn);
        });
        Outgoing& item = conn->queue.front();
        WithStream(*conn, [&](auto& ws) {
            switch (item.kind) {
                case Outgoing::Kind::Text:
                    ws.text(true);
                    ws.async_write(asio::buffer(item.text), after);
                    break;
                case Outgoing::Kind::Ping:
                    ws.async_ping({}, [after](error_code ec) mutable { after(ec, 0); });
                    break;
                case Outgoing::Kind::Close:
                    ws.async_close(item.reason, [this, conn, after, sent = item.reason](error_code ec) mutable {
                        after(ec, 0);
                        if (conn->finished) return;
                        if (ec) {
                            owner_.OnError.Raise("close failed: " + ec.message());
                            return Finish(conn, CloseInfo{kAbnormalClosure, "", false});
                        }
                        CloseInfo info{sent.code, std::string(sent.reason.c_str()), true};
                        WithStream(*conn, [&](auto& s) {
                            if (s.reason().code != websocket::close_code::none) {
                                info.code = s.reason().code;
                                info.reason = std::string(s.reason().reason.c_str());
                            }
                        });
                        Finish(conn, info);
                    });
                    break;
            }
        });
    }

    // Ends a connection once: fails what waits on it, drops the socket and raises OnClose.
    void Finish(const std::shared_ptr<Connection>& conn, const CloseInfo& info) {
        if (conn->finished) return;
        conn->finished = true;
        const bool wasOpen = conn->open;
        conn->open = false;
        if (conn == conn_) connected_ = false;
        Drop(*conn);
        if (!shuttingDown_ && wasOpen) owner_.OnClose.Raise(info);
    }

    static void Drop(Connection& conn) {
        conn.connectTimer.cancel();
        conn.closeTimer.cancel();
        conn.resolver.cancel();
        error_code ignored;
        WithStream(conn, [&](auto& ws) {
            auto& socket = beast::get_lowest_layer(ws).socket();
            socket.shutdown(tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        });
        for (auto& wait : conn.pings) Answer(*wait, false);
        conn.pings.clear();
        for (auto& item : conn.queue) {
            if (item.completion) {
                auto completion = std::move(item.completion);
                completion(false);
            }
        }
    }

    WebSocketClient& owner_;
    const WebSocketOptions options_;
    mutable std::mutex urlMutex_;
    std::string url_;
    asio::io_context ioc_;
    asio::strand<asio::io_context::executor_type> strand_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    ssl::context tls_;
    std::shared_ptr<Connection> conn_;  // touched on the strand only
    std::atomic<bool> connected_{false};
    std::atomic<bool> shuttingDown_{false};
    std::thread thread_;
};

WebSocketClient::WebSocketClient(std::string url, WebSocketOptions options)
    : impl_(std::make_unique<Impl>(*this, std::move(url), std::move(options))) {}

WebSocketClient::~WebSocketClient() {
    impl_.reset();
}

void WebSocketClient::SetUrl(std::string url) {
    impl_->SetUrl(std::move(url));
}
std::string WebSocketClient::Url() const {
    return impl_->Url();
}
Status WebSocketClient::Connect() {
    return impl_->Connect();
}
void WebSocketClient::ConnectAsync() {
    impl_->ConnectAsync();
}
bool WebSocketClient::IsConnected() const {
    return impl_->IsConnected();
}
void WebSocketClient::SendAsync(std::string text, std::function<void(bool)> completion) {
    impl_->Send(std::move(text), std::move(completion));
}
bool WebSocketClient::Ping() {
    return impl_->Ping();
}
void WebSocketClient::CloseAsync(int code, std::string reason) {
    impl_->CloseAsync(code, std::move(reason));
}
void WebSocketClient::Close(int code, std::string reason) {
    if (code == kAbnormalClosure) {
        impl_->Abort();
    } else {
        impl_->CloseAsync(code, std::move(reason));
    }
}

}  // namespace platform
