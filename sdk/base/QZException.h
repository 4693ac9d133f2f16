#pragma once
// The SDK's exception: a message and, for backend failures, the backend's error.

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "sdk/base/ApiError.h"

namespace QZ {

class QZException : public std::runtime_error {
public:
    explicit QZException(const std::string& message, std::optional<ApiError> error = std::nullopt)
        : std::runtime_error(message), apiError_(std::move(error)) {}
    /// A failure caused by another: its inner exception, and the backend's error when there was one.
    QZException(const std::string& message, std::exception_ptr inner, std::optional<ApiError> error = std::nullopt)
        : std::runtime_error(message), apiError_(std::move(error)), inner_(std::move(inner)) {}

    const std::optional<ApiError>& apiError() const { return apiError_; }
    const std::exception_ptr& inner() const { return inner_; }

private:
    std::optional<ApiError> apiError_;
    std::exception_ptr inner_;
};

}  // namespace QZ
