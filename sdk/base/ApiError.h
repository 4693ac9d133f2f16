#pragma once
// A backend failure as the backend or the transport describes it.

#include <string>

namespace QZ {

enum class ApiErrorCode {
    not_available = 0,
    Bad_Params = 1,
    Not_allowed = 2,
    Invalid_State = 3,
    Unexpected_Failure = 4,
    UnsupportedClient = 5,
    ConnectionError = 6,
};

struct ApiError {
    ApiErrorCode errorCode = ApiErrorCode::not_available;
    std::string errorMessage;
    int httpCode = 0;

    template <class V>
    void Visit(V& v) {
        v("errorCode", errorCode);
        v("errorMessage", errorMessage);
        v("httpCode", httpCode);
    }
};

}  // namespace QZ
