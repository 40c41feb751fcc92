#pragma once

#include <memory>
#include <string>

#include "View/Login/XQTextField.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit

// The password field: secure entry, a lock icon (or a short title) in the gutter and an eye button
// that shows or hides the text. The eye button records "display" under the host page's event name
// when that is one of the account pages.
class XQPasswordTextField : public XQTextField {
public:
    static std::shared_ptr<XQPasswordTextField> make();

    const std::string& keyName() const { return keyName_; }
    void setKeyName(std::string name) { keyName_ = std::move(name); }

    const std::shared_ptr<kit::ImageView>& pwdImageView();
    const std::shared_ptr<kit::Button>& seeButton();
    const std::shared_ptr<kit::Label>& leftLabel();
    // Hides the lock icon and shows the title, left-aligned, in a 50-wide gutter.
    void setLeftTitle(const std::string& title);
    void seeButtonTaped();

    kit::Rect clearButtonRectForBounds(const kit::Rect& bounds) const override;
    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event = nullptr) override;

protected:
    friend class kit::Creation;
    XQPasswordTextField();
    void setup() override;

    void layoutSubviews() override;

private:
    std::string keyName_;
    std::shared_ptr<kit::ImageView> pwdImageView_;
    std::shared_ptr<kit::Button> seeButton_;
    std::shared_ptr<kit::Label> leftLabel_;
    bool hasLeftTitle_ = false;
};
