#pragma once

#include <cstdint>
#include <memory>

#include "ui/XQViewController.h"

namespace kit {
class View;
}

// The host of the login overlay: pushes the screen the overlay asks for.
class XQLoginFragmentControllerDelegate {
public:
    virtual ~XQLoginFragmentControllerDelegate() = default;
    virtual void pushLoginViewController() {}
    virtual void pushTavuLoginController() {}
    virtual void pushRegisterViewController() {}
};

// The login overlay at the bottom of screens a guest can read: register and login buttons, and the
// social and Tavu icons (or, in store-review mode, a Tavu login button). Never shown as a screen:
// the host places `loginContainerView` in its own view.
class XQLoginFragmentController final : public XQViewController {
public:
    const std::shared_ptr<kit::View>& loginContainerView();
    void loginButtonTaped();
    void registerButtonTaped();
    void weixinloginTaped();
    void qqloginTaped();
    void sinaloginTaped();
    void tavuloginTaped();

    uint64_t whereFromType() const { return whereFromType_; }
    void setWhereFromType(uint64_t type) { whereFromType_ = type; }
    std::shared_ptr<XQLoginFragmentControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<XQLoginFragmentControllerDelegate> delegate) { delegate_ = std::move(delegate); }

protected:
    friend class kit::Creation;
    XQLoginFragmentController() = default;

private:
    void socialLogin(const char* platform, const char* type, const char* attribute);

    std::shared_ptr<kit::View> loginContainerView_;
    uint64_t whereFromType_ = 0;
    std::weak_ptr<XQLoginFragmentControllerDelegate> delegate_;
};
