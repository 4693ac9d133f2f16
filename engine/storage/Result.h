#pragma once
// The one way a fallible call reports: Status (success or an error message) and Result<T> (a value or an error
// message). Failures are values, never exceptions, so that a boundary can log them and go on.

#include <cstring>
#include <string>
#include <utility>
#include <variant>

namespace engine {

struct Error {
    std::string message;
};

template <class T>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    /// The value; only valid when Ok().
    T& Value() & { return std::get<0>(state_); }
    const T& Value() const& { return std::get<0>(state_); }
    T&& Value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    /// The error message; empty when Ok().
    const std::string& Message() const {
        static const std::string none;
        return Ok() ? none : std::get<1>(state_).message;
    }

private:
    std::variant<T, Error> state_;
};

/// Success or an error message.
class Status {
public:
    Status() = default;
    Status(Error error) : failed_(true), message_(std::move(error.message)) {}

    static Status Success() { return {}; }
    static Status Fail(std::string message) { return Error{std::move(message)}; }
    /// "<what>: <system text of err>".
    static Status FromErrno(const std::string& what, int err) {
        char buffer[256];
        return Fail(what + ": " + strerror_r(err, buffer, sizeof buffer));
    }

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    /// Empty on success.
    const std::string& Message() const { return message_; }

private:
    bool failed_ = false;
    std::string message_;
};

}  // namespace engine
