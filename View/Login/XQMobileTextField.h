#pragma once

#include <memory>

#include "View/Login/XQTextField.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// The mobile-number field: the "+86" prefix in the gutter (shown only, never part of the text), or
// a person icon for the Tavu account name.
class XQMobileTextField : public XQTextField {
public:
    enum class Gutter { countryCode, loginIcon };

    // `init` puts "+86" in the gutter, `initWithLoginIcon` the person icon.
    static std::shared_ptr<XQMobileTextField> make();
    static std::shared_ptr<XQMobileTextField> makeWithLoginIcon();

    const std::shared_ptr<kit::Label>& originLabel();
    const std::shared_ptr<kit::ImageView>& imageView();

protected:
    friend class kit::Creation;
    explicit XQMobileTextField(Gutter gutter = Gutter::countryCode);

    void layoutSubviews() override;

private:
    Gutter gutter_;
    std::shared_ptr<kit::Label> originLabel_;
    std::shared_ptr<kit::ImageView> imageView_;
};
