#pragma once

#include <memory>

#include "View/Login/XQTextField.h"

namespace kit {
class Label;
}

// A field with a short title ("验证码", "用户名", ...) in its gutter.
class XQLeftTextField : public XQTextField {
public:
    static std::shared_ptr<XQLeftTextField> make();

    const std::shared_ptr<kit::Label>& leftLabel();

protected:
    friend class kit::Creation;
    XQLeftTextField();
    void setup() override;

    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> leftLabel_;
};
