#pragma once
// The features kit's generic popup (logo, title, message, optional cancel button, link button), and the holder of
// a screen's cross-promotion elements.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace StandaloneFeatures {

class SAFPopUp : public engine::Behaviour {
public:
    virtual void Show(const std::string& _logo, const std::string& _title, const std::string& _message,
                      const std::string& _url, bool _cancelable, std::function<void()> _showCallBack,
                      std::function<void()> _hideCallback);
    virtual void Hide(const std::function<void()>& _callBack);
    /// Logs the link's analytics event and opens the address when it is a store page; the popup stays open.
    void LinkButtonPress();

    engine::Handle<engine::Image> m_Logo;
    engine::Handle<engine::Text> m_Title, m_Message;
    engine::Handle<engine::Button> m_CancelableButton, m_LinkButton;
    std::string appUrl;
};

class SAFCrossPromoAd final : public engine::Behaviour {
public:
    engine::Handle<engine::Button> CPButton;
    engine::Handle<engine::Image> CPImage;
    engine::Handle<engine::Text> CPTitle, CPMsg;
};

}  // namespace StandaloneFeatures
