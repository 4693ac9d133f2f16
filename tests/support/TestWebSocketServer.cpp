/*
 * Runs a WebSocket server, plain or TLS, on one background thread. Accept turns each TCP
 * connection into a Session, which reads the upgrade request, takes a connection id and then
 * alternates between reading a frame and queueing replies. Test threads do not touch sessions
 * directly: sends, closes and drops are posted to the io_context, so they take effect later and in
 * order. What tests read or wait for lives in Impl under mutex_, and each change to it is followed
 * by Notify. Simple switches are atomics.
 */
#include "tests/support/TestWebSocketServer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "tests/support/TestHttpServer.h"

namespace korvel::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using beast::error_code;

namespace {

// Lets plain and TLS sessions share one list. open and id belong to the server thread. id holds a
// placeholder that matches no index until the upgrade request has been read.
struct SessionBase : std::enable_shared_from_this<SessionBase> {
    virtual ~SessionBase() = default;
    virtual void Start() = 0;
    virtual void Send(std::string text) = 0;
    virtual void Close(int code, std::string reason) = 0;
    virtual void Drop() = 0;
    virtual void Resume() = 0;
    bool open = false;
    TestWebSocketServer::ConnectionId id = static_cast<TestWebSocketServer::ConnectionId>(-1);
    std::atomic<bool> answerPings{true};
};

}  // namespace

class TestWebSocketServer::Impl {
public:
    // The first accept is queued before the thread starts, because run() returns at once when it
    // has no work. port_ is also set by then, so it can be read without a lock.
    explicit Impl(const TestCertificate* cert) : acceptor_(ioc_) {
        if (cert) {
            tls_.emplace(ssl::context::tls_server);
            tls_->use_certificate_chain_file(cert->certFile());
            tls_->use_private_key_file(cert->keyFile(), ssl::context::pem);
        }
        tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen();
        port_ = acceptor_.local_endpoint().port();
        Accept();
        thread_ = std::thread([this] { ioc_.run(); });
    }

    // Closing is posted because sockets and sessions belong to the server thread. Stopping the
    // context makes run() return, which lets the join finish.
    ~Impl() {
        asio::post(ioc_, [this] {
            error_code ignored;
            acceptor_.close(ignored);
            for (auto& s : sessions_) s->Drop();
            sessions_.clear();
            silent_.clear();
            ioc_.stop();
        });
        thread_.join();
    }

    void Accept();
    template <class F>
    void ForEachOpen(F f) {
        // f is captured by value since the caller returns before it runs. Sessions still upgrading
        // or already ended are skipped.
        asio::post(ioc_, [this, f] {
            for (auto& s : sessions_)
                if (s->open) f(*s);
        });
    }
    template <class F>
    void ForOne(ConnectionId id, F f) {
        asio::post(ioc_, [this, id, f] {
            for (auto& s : sessions_)
                if (s->open && s->id == id) f(*s);
        });
    }
    template <class Pred>
    bool WaitFor(std::chrono::milliseconds limit, Pred pred) const {
        // pred runs with mutex_ held, so it must read the fields directly; calling one of the
        // locking getters would deadlock.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, pred);
    }
    void Notify() { changed_.notify_all(); }

    // Declared first so that it is destroyed last, after the acceptor and the sockets that depend
    // on it.
    asio::io_context ioc_;
    tcp::acceptor acceptor_;
    std::optional<ssl::context> tls_;
    int port_ = 0;
    std::thread thread_;
    std::vector<std::shared_ptr<SessionBase>> sessions_;  // server thread only
    std::vector<tcp::socket> silent_;                     // server thread only

    // Guards the fields from targets_ to handler_. targets_, framesBy_ and states_ are indexed by
    // connection id and must grow together, as they do in ReadUpgrade.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> targets_;
    std::vector<std::string> frames_;
    std::vector<std::vector<std::string>> framesBy_;  // by connection id
    enum class State { Upgrading, Open, Ended };
    std::vector<State> states_;  // by connection id
    ConnectionTextHandler connectionHandler_;
    std::function<void(ConnectionId, const std::string&)> openHandler_;
    std::size_t frameCount_ = 0;
    std::size_t openCount_ = 0;
    std::vector<int> closeCodes_;
    std::function<std::optional<std::string>(const std::string&)> handler_;

    // Written by test threads and read on the server thread without mutex_.
    std::atomic<bool> answerPings_{true};
    std::atomic<bool> silent_mode_{false};
    std::atomic<bool> echo_{false};
    std::atomic<bool> record_{true};
};

namespace {

// One connection over either stream type. Each pending operation captures a shared_ptr to its
// session, so the session lives at least until that operation completes, even if the list has let
// go of it.
template <class Ws>
class Session final : public SessionBase {
public:
    template <class... Args>
    Session(TestWebSocketServer::Impl& server, Args&&... args) : server_(server), ws_(std::forward<Args>(args)...) {}

    // TLS needs its own handshake before any HTTP can be read. If that fails, the connection gets
    // no id and does not appear in the records.
    void Start() override {
        auto self = Self();
        if constexpr (std::is_same_v<Ws, websocket::stream<beast::ssl_stream<beast::tcp_stream>>>) {
            ws_.next_layer().async_handshake(ssl::stream_base::server, [self](error_code ec) {
                if (!ec) self->ReadUpgrade();
            });
        } else {
            ReadUpgrade();
        }
    }

    void Send(std::string text) override { Queue({Out::Text, std::move(text), {}}); }
    // Goes through the same queue as text, so frames sent before the close still go out first.
    void Close(int code, std::string reason) override {
        Queue({Out::Close, {}, websocket::close_reason(static_cast<websocket::close_code>(code), reason)});
    }
    void Drop() override {
        // With a read pending, closing the socket makes that read fail and OnRead records the end.
        // A paused session has no such read, so it is recorded here.
        if (paused_ && open) MarkEnded(true);  // no read is pending to notice
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }
    void Resume() override {
        // The paused_ check prevents a second read beside a pending one, which the stream does not
        // allow. Read() tests both ping switches again, so the session pauses once more if the
        // other is still off.
        if (paused_ && open) {
            paused_ = false;
            Read();
        }
    }

private:
    struct Out {
        enum Kind { Text, Close } kind;
        std::string text;
        websocket::close_reason reason;
    };

    std::shared_ptr<Session> Self() { return std::static_pointer_cast<Session>(shared_from_this()); }

    void ReadUpgrade() {
        auto self = Self();
        // The HTTP request is read here, rather than by the WebSocket accept, so that its target
        // is known and recorded even if the upgrade then fails.
        http::async_read(ws_.next_layer(), buffer_, request_, [self](error_code ec, std::size_t) {
            if (ec) return;
            {
                std::lock_guard lock(self->server_.mutex_);
                // The id is the size before the push: the first upgrade request gets 0, the next
                // 1. Ids follow the order of upgrade requests, not of TCP connections.
                self->id = self->server_.targets_.size();
                self->server_.targets_.push_back(std::string(self->request_.target()));
                self->server_.framesBy_.emplace_back();
                self->server_.states_.push_back(TestWebSocketServer::Impl::State::Upgrading);
            }
            self->ws_.async_accept(self->request_, [self](error_code ec2) {
                if (ec2) {
                    // This connection was not counted in openCount_, so false keeps the count
                    // unchanged.
                    self->MarkEnded(false);
                    return;
                }
                self->open = true;
                std::function<void(TestWebSocketServer::ConnectionId, const std::string&)> opened;
                {
                    std::lock_guard lock(self->server_.mutex_);
                    ++self->server_.openCount_;
                    self->server_.states_[self->id] = TestWebSocketServer::Impl::State::Open;
                    opened = self->server_.openHandler_;
                }
                self->server_.Notify();
                // Called without the lock, so the handler may use the server's getters and Send.
                // It runs on the server thread, so waiting there for a later frame would block the
                // thread that has to deliver it.
                if (opened) opened(self->id, std::string(self->request_.target()));
                self->Read();
            });
        });
    }

    void Read() {
        // Beast answers pings only while a read is in progress. The switches are consulted when a
        // new read is about to start, and a paused session also does not notice the client
        // closing.
        if (!server_.answerPings_ || !answerPings) {
            paused_ = true;  // no reading means no pongs
            return;
        }
        auto self = Self();
        ws_.async_read(buffer_, [self](error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(error_code ec) {
        if (ec) {
            // This error means a WebSocket close handshake; a connection that was simply cut adds
            // no code. The lock ends with this block because MarkEnded takes the same mutex.
            if (ec == websocket::error::closed) {
                std::lock_guard lock(server_.mutex_);
                server_.closeCodes_.push_back(ws_.reason().code);
            }
            MarkEnded(open);
            return;
        }
        std::string text = beast::buffers_to_string(buffer_.data());
        // The buffer must be emptied, or the next frame would be appended to this one.
        buffer_.consume(buffer_.size());
        std::function<std::optional<std::string>(const std::string&)> handler;
        TestWebSocketServer::ConnectionTextHandler connectionHandler;
        {
            std::lock_guard lock(server_.mutex_);
            // Counted even when recording is off, so WaitForFrameCount works in long runs without
            // storing the text, while WaitForFrame finds only recorded frames.
            ++server_.frameCount_;
            if (server_.record_) {
                server_.frames_.push_back(text);
                server_.framesBy_[id].push_back(text);
            }
            // Copied so that the handlers run after unlocking and may call methods that lock.
            handler = server_.handler_;
            connectionHandler = server_.connectionHandler_;
        }
        server_.Notify();
        // One frame can bring up to three replies, queued in this order: the echo, the general
        // handler's and the connection handler's.
        if (server_.echo_) Send(text);
        if (handler) {
            if (auto reply = handler(text)) Send(std::move(*reply));
        }
        if (connectionHandler) {
            if (auto reply = connectionHandler(id, text)) Send(std::move(*reply));
        }
        Read();
    }

    // wasOpen tells whether the connection was counted. After a paused session is dropped, open is
    // already false, so a later call from OnRead would not lower the count twice.
    void MarkEnded(bool wasOpen) {
        open = false;
        {
            std::lock_guard lock(server_.mutex_);
            if (wasOpen) --server_.openCount_;
            if (id < server_.states_.size()) server_.states_[id] = TestWebSocketServer::Impl::State::Ended;
        }
        server_.Notify();
    }

    // The stream allows one write at a time. Of two sends in a row, the first starts writing and
    // the second only joins the queue, to be started when the first completes.
    void Queue(Out out) {
        outbox_.push_back(std::move(out));
        if (!writing_) WriteNext();
    }

    void WriteNext() {
        // Once the session has ended, entries left in the queue are not sent.
        if (outbox_.empty() || !open) {
            writing_ = false;
            return;
        }
        writing_ = true;
        auto self = Self();
        // The entry is removed only on completion because the write refers to its text. Adding to
        // the back of a deque leaves the front element where it is, so sends queued meanwhile do
        // not disturb it.
        auto next = [self](error_code, std::size_t = 0) {
            self->outbox_.pop_front();
            self->WriteNext();
        };
        Out& out = outbox_.front();
        if (out.kind == Out::Text) {
            ws_.text(true);
            ws_.async_write(asio::buffer(out.text), next);
        } else {
            // A close completes without a byte count, so a small adapter passes 0 to the shared
            // continuation.
            ws_.async_close(out.reason, [next](error_code ec) mutable { next(ec, 0); });
        }
    }

    TestWebSocketServer::Impl& server_;
    Ws ws_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    std::deque<Out> outbox_;
    bool writing_ = false;
    bool paused_ = false;
};

using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

}  // namespace

// Each completed accept starts the next one. An error ends the chain, which is how closing the
// acceptor stops it.
void TestWebSocketServer::Impl::Accept() {
    acceptor_.async_accept([this](error_code ec, tcp::socket socket) {
        if (ec) return;  // closed
        socket.set_option(tcp::no_delay(true));
        // The socket is kept open but unread: the client connects over TCP and then waits for a
        // handshake that does not come. Such connections get no id.
        if (silent_mode_) {
            silent_.push_back(std::move(socket));
        } else {
            std::shared_ptr<SessionBase> session;
            if (tls_) {
                session = std::make_shared<Session<TlsWs>>(*this, std::move(socket), *tls_);
            } else {
                session = std::make_shared<Session<PlainWs>>(*this, std::move(socket));
            }
            // Removes finished sessions. One still in its handshake is not open either, but its
            // pending handler holds a second reference, so a count of 1 means nothing is running
            // for it.
            std::erase_if(sessions_, [](const auto& s) { return !s->open && s.use_count() == 1; });
            sessions_.push_back(session);
            session->Start();
        }
        Accept();
    });
}

TestWebSocketServer::TestWebSocketServer(const TestCertificate* tls) : impl_(std::make_unique<Impl>(tls)) {}
TestWebSocketServer::~TestWebSocketServer() = default;

int TestWebSocketServer::port() const {
    return impl_->port_;
}

std::string TestWebSocketServer::url(const std::string& target) const {
    return std::string(impl_->tls_ ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(impl_->port_) + target;
}

void TestWebSocketServer::SetAnswerPings(bool answer) {
    // Set before the resumes are posted, since Read() checks this switch and would pause again if
    // it were still off.
    impl_->answerPings_ = answer;
    if (answer) impl_->ForEachOpen([](SessionBase& s) { s.Resume(); });
}
void TestWebSocketServer::SetAnswerPings(ConnectionId id, bool answer) {
    // ForOne is not used because it skips sessions that are not open: one with an id whose upgrade
    // is still being accepted must get the setting before its first read.
    asio::post(impl_->ioc_, [this, id, answer] {
        for (auto& s : impl_->sessions_) {
            if (s->id != id) continue;
            s->answerPings = answer;
            if (answer) s->Resume();
        }
    });
}
void TestWebSocketServer::SetSilent(bool silent) {
    impl_->silent_mode_ = silent;
}
void TestWebSocketServer::SetEcho(bool echo) {
    impl_->echo_ = echo;
}
void TestWebSocketServer::SetRecordFrames(bool record) {
    impl_->record_ = record;
}
void TestWebSocketServer::OnText(std::function<std::optional<std::string>(const std::string&)> handler) {
    std::lock_guard lock(impl_->mutex_);
    impl_->handler_ = std::move(handler);
}

void TestWebSocketServer::OnConnectionText(ConnectionTextHandler handler) {
    std::lock_guard lock(impl_->mutex_);
    impl_->connectionHandler_ = std::move(handler);
}
void TestWebSocketServer::OnConnectionOpen(std::function<void(ConnectionId, const std::string&)> handler) {
    std::lock_guard lock(impl_->mutex_);
    impl_->openHandler_ = std::move(handler);
}

void TestWebSocketServer::Send(ConnectionId id, const std::string& text) {
    // An id that is unknown or no longer open is ignored without an error.
    impl_->ForOne(id, [text](SessionBase& s) { s.Send(text); });
}
void TestWebSocketServer::Close(ConnectionId id, int code, const std::string& reason) {
    impl_->ForOne(id, [code, reason](SessionBase& s) { s.Close(code, reason); });
}
void TestWebSocketServer::Drop(ConnectionId id) {
    impl_->ForOne(id, [](SessionBase& s) { s.Drop(); });
}

void TestWebSocketServer::Send(const std::string& text) {
    impl_->ForEachOpen([text](SessionBase& s) { s.Send(text); });
}
void TestWebSocketServer::Close(int code, const std::string& reason) {
    impl_->ForEachOpen([code, reason](SessionBase& s) { s.Close(code, reason); });
}
void TestWebSocketServer::Drop() {
    impl_->ForEachOpen([](SessionBase& s) { s.Drop(); });
}

std::vector<std::string> TestWebSocketServer::Targets() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->targets_;
}
std::vector<std::string> TestWebSocketServer::Frames() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->frames_;
}
std::vector<std::string> TestWebSocketServer::Frames(ConnectionId id) const {
    std::lock_guard lock(impl_->mutex_);
    // Ids not given out yet yield an empty list, so a test may ask before the client has
    // connected.
    return id < impl_->framesBy_.size() ? impl_->framesBy_[id] : std::vector<std::string>{};
}
std::string TestWebSocketServer::Target(ConnectionId id) const {
    std::lock_guard lock(impl_->mutex_);
    return id < impl_->targets_.size() ? impl_->targets_[id] : std::string();
}
bool TestWebSocketServer::IsOpen(ConnectionId id) const {
    std::lock_guard lock(impl_->mutex_);
    return id < impl_->states_.size() && impl_->states_[id] == TestWebSocketServer::Impl::State::Open;
}
std::size_t TestWebSocketServer::FrameCount() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->frameCount_;
}
std::size_t TestWebSocketServer::OpenConnections() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->openCount_;
}
std::vector<int> TestWebSocketServer::ClientCloseCodes() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->closeCodes_;
}

bool TestWebSocketServer::WaitForConnections(std::size_t count, Limit limit) const {
    // Counts upgrade requests received, including ones not yet accepted or refused. A test that
    // wants to send must wait for an open connection instead, because sends skip the others.
    return impl_->WaitFor(limit, [&] { return impl_->targets_.size() >= count; });
}
bool TestWebSocketServer::WaitForFrameCount(std::size_t count, Limit limit) const {
    return impl_->WaitFor(limit, [&] { return impl_->frameCount_ >= count; });
}
bool TestWebSocketServer::WaitForOpenConnections(std::size_t count, Limit limit) const {
    // Waits for exactly this count, unlike the waits for a minimum: 0 waits until every connection
    // has ended.
    return impl_->WaitFor(limit, [&] { return impl_->openCount_ == count; });
}
bool TestWebSocketServer::WaitForClientClose(Limit limit) const {
    return impl_->WaitFor(limit, [&] { return !impl_->closeCodes_.empty(); });
}

bool TestWebSocketServer::WaitForConnectionEnd(ConnectionId id, Limit limit) const {
    return impl_->WaitFor(limit, [&] {
        // An id that does not exist yet counts as not ended, so the wait goes on until it connects
        // and ends or the time runs out.
        return id < impl_->states_.size() && impl_->states_[id] == TestWebSocketServer::Impl::State::Ended;
    });
}

std::optional<std::string> TestWebSocketServer::WaitForFrame(const std::function<bool(const std::string&)>& match,
                                                             Limit limit) const {
    std::optional<std::string> found;
    // Each wake-up scans the record from its start, so a frame that came before the call matches
    // too, and match may see the same frame several times. It runs with mutex_ held and must not
    // call the locking getters.
    impl_->WaitFor(limit, [&] {
        for (const auto& f : impl_->frames_) {
            if (match(f)) {
                found = f;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::optional<platform::json::Tree> TestWebSocketServer::WaitForMessage(const std::string& type,
                                                                        const std::string& member,
                                                                        const platform::json::Tree& value,
                                                                        Limit limit) const {
    std::optional<platform::json::Tree> message;
    // The parsed tree is kept from inside the match, which saves parsing the found frame again.
    // For type "join", member "room" and value 7, {"type":"join","room":7,"n":1} matches; other
    // members are ignored, and frames that are not JSON objects are passed over.
    WaitForFrame(
        [&](const std::string& frame) {
            auto tree = platform::json::Parse(frame);
            if (!tree || !tree->is_object()) return false;
            auto t = tree->find("type");
            auto m = tree->find(member);
            if (t == tree->end() || *t != type || m == tree->end() || *m != value) return false;
            message = std::move(tree.Value());
            return true;
        },
        limit);
    return message;
}

}  // namespace korvel::test
