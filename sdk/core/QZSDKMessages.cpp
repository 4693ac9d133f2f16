// The facade's engine messages (in-app update progress, notification taps and messages) and its share and
// contact operations.

#include <cctype>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/json/Json.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/QZObservable.h"
#include "sdk/base/Utility.h"
#include "sdk/core/QZSDK.h"
#include "sdk/session/FBLogin.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/notifications/PushNotif.h"
#include "telemetry/stats/StatsController.h"

namespace QZ {

namespace {

// Disk cache section with the update state that one engine message leaves for a later one to read.
constexpr const char* kUpdateSection = "QZIAU";

// The telemetry columns that differ between update messages. The pointer columns are given string
// literals, which outlive the row; `kingdom` is a std::string because UpdateStatus also puts the
// received message text there.
struct UpdateRow {
    const char* counter;
    std::string kingdom;
    const char* klass;
    const char* family;
};

// Without a recorder the rows are dropped, so an update message may arrive before telemetry is set
// up. Each row counts 1 and carries the active scene's name as genus, empty when there is no
// scene.
void CountUpdateRows(const std::vector<UpdateRow>& rows) {
    StatsController* stats = StatsController::GetInstance();
    if (!stats) return;
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    const std::string genus = scene ? scene->name() : std::string();
    for (const auto& row : rows) stats->Count(row.counter, 1, row.kingdom, "", row.klass, row.family, genus, false);
}

// A failed read becomes an empty text, which equals none of the states UpdateStatus compares with,
// so an unreadable entry does not stop the status from being counted.
std::string UpdateEntry(const std::string& entry) {
    try {
        return DiskCacheHandler::getInstance().Value(kUpdateSection, entry);
    } catch (const std::exception&) {
        return {};
    }
}

// Values stay text whatever they look like: the parameter "n=5" ends up as {"n":"5"}, not as a
// number.
std::string ParamsJson(const std::map<std::string, std::string>& params) {
    platform::json::Tree object = platform::json::Tree::object();
    for (const auto& [key, value] : params) object[key] = value;
    return platform::json::WriteCompact(object);
}

// The order of the list is the order of preference: the first installed package wins, and an empty
// text means none is installed.
std::string PackageOrNone(std::initializer_list<const char*> packages) {
    for (const char* package : packages)
        if (platform::Device::IsPackageInstalled(package)) return package;
    return {};
}

}  // namespace

// Native code reaches these handlers by the registered text, so each name has to stay equal to the
// one it sends. The lambdas hold a bare `this` and must not run once the component is gone.
void QZSDK::Awake() {
    RegisterMethod("UpdateStart", [this](const std::string& mode) { UpdateStart(mode); });
    RegisterMethod("UpdateStatus", [this](const std::string& msg) { UpdateStatus(msg); });
    RegisterMethod("OnPushNotification", [this](const std::string& text) { OnPushNotification(text); });
    RegisterMethod("OnLocalNotification", [this](const std::string& text) { OnLocalNotification(text); });
    RegisterMethod("OnFGMsgReceive", [this](const std::string& data) { OnFGMsgReceive(data); });
}

void QZSDK::UpdateStart(const std::string& mode) {
    DiskCacheHandler& cache = DiskCacheHandler::getInstance();
    if (mode == "FLEXIBLE") {
        CountUpdateRows({{"popup", "in_app_update", "soft", "show"}});
        cache.UpdateData(kUpdateSection, "FLEXIBLE", "ustarted");
    } else if (mode == "IMMEDIATE") {
        CountUpdateRows({{"popup", "in_app_update", "hard", "show"}});
        cache.UpdateData(kUpdateSection, "IMMEDIATE", "started");
    } else if (mode == "RELOAD") {
        CountUpdateRows({{"popup", "in_app_reload", "soft", "show"}});
    } else if (mode == "RELOADSTARTED" || mode == "RELOADCANCELLED") {
        // Both answers close the prompt, so they share the "hide" row and differ in the button row
        // alone. Either one ends the flexible update's cycle, which is why the entry is deleted
        // for "no" as well.
        const char* answer = mode == "RELOADSTARTED" ? "yes" : "no";
        CountUpdateRows({{"popup", "in_app_reload", "soft", "hide"}, {"button", answer, "soft", "in_app_reload"}});
        cache.deleteSectionEntry(kUpdateSection, "FLEXIBLE");
    } else {
        CountUpdateRows({{"debug", "in_app_update", "wrong_mode", ""}});
    }
}

void QZSDK::UpdateStatus(const std::string& msg) {
    const std::string flexible = UpdateEntry("FLEXIBLE");
    if (msg == "UpdateDownloading") {
        // The player's consent is inferred from the stored state. Deleting the entry makes the
        // button count once: a repeated "UpdateDownloading" no longer finds this state and adds
        // the debug row alone.
        if (flexible == "ustartedpopuphidden") {
            CountUpdateRows({{"button", "update", "soft", "in_app_update"}});
            DiskCacheHandler::getInstance().deleteSectionEntry(kUpdateSection, "FLEXIBLE");
        }
        CountUpdateRows({{"debug", "UpdateDownloading", "soft", "in_app_update"}});
    } else if (msg == "UpdateDownloaded") {
        CountUpdateRows(
            {{"debug", "completed", "soft", "in_app_update"}, {"debug", "install_start", "soft", "in_app_update"}});
        // Replaces whatever state "FLEXIBLE" held. It stays until UpdateStart deletes it on a
        // reload answer or overwrites it for a new flexible prompt.
        DiskCacheHandler::getInstance().UpdateData(kUpdateSection, "FLEXIBLE", "rstarted");
    } else if (Utility::Split(msg, ' ')[0] == "UpdateFailed") {
        // Just the first word was compared, so "UpdateFailed 7" lands here too; the row carries
        // the whole message to keep the part after the blank.
        CountUpdateRows({{"debug", msg, "soft", "in_app_update"}});
    } else if (msg == "UpdateCancelled") {
        CountUpdateRows({{"button", "not_now", "soft", "in_app_update"}});
    } else if (msg == "UpdateInstalling") {
        CountUpdateRows({{"debug", "update", "soft", "in_app_reload"}});
    } else if (msg == "UpdateInstalled") {
        CountUpdateRows({{"debug", "completed", "soft", "in_app_reload"}});
    } else if (msg == "UpdatePending") {
        CountUpdateRows({{"debug", "Pending", "soft", "in_app_update_reload"}});
    } else {
        // A status not listed above is still counted under its own text, marked by the class
        // "generic".
        CountUpdateRows({{"debug", msg, "generic", "in_app_update"}});
    }
    QZLogger::info("Base", msg);
}

std::optional<std::map<std::string, std::string>> QZSDK::ParseParameterText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::map<std::string, std::string> params;
    // For "a=1&b=2=3&a=4" the middle piece splits into three and is dropped, and the repeated key
    // overwrites the earlier value, leaving a = "4". If every piece is dropped the result is an
    // empty map, not nullopt, so the notification handlers still raise a message, with an empty
    // object as its text.
    for (const auto& piece : Utility::Split(text, '&')) {
        const auto parts = Utility::Split(piece, '=');
        if (parts.size() != 2) {
            QZLogger::error("Base", "Error parsing string, incorrect key value count " + std::to_string(parts.size()) +
                                        ", with parameter \"" + piece + "\"");
            continue;
        }
        QZLogger::info("Base", "ParseURIString: " + parts[0] + " = " + parts[1]);
        params[parts[0]] = parts[1];
    }
    return params;
}

void QZSDK::OnPushNotification(const std::string& userInfoString) {
    const auto params = ParseParameterText(userInfoString);
    if (!params) {
        QZLogger::error("Base", "Error parsing user info dictionary string: \"" + userInfoString + "\"");
        return;
    }
    const PNBackgroundMsgCls message{ParamsJson(*params)};
    // Stored before the listeners run, so a listener that asks for the launch data already finds
    // this tap.
    PushNotif::setLaunchData(message);
    QZObservable::Instance().ExecuteListener(message, QZObservableType::PushNotif);
}

void QZSDK::OnLocalNotification(const std::string& userInfoString) {
    const auto params = ParseParameterText(userInfoString);
    if (!params) {
        QZLogger::error("Base", "Error parsing user info dictionary string: \"" + userInfoString + "\"");
        return;
    }
    LNBackgroundMsgCls message{ParamsJson(*params)};
    // Has to precede the listeners for the same reason as in OnPushNotification.
    LocalNotif::setLaunchData(message);
    QZObservable::Instance().ExecuteListener(message, QZObservableType::LocalNotif);
}

void QZSDK::OnFGMsgReceive(const std::string& notifData) {
    auto parsed = platform::json::Parse(notifData);
    if (!parsed) {
        QZLogger::error("Base", "error while deserialization: " + parsed.Message());
        return;
    }
    // Valid JSON is not enough: "hi" with its quotes yields the text hi, while {"a":1} parses but
    // is refused here, because it could not be read as a string below.
    if (!parsed.Value().is_string()) {
        QZLogger::error("Base", "error while deserialization: the message is not a JSON string");
        return;
    }
    // Launch data is left alone, since this message did not open the app. Listeners get it under
    // the same type as a tap and have to tell the two apart by the message class.
    QZObservable::Instance().ExecuteListener(LNForegroundMsgCls{parsed.Value().get<std::string>()},
                                             QZObservableType::LocalNotif);
}

void QZSDK::NativeShareText(const std::string& shareSubject, const std::string& shareMessage) {
    platform::Device::ShareText(shareSubject, shareMessage);
}

void QZSDK::whatsappShareText(const std::string& shareSubject, const std::string& shareMessage) {
    platform::Device::ShareText(shareSubject, shareMessage, PackageOrNone({"com.whatsapp"}));
}

void QZSDK::fbShareText(const std::string& shareSubject, const std::string& shareMessage) {
    // The second package is tried just when the first is not installed.
    platform::Device::ShareText(shareSubject, shareMessage, PackageOrNone({"com.facebook.orca", "com.facebook.mlite"}));
}

bool QZSDK::TargetExists(const std::string& packageName) {
    return platform::Device::IsPackageInstalled(packageName);
}

void QZSDK::OpenWhatsappChatWithContact(const std::string& preText) {
    // A setting that cannot be read counts as empty. For the base address that leads to the
    // refusal below; an empty country code or number merely drops out of the link.
    auto setting = [](const char* key) {
        try {
            return ConfigFile::getInstance().Value("QZ_Orbek", key, "");
        } catch (const std::exception&) {
            return std::string();
        }
    };
    const std::string base = setting("ClickToChatUrl");
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test; an empty base fails it too.
    if (base.rfind("https://", 0) != 0) {
        QZLogger::error("Base", "No https address for the chat link in \"QZ_Orbek\" \"ClickToChatUrl\"");
        return;
    }
    // The parts are joined without separators: country code "44", number "123" and text "a b"
    // append "44123?text=a%20b" to the base.
    platform::Device::OpenUrl(base + setting("CountryCode") + setting("MobileNo") + "?text=" + cleanUrlString(preText));
}

void QZSDK::OpenGmailWithContact(const std::string& email, const std::string& subject, const std::string& body) {
    // The address is encoded too, so that nothing in it can add a header to the link; "@" stays as it is.
    std::string address;
    // The unsigned type keeps bytes from 128 up non-negative, as std::isalnum requires.
    for (unsigned char c : email) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '@') {
            address += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero. The "02" in the
            // format pads small values, so a line feed becomes "%0A".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            address += hex;
        }
    }
    // Escaping turns "&" into "%26", so neither the subject nor the body can start another field
    // of the link.
    platform::Device::OpenMailUrl("mailto:" + address + "?subject=" + cleanUrlString(subject) +
                                  "&body=" + cleanUrlString(body));
}

void QZSDK::sendFBAppRequest(const std::string& title, const std::string& message) {
    FBLogin::GetInstance().FacebookGameRequest(title, message);
}

// Works byte by byte, so "é", which is C3 A9 in UTF-8, becomes "%C3%A9". Unlike the address loop
// in OpenGmailWithContact, it keeps "!", "*", "(" and ")" and escapes "~" and "@".
std::string QZSDK::cleanUrlString(const std::string& url) {
    std::string escaped;
    for (unsigned char c : url) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '*' || c == '(' || c == ')') {
            escaped += static_cast<char>(c);
        } else if (c == ' ') {
            escaped += "%20";
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    return escaped;
}

}  // namespace QZ
