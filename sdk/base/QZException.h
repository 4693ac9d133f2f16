#pragma once
// The SDK's exception: a message and, for backend failures, the backend's error.

#include <optional>
#include <stdexcept>
#include <string>

#include "sdk/base/ApiError.h"

namespace QZ {

class QZException : public std::runtime_error {
public:
    explicit QZException(const std::string& message, std::optional<ApiError> error = std::nullopt)
        : std::runtime_error(message), apiError_(std::move(error)) {}

    const std::optional<ApiError>& apiError() const { return apiError_; }

private:
    std::optional<ApiError> apiError_;
};

}  // namespace QZ
