#pragma once
// The exceptions of the game-server client.

#include <exception>
#include <stdexcept>
#include <string>

namespace mg::sdk {

class MgException : public std::exception {
public:
    const char* what() const noexcept override { return "MgException"; }
};

class AuthFailedException : public MgException {
public:
    const char* what() const noexcept override { return "AuthFailedException"; }
};

/// Raised by the decoder for a frame of an unknown type.
class MgUnExpectedError : public std::runtime_error {
public:
    explicit MgUnExpectedError(const std::string& message) : std::runtime_error(message) {}
    MgUnExpectedError(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner_(std::move(inner)) {}

    const std::exception_ptr& Inner() const { return inner_; }

private:
    std::exception_ptr inner_;
};

}  // namespace mg::sdk
