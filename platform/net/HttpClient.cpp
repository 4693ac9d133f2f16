/*
 * Turns each public request into a blocking libcurl transfer. The methods differ in the small
 * callable they hand to Perform, which sets the method and body on an easy handle that already has
 * the common options. While the transfer runs, curl calls OnHeader and OnBody on the same thread
 * to fill the response; afterwards the curl code is mapped to a failure kind, and a failed
 * transfer is logged with a redacted URL. Each request has its own handle, and the code here
 * shares nothing between requests beyond curl's one-time global start-up.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "engine/storage/Log.h"
#include "platform/json/Json.h"
#include "platform/net/Url.h"

namespace platform {

namespace {

// Perform calls this too, because a request made by another static initialiser could come before
// kStartedAtLoad is set; call_once makes the repeats harmless and lets a second thread wait for
// the first.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl and the TLS library start when the program loads, on its first thread: started by a request on a worker,
// their start-up state would belong to a thread that may still run when the process ends.
[[maybe_unused]] const bool kStartedAtLoad = (GlobalInit(), true);

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

// Links Perform and OnBody during a transfer. tooLarge records that OnBody itself ended it, which
// curl's code alone would show only as a write error.
struct Body {
    std::string* text;
    std::size_t max;  // 0: no cap
    bool tooLarge = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    // Subtracting the stored size instead of adding to it cannot wrap, as the text never grows
    // past max. With max 1000 and 900 bytes held, a chunk of 200 exceeds the remaining 100 and is
    // refused whole.
    if (body->max > 0 && size * count > body->max - body->text->size()) {
        body->tooLarge = true;
        return 0;  // curl stops the transfer with a write error
    }
    body->text->append(data, size * count);
    return size * count;
}

// curl passes one header line per call, not zero-terminated, hence the view with an explicit
// length. "Content-Type: text/html\r\n" is stored as the pair Content-Type and text/html; the
// blank line that ends the headers has no colon and is skipped. Returning less than the full
// length would abort the transfer.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) headers->clear();  // a new answer after a redirect or "100 Continue"
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
        auto value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.remove_suffix(1);
        headers->emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return size * count;
}

// A 404 or 500 still gives CURLE_OK, because curl is not told to fail on error statuses, so None
// means only that the transfer completed. The write error caused by OnBody would land in Other,
// which is why Perform checks tooLarge first.
HttpFailure Classify(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return HttpFailure::None;
        case CURLE_COULDNT_CONNECT:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
            return HttpFailure::ConnectionFailed;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::Timeout;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpFailure::NameResolution;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return HttpFailure::Tls;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpFailure::InvalidRequest;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpFailure::TooLarge;
        default:
            return HttpFailure::Other;
    }
}

// One request: the common options, then `configure` adds the method and body.
template <class Configure>
HttpResponse Perform(const char* method, const std::string& url, const HttpOptions& options, Configure configure) {
    GlobalInit();
    HttpResponse response;
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        response.failure = HttpFailure::Other;
        response.error = "could not create a request";
        return response;
    }
    CURL* c = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Applies to the first URL, and the next option to redirect targets: a redirect to another
    // scheme ends the transfer with CURLE_UNSUPPORTED_PROTOCOL, reported as InvalidRequest.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // Keeps curl from using signals for time-outs; signals are process-wide and do not suit
    // requests running on several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    Body body{&response.body, options.maxBodyBytes};
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    if (options.maxBodyBytes > 0)  // refused at once when the answer announces a longer body
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &response.headers);

    std::unique_ptr<curl_slist, ListDeleter> headers;
    auto addHeader = [&headers](const std::string& line) {
        headers.reset(curl_slist_append(headers.release(), line.c_str()));
    };
    addHeader("Expect:");  // no "100 Continue" round trip for larger bodies
    for (const auto& [name, value] : options.headers) addHeader(name + ": " + value);
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    // Runs before the header list is attached, so that a content type it adds is sent. The mime
    // form is owned out here because it must outlive this call and last through the transfer.
    configure(c, addHeader, mime);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = curl_easy_perform(c);
    response.failure = body.tooLarge ? HttpFailure::TooLarge : Classify(code);
    // On failure the status stays 0 even if a status line had arrived, and for failures other than
    // TooLarge the part of the body already received stays in the response.
    if (code == CURLE_OK) {
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
        if (response.failure == HttpFailure::TooLarge) {
            response.body.clear();
            errorText[0] = 0;
            std::snprintf(errorText, sizeof errorText, "answer longer than %zu bytes", options.maxBodyBytes);
        }
        response.error = errorText[0] ? errorText : curl_easy_strerror(code);
        while (!response.error.empty() && response.error.back() == '\n') response.error.pop_back();
        // The method argument serves only this message; the request's real method is the one set
        // by configure.
        engine::Debug::LogWarning(std::string("HTTP ") + method + " " + RedactUrl(url) + " failed (" +
                                  HttpFailureName(response.failure) + "): " + response.error);
    }
    return response;
}

}  // namespace

const char* HttpFailureName(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::None:
            return "none";
        case HttpFailure::ConnectionFailed:
            return "connection failed";
        case HttpFailure::Timeout:
            return "time-out";
        case HttpFailure::NameResolution:
            return "name resolution";
        case HttpFailure::Tls:
            return "TLS";
        case HttpFailure::InvalidRequest:
            return "invalid request";
        case HttpFailure::TooLarge:
            return "too large";
        case HttpFailure::Other:
            return "other";
    }
    return "other";
}

// When a header is repeated, as Set-Cookie may be, only the first value is returned; the others
// can be read from headers.
std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (json::EqualsIgnoreCase(key, name)) return value;
    return std::nullopt;
}

HttpResponse HttpClient::PostJson(const std::string& url, std::string_view json, const HttpOptions& options) {
    return Perform("POST", url, options, [&](CURL* c, auto& addHeader, auto&) {
        addHeader("Content-Type: application/json");
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The explicit size lets the view lack a terminating zero. curl does not copy the bytes
        // given to POSTFIELDS, which works here because Perform returns only after the transfer.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, json.data());
    });
}

HttpResponse HttpClient::PostForm(const std::string& url, const std::vector<FormField>& fields,
                                  const HttpOptions& options) {
    std::string body;
    for (const auto& field : fields) {
        // The "=" added for every field makes body non-empty after the first one, so even an empty
        // name and value are followed by a separator: a=1 and b=2 give a=1&b=2.
        if (!body.empty()) body += '&';
        body += PercentEncode(field.name);
        body += '=';
        body += PercentEncode(field.value);
    }
    return Perform("POST", url, options, [&](CURL* c, auto& addHeader, auto&) {
        addHeader("Content-Type: application/x-www-form-urlencoded");
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    });
}

HttpResponse HttpClient::PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                       const std::vector<FilePart>& files, const HttpOptions& options) {
    return Perform("POST", url, options, [&](CURL* c, auto&, auto& mime) {
        // curl writes the multipart Content-Type itself, because only it knows the boundary, so no
        // header is added here.
        mime.reset(curl_mime_init(c));
        for (const auto& field : fields) {
            curl_mimepart* part = curl_mime_addpart(mime.get());
            curl_mime_name(part, field.name.c_str());
            curl_mime_data(part, field.value.data(), field.value.size());
        }
        for (const auto& file : files) {
            curl_mimepart* part = curl_mime_addpart(mime.get());
            curl_mime_name(part, file.field.c_str());
            curl_mime_filename(part, file.fileName.c_str());
            curl_mime_type(part, file.contentType.c_str());
            curl_mime_data(part, reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
        }
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    });
}

HttpResponse HttpClient::Get(const std::string& url, const HttpOptions& options) {
    return Perform("GET", url, options, [](CURL* c, auto&, auto&) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    });
}

PictureResponse HttpClient::GetPicture(const std::string& url, const HttpOptions& options, std::uint32_t maxSide) {
    PictureResponse out;
    out.http = Get(url, options);
    // The body of an error answer is not decoded: picture and decodeError both stay empty, and the
    // caller finds the reason in http. A decoding failure, in contrast, leaves http successful and
    // fills decodeError.
    if (!out.http.Success()) return out;
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(out.http.body.data()), out.http.body.size());
    auto picture = DecodePicture(bytes, maxSide);
    if (picture) {
        out.picture = std::move(picture.Value());
    } else {
        out.decodeError = picture.Message();
        engine::Debug::LogWarning("picture from " + RedactUrl(url) + " not decoded: " + out.decodeError);
    }
    return out;
}

HttpResponse HttpClient::Head(const std::string& url, const HttpOptions& options) {
    return Perform("HEAD", url, options, [](CURL* c, auto&, auto&) { curl_easy_setopt(c, CURLOPT_NOBODY, 1L); });
}

}  // namespace platform
