#pragma once
// The backend SDK's one HTTP sender: a synchronous POST of a JSON document, or of a multipart form when files go
// with it, answered by the body text. Every failure leaves as QZException; those the backend describes, and
// connections refused or closed, carry an ApiError. Bodies go as the UTF-8 bytes given. Blocks the calling
// thread: callers run it on worker tasks.

#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"

namespace QZ {

/// One file of a multipart request: the form field, the path read (also sent as the part's file name), its type.
struct FormFileData {
    std::string paramName;
    std::string fileName;
    std::string mime;

    FormFileData(std::string param, std::string file, std::string type)
        : paramName(std::move(param)), fileName(std::move(file)), mime(std::move(type)) {}
};

class HttpUtils {
public:
    static HttpUtils& GetInstance();

    /// A JSON post, or a multipart form when `files` holds any; throws QZException on any failure.
    static std::string sendPostRequest(const std::string& url, const std::string& data,
                                       const std::vector<FormFileData>* files = nullptr);

    /// The client's limits: 10 s to connect and 30 s in all unless a test shortens them.
    static void SetOptionsForTests(std::optional<platform::HttpOptions> options);
};

}  // namespace QZ
