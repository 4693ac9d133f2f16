#pragma once
// Blocking HTTP over libcurl. Every call has connect and total time-outs, verifies TLS peers and host names,
// returns the status and body of every answer (error statuses included) and tells a refused or closed
// connection apart from other failures. Safe to call from several threads at once; call it off the main thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/Picture.h"

namespace platform {

enum class HttpFailure {
    None,              ///< an answer arrived (any status)
    ConnectionFailed,  ///< connection refused, or closed by the peer before a whole answer
    Timeout,
    NameResolution,
    Tls,             ///< handshake or certificate verification failed
    InvalidRequest,  ///< bad URL or unsupported scheme
    TooLarge,        ///< the answer's body was longer than HttpOptions::maxBodyBytes
    Other,
};

const char* HttpFailureName(HttpFailure failure);

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    std::vector<std::pair<std::string, std::string>> headers;  ///< extra request headers
    std::string caFile;  ///< an extra certificate file to trust, in place of the system's (tests)
    /// The longest body taken (after decompression); a longer one is dropped and fails as TooLarge. 0: no cap.
    std::size_t maxBodyBytes = 0;
};

struct HttpResponse {
    HttpFailure failure = HttpFailure::None;
    long status = 0;   ///< 0 when no answer arrived
    std::string body;  ///< bytes as received
    std::vector<std::pair<std::string, std::string>> headers;
    std::string error;  ///< what went wrong, when failure != None

    /// An answer arrived, whatever its status.
    bool Answered() const { return failure == HttpFailure::None; }
    /// An answer with a 2xx status.
    bool Success() const { return Answered() && status >= 200 && status < 300; }
    std::vector<std::uint8_t> Bytes() const { return {body.begin(), body.end()}; }
    /// The first header of that name (case-insensitive).
    std::optional<std::string> Header(std::string_view name) const;
};

struct FormField {
    std::string name;
    std::string value;
};

struct FilePart {
    std::string field;
    std::string fileName;
    std::string contentType = "application/octet-stream";
    std::vector<std::uint8_t> bytes;
};

struct PictureResponse {
    HttpResponse http;
    std::optional<Picture> picture;  ///< set when the answer was a 2xx carrying a picture that decoded
    std::string decodeError;
};

class HttpClient {
public:
    /// POST of a JSON text, sent as the UTF-8 bytes given, with "Content-Type: application/json".
    static HttpResponse PostJson(const std::string& url, std::string_view json, const HttpOptions& options = {});
    /// POST of URL-encoded form fields.
    static HttpResponse PostForm(const std::string& url, const std::vector<FormField>& fields,
                                 const HttpOptions& options = {});
    /// multipart/form-data POST of fields and files.
    static HttpResponse PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                      const std::vector<FilePart>& files, const HttpOptions& options = {});
    /// GET; the body holds text or bytes as received.
    static HttpResponse Get(const std::string& url, const HttpOptions& options = {});
    /// GET of a picture, decoded into RGBA pixels; a picture wider or taller than `maxSide` is not decoded.
    static PictureResponse GetPicture(const std::string& url, const HttpOptions& options = {},
                                      std::uint32_t maxSide = kMaxPictureSide);
    static HttpResponse Head(const std::string& url, const HttpOptions& options = {});
};

}  // namespace platform
