#pragma once

#include <memory>
#include <string>

#include "ui/XQViewController.h"

namespace kit {
class Button;
class View;
} // namespace kit

// The social login row under the account forms: a titled strip with WeChat, QQ and Weibo buttons.
// Never shown as a screen: the host places `containerView` in its own view. The host sets the
// fields before the container is first read; the container reads them once.
class XQSocialLoginController final : public XQViewController {
public:
    const std::string& keyName() const { return keyName_; }
    void setKeyName(std::string name) { keyName_ = std::move(name); }
    bool isDark() const { return isDark_; }
    void setIsDark(bool dark) { isDark_ = dark; }
    std::shared_ptr<kit::ViewController> parentController() const { return parentController_.lock(); }
    void setParentController(const std::shared_ptr<kit::ViewController>& parent) { parentController_ = parent; }

    void weixinLogin();
    void sinaLogin();
    void qqLogin();
    const std::shared_ptr<kit::View>& containerView();

protected:
    friend class kit::Creation;
    XQSocialLoginController() = default;

private:
    void login(const char* platform, const char* type, const char* attribute);

    std::string keyName_;
    bool isDark_ = false;
    std::weak_ptr<kit::ViewController> parentController_;
    std::shared_ptr<kit::View> containerView_;
};
