#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/users/ATUsersModel.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit
class XQFollowButtonController;

// The host of a detail page's author bar.
class XQTrendsDetailRootHeaderViewDelegate {
public:
    virtual ~XQTrendsDetailRootHeaderViewDelegate() = default;
    virtual void enterMyPage(const ATUsersModel& user) = 0;
    // The member confirmed deleting the item of `type` (1 a trend, 3 a post) and id `unionId`.
    virtual void deleteTrendsType(int64_t type, int64_t unionId)
    {
        (void)type;
        (void)unionId;
    }
    virtual void headerViewDidPopToRoot() {}
};

// The author bar a detail page shows in its navigation bar (screen width x 88): avatar with group
// badge, name and time, and on the right the follow or the delete button; 44 lower the
// "回到首页" button, seen when the host moves the bar up by 44.
//
// Who may delete is decided with one id, the logged-in member's, both for showing the button and for
// acting on a tap; the follow button never shows on the viewer's own item.
class XQTrendsDetailRootHeaderView final : public kit::View, public kit::AlertViewDelegate {
public:
    static std::shared_ptr<XQTrendsDetailRootHeaderView> initWithFrame(const kit::Rect& frame);

    const ATUsersModel& userInfo() const { return userInfo_; }
    int64_t type() const { return type_; }
    int64_t unionId() const { return unionId_; }
    int64_t isAmin() const { return isAmin_; }
    std::weak_ptr<XQTrendsDetailRootHeaderViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsDetailRootHeaderViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<XQFollowButtonController> followButtonController();
    std::shared_ptr<kit::View> followButtonView();
    std::shared_ptr<kit::ImageView> headerImageView() const { return headerImageView_; }
    std::shared_ptr<kit::ImageView> vipImageView() const { return vipImageView_; }
    std::shared_ptr<kit::Label> userNameLabel() const { return userNameLabel_; }
    std::shared_ptr<kit::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<kit::Button> deleteButton() const { return deleteButton_; }
    std::shared_ptr<kit::Button> backHomeButton() const { return backHomeButton_; }
    // The alert of the last delete tap, if one showed.
    std::shared_ptr<kit::AlertView> deleteAlert() const { return deleteAlert_; }

    void fillModelTemporary(const ATUsersModel& user, const std::string& time);
    void fillUserInfo(const ATUsersModel& user, const std::string& time, int64_t isDel, int64_t isFollow, int64_t type,
                      int64_t unionId);

    void headerImageViewTaped();
    void deleteButtonTaped();
    void backToHomeTaped();
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;

protected:
    friend class kit::Creation;
    explicit XQTrendsDetailRootHeaderView(const kit::Rect& frame);
    void setup() override;
    void layoutSubviews() override;

private:
    ATUsersModel userInfo_;
    int64_t type_ = 0;
    int64_t unionId_ = 0;
    int64_t isAmin_ = 0;
    std::weak_ptr<XQTrendsDetailRootHeaderViewDelegate> delegate_;
    std::shared_ptr<XQFollowButtonController> followButtonController_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::ImageView> vipImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::Button> deleteButton_;
    std::shared_ptr<kit::Button> backHomeButton_;
    std::shared_ptr<kit::View> backHomeLine_;
    std::shared_ptr<kit::AlertView> deleteAlert_;
};
