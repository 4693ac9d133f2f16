#pragma once
// Success or a readable error: how the file helpers report failures without throwing.

#include <cstring>
#include <string>
#include <utility>

namespace engine {

class IoResult {
public:
    static IoResult Ok() { return IoResult(true, {}); }
    static IoResult Fail(std::string error) { return IoResult(false, std::move(error)); }
    /// "<what>: <system text of err>".
    static IoResult FromErrno(const std::string& what, int err) {
        char buffer[256];
        return Fail(what + ": " + strerror_r(err, buffer, sizeof buffer));
    }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    /// Empty on success.
    const std::string& error() const { return error_; }

private:
    IoResult(bool ok, std::string error) : ok_(ok), error_(std::move(error)) {}

    bool ok_;
    std::string error_;
};

}  // namespace engine
