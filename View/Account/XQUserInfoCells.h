#pragma once

#include <memory>
#include <string>

#include "kit/ui/TableViewCell.h"

#include "api/users/ATUsersModel.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// What the avatar row asks of the profile screen.
class XQUserInfoIconCellDelegate {
public:
    virtual ~XQUserInfoIconCellDelegate() = default;
    virtual void showUserIcon() = 0;
};

// The avatar row: "头像", the avatar (tap to view it) and the group badge.
class XQUserInfoIconCell final : public kit::TableViewCell {
public:
    void fillModel(const ATUsersModel& model);
    std::shared_ptr<kit::ImageView> userIconView() const { return userIconView_; }
    std::shared_ptr<kit::ImageView> vipImageView() const { return vipImageView_; }
    std::weak_ptr<XQUserInfoIconCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQUserInfoIconCellDelegate> delegate) { delegate_ = std::move(delegate); }

protected:
    friend class kit::Creation;
    explicit XQUserInfoIconCell(std::string reuseIdentifier);
    // A tap on the avatar asks the delegate to show it.
    void setup() override;

    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> leftLabel_;
    std::shared_ptr<kit::ImageView> userIconView_;
    std::shared_ptr<kit::ImageView> vipImageView_;
    std::weak_ptr<XQUserInfoIconCellDelegate> delegate_;
};

// The signature row: "简介" and the signature over as many lines as it takes.
class XQUserInfoIdiographCell final : public kit::TableViewCell {
public:
    void fillModel(const std::string& idiograph);
    // The row height for the text: 60 when it takes exactly 2 lines at (screen width - 85), else 43.
    double idiograph(const std::string& text);
    std::shared_ptr<kit::Label> rightLabel() const { return rightLabel_; }

protected:
    friend class kit::Creation;
    explicit XQUserInfoIdiographCell(std::string reuseIdentifier);

    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> leftLabel_;
    std::shared_ptr<kit::Label> rightLabel_;
};
