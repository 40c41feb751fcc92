#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/AlertView.h"
#include "kit/ui/TableViewCell.h"

#include "api/users/ATUsersModel.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit

// What a social-account row of the account-security screen asks of the screen.
class XQAccountSecuritySociaCellDelegate {
public:
    virtual ~XQAccountSecuritySociaCellDelegate() = default;
    virtual void weixinLogin() = 0;
    virtual void qqLogin() = 0;
    virtual void sinaLogin() = 0;
    virtual void reloadData() = 0;
};

// The mobile row: "绑定手机" above the number, "更换号码" on the right.
class XQAccountSecurityMobileCell final : public kit::TableViewCell {
public:
    void fillModel(const ATUsersModel& model);
    std::shared_ptr<kit::Label> mobileLabel() const { return mobileLabel_; }

protected:
    friend class kit::Creation;
    explicit XQAccountSecurityMobileCell(std::string reuseIdentifier);

    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> leftLabel_;
    std::shared_ptr<kit::Label> mobileLabel_;
    std::shared_ptr<kit::Label> rightLabel_;
};

// One social account: its name and a "绑定" or "解绑" button. Unbinding asks first, and is refused
// outright when the account is the member's last way to sign in.
class XQAccountSecuritySociaCell final : public kit::TableViewCell, public kit::AlertViewDelegate {
public:
    // `bound` non-zero: the account is bound (as `unionId`); `notUnbind`: unbinding is refused.
    void fillModel(const std::string& imageName, const std::string& sociaName, int64_t bound, int32_t unionId,
                   bool notUnbind);
    void rightButtonTaped();
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;

    std::weak_ptr<XQAccountSecuritySociaCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQAccountSecuritySociaCellDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<kit::Button> rightButton() const { return rightButton_; }
    std::shared_ptr<kit::AlertView> alert() const { return alert_; }
    int32_t unionId() const { return unionId_; }

protected:
    friend class kit::Creation;
    explicit XQAccountSecuritySociaCell(std::string reuseIdentifier);

    void layoutSubviews() override;

private:
    int32_t unionId_ = 0;
    std::string sociaName_;
    bool notUnbind_ = false;
    std::weak_ptr<XQAccountSecuritySociaCellDelegate> delegate_;
    std::shared_ptr<kit::ImageView> iconImageView_;
    std::shared_ptr<kit::Label> iconLabel_;
    std::shared_ptr<kit::Button> rightButton_;
    std::shared_ptr<kit::AlertView> alert_;
    int32_t alertUnionId_ = 0; // the account the open unbind question is about
};
