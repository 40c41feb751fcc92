#pragma once

#include <array>
#include <memory>
#include <vector>

#include "api/trend/ATTrendDetailModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class ImageView;
} // namespace kit

// Opens a liker's page.
class XQFavUsersCellDelegate {
public:
    virtual ~XQFavUsersCellDelegate() = default;
    virtual void enterUserPage(const ATUsersModel& user) = 0;
};

// The row under a trend of the members who liked it: up to ten 30 x 30 avatars (as many as the
// screen's width holds), and at the right end the like count with an arrow. A tap on an avatar opens
// that member; a tap elsewhere selects the row. The host gives it a height of 60.
class XQFavUsersCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQFavUsersCell";
    static constexpr size_t kMaxIcons = 10;

    static std::shared_ptr<XQFavUsersCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    // How many avatars a screen `width` wide places.
    static size_t placedIcons(double width);

    const std::shared_ptr<ATTrendDetailModel>& detailModel() const { return detailModel_; }
    const std::vector<ATUsersModel>& favUsersList() const { return favUsersList_; }
    std::shared_ptr<kit::Button> favListButton() const { return favListButton_; }
    const std::array<std::shared_ptr<kit::Button>, kMaxIcons>& userIconArray() const { return userIconArray_; }
    std::weak_ptr<XQFavUsersCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQFavUsersCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void fillModel(const std::shared_ptr<ATTrendDetailModel>& detail);
    void fillFavUsersList(const std::vector<ATUsersModel>& users, int32_t favNum);
    void userIconTaped(size_t tag);

protected:
    friend class kit::Creation;
    XQFavUsersCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ATTrendDetailModel> detailModel_;
    std::vector<ATUsersModel> favUsersList_;
    std::shared_ptr<kit::Button> favListButton_;
    std::array<std::shared_ptr<kit::Button>, kMaxIcons> userIconArray_;
    std::shared_ptr<kit::ImageView> arrowImageView_;
    std::shared_ptr<kit::View> line_;
    std::weak_ptr<XQFavUsersCellDelegate> delegate_;
    size_t placed_ = 0;
};
