/*
 * Turns one POST into either the answer's body or a QZException. sendPostRequest copies the
 * current limits, sends the data as plain JSON or, when there are files, as form fields plus file
 * parts, and then sorts the response. A failure while building or sending is wrapped at once. A
 * response that came back unsuccessful is split into connection failures, answers holding the
 * backend's error record, and the rest, which carry no ApiError.
 */
#include "sdk/api/HttpUtils.h"

#include <mutex>
#include <string_view>

#include "engine/storage/FileIO.h"
#include "platform/json/Json.h"
#include "platform/json/Record.h"
#include "platform/net/HttpClient.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"

namespace QZ {

namespace {

constexpr const char* kModule = "OrbekUtils";

std::string Prefix(const std::string& url) {
    return "At HttpUtils : Post request to url " + url + " Failed ";
}

// Each top-level member of the document becomes one text field: a string without quotes, null as "", an object
// or array as indented JSON, other values as written.
std::vector<platform::FormField> FormFields(const std::string& data) {
    auto parsed = platform::json::Parse(data);
    if (!parsed) throw std::runtime_error("the body is not a JSON object: " + parsed.Message());
    const platform::json::Tree& document = parsed.Value();
    // Only the multipart path needs an object, since each member must become a named field; the
    // JSON path posts its text unparsed. The throw is caught in sendPostRequest and leaves as
    // QZException.
    if (!document.is_object()) throw std::runtime_error("the body is not a JSON object");
    std::vector<platform::FormField> fields;
    for (const auto& [name, value] : document.items()) {
        const bool nested = value.is_object() || value.is_array();
        fields.push_back({name, nested ? platform::json::WriteIndented(value) : platform::json::ScalarText(value)});
    }
    return fields;
}

std::vector<platform::FilePart> FileParts(const std::vector<FormFileData>& files) {
    std::vector<platform::FilePart> parts;
    for (const auto& file : files) {
        auto bytes = engine::FileIO::ReadAllBytes(file.fileName);
        if (!bytes) throw std::runtime_error("unable to read the file " + file.fileName);
        parts.push_back({file.paramName, file.fileName, file.mime, std::move(*bytes)});
    }
    return parts;
}

std::mutex optionsMutex;
std::optional<platform::HttpOptions> testOptions;

// Returns a copy made under the lock, so a request keeps the same limits to its end even if
// SetOptionsForTests runs meanwhile.
platform::HttpOptions Options() {
    std::lock_guard lock(optionsMutex);
    return testOptions.value_or(platform::HttpOptions{});
}

}  // namespace

void HttpUtils::SetOptionsForTests(std::optional<platform::HttpOptions> options) {
    std::lock_guard lock(optionsMutex);
    testOptions = std::move(options);
}

HttpUtils& HttpUtils::GetInstance() {
    static HttpUtils instance;
    return instance;
}

std::string HttpUtils::sendPostRequest(const std::string& url, const std::string& data,
                                       const std::vector<FormFileData>* files) {
    const platform::HttpOptions options = Options();
    platform::HttpResponse response;
    try {
        QZLogger::debug(kModule, "url->" + url);
        QZLogger::debug(kModule, "request timeout->" + std::to_string(options.totalTimeout.count()));
        if (files && !files->empty()) {
            response = platform::HttpClient::PostMultipart(url, FormFields(data), FileParts(*files), options);
        } else {
            response = platform::HttpClient::PostJson(url, data, options);
        }
        QZLogger::debug(kModule, "Streamwriter finished->");
    } catch (const std::exception& e) {
        throw QZException(Prefix(url) + "Unknown Excpetion :", std::current_exception());
    }
    if (response.Success()) {
        QZLogger::debug(kModule, "received response->");
        return response.body;
    }
    // No C++ exception was thrown for a failed response, so one is made here to serve as the inner
    // cause: "HTTP status 500" for an answered 500, otherwise the transport's error text.
    const auto inner = std::make_exception_ptr(
        std::runtime_error(response.Answered() ? "HTTP status " + std::to_string(response.status) : response.error));
    if (response.failure == platform::HttpFailure::ConnectionFailed) {
        // The 404 is fixed here, not received from a server. OrbekApiCalls tells this case from a
        // refusal by the ConnectionError code.
        ApiError error{ApiErrorCode::ConnectionError, "connection Failure", 404};
        throw QZException(Prefix(url) + "WebException :" + response.error, inner, error);
    }
    std::string text = response.Answered() ? response.body : response.error;
    std::optional<ApiError> error;
    if (response.Answered()) {
        auto parsed = platform::json::Decode<ApiError>(response.body);
        // Decoding alone does not settle it: the body must also be an object at its top level.
        // Otherwise error stays empty and the exception leaves without an ApiError.
        if (parsed && platform::json::Parse(response.body).Value().is_object()) {
            error = parsed.Value();
        } else {
            QZLogger::error(kModule, "The error answer is not an error record: " +
                                         (parsed ? std::string("not an object") : parsed.Message()));
        }
    }
    // An answer that was no error record has already been logged above, so its body is left out of
    // the log here, though it still goes into the exception's message.
    if (error || !response.Answered()) QZLogger::error(kModule, "Error occured, data  " + text);
    throw QZException(Prefix(url) + "WebException :" + text, inner, error);
}

}  // namespace QZ
