/*
 * Plain data for a notification's buttons and its channel, with defaults that stand until a setter
 * or a decoded document replaces them. Each type lists its members in a Visit template, through
 * which the JSON record code both writes and reads them.
 */
#pragma once
// One action button of a local notification, and a notification channel.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct NotificationAction {
    std::string identifier;
    std::string title;
    std::string icon;
    bool foreground = true;
    std::string handlerObject;  ///< the scene object that receives the action
    std::string handlerMethod;

    void setIdentifier(std::string v) { identifier = std::move(v); }
    void setTitle(std::string v) { title = std::move(v); }
    void setIcon(std::string v) { icon = std::move(v); }
    void setForeground(bool v) { foreground = v; }
    void setHandlerObject(std::string v) { handlerObject = std::move(v); }
    void setHandlerMethod(std::string v) { handlerMethod = std::move(v); }

    // The strings are the JSON keys and their order is the written order, so renaming one changes
    // the document format. A new member must be added here too, or it is neither saved nor
    // restored.
    template <class V>
    void Visit(V& v) {
        v("identifier", identifier);
        v("title", title);
        v("icon", icon);
        v("foreground", foreground);
        v("handlerObject", handlerObject);
        v("handlerMethod", handlerMethod);
    }
};

struct NotificationChannel {
    std::string identifier;
    std::string name;
    std::string description;
    // Stays 3 when a document lacks the member, but an explicit JSON null reads as 0.
    int importance = 3;
    std::string soundName;
    bool enableLights = false;
    int lightColour = 0;
    bool vibrate = false;
    std::vector<std::int64_t> vibrationPattern;
    std::string package;

    // Takes v by non-const reference because readers and writers carry state from one member to
    // the next.
    template <class V>
    void Visit(V& v) {
        v("identifier", identifier);
        v("name", name);
        v("description", description);
        v("importance", importance);
        v("soundName", soundName);
        v("enableLights", enableLights);
        v("lightColour", lightColour);
        v("vibrate", vibrate);
        v("vibrationPattern", vibrationPattern);
        v("package", package);
    }
};

}  // namespace platform
