/*
 * Declares the about page, which owns its views and gives them out as read-only references to
 * shared pointers. The views are made when the page loads, so the accessors return null pointers
 * before that.
 */
#pragma once

#include <memory>

#include "ui/XQViewController.h"

namespace kit {
// Naming the types is enough here, since the header only holds and returns shared pointers to
// them.
class Button;
class ImageView;
class Label;
} // namespace kit

// About: the logo and version, the QR code that passes the app on, the share buttons (none under
// review), the user agreement and the maker's notice line.
class XQAboutViewController final : public XQViewController {
public:
    static std::shared_ptr<XQAboutViewController> init();
    static constexpr const char* kNotice = "Copyright © 2015-2017 Kiv. All Rights Reserved.";

    void share();
    void tapGestureCelled4();

    const std::shared_ptr<kit::ImageView>& logoImageView() const { return logoImageView_; }
    const std::shared_ptr<kit::Label>& logoName() const { return logoName_; }
    const std::shared_ptr<kit::ImageView>& qrcodeView() const { return qrcodeView_; }
    const std::shared_ptr<kit::Label>& qrcodeLabel() const { return qrcodeLabel_; }
    const std::shared_ptr<kit::Button>& shareButton() const { return shareButton_; }
    const std::shared_ptr<kit::Label>& bottomLabel0() const { return bottomLabel0_; }
    const std::shared_ptr<kit::Label>& bottomLabel2() const { return bottomLabel2_; }
    const std::shared_ptr<kit::Button>& shareRightButton() const { return shareRightButton_; }

protected:
    // The class is final, so protected closes the constructor to all but this friend; other code
    // goes through init().
    friend class kit::Creation;
    XQAboutViewController() = default;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::shared_ptr<kit::Label> greyLabel(const std::string& text);
    // Needs the views made by viewDidLoad().
    void layoutPage();

    std::shared_ptr<kit::ImageView> logoImageView_, qrcodeView_;
    std::shared_ptr<kit::Label> logoName_, qrcodeLabel_, bottomLabel0_, bottomLabel2_;
    // The bar button is made even when it is not put in the bar, so its accessor is not null after
    // loading.
    std::shared_ptr<kit::Button> shareButton_, shareRightButton_;
};
