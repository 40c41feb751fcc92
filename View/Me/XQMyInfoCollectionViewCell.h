#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/client/ATPageModel.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/CollectionViewCell.h"
#include "ui/XQFollowButtonController.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit
class XQActionSheetView;

// What the member page answers for its info cell.
class XQMyInfoCollectionViewCellDelegate {
public:
    virtual ~XQMyInfoCollectionViewCellDelegate() = default;
    virtual void showUserIcon(const std::string& iconUrl) { (void)iconUrl; }
    virtual void enterSingleChat(const ATUsersModel& member) { (void)member; }
};

// The member page's first cell: avatar, badge, name, sex, likes received and bio; for another
// member the follow button and "私信" (a chat only with a followed member: otherwise an alert offers
// to follow first), and for an administrator the ban button.
class XQMyInfoCollectionViewCell final : public kit::CollectionViewCell,
                                         public XQFollowButtonControllerDelgate,
                                         public kit::AlertViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "XQMyInfoCollectionViewCell";
    static constexpr double kHeight = 108;
    static constexpr double kTallHeight = 128;
    static std::shared_ptr<XQMyInfoCollectionViewCell> create(const std::string& reuseIdentifier);

    // The cell's height for a member's bio: 128 when it takes more than one line at the screen's width.
    static double heightForIdiograph(const std::string& idiograph);

    // The page record is held weakly (the page owns it); the follow state is written back into it.
    void fillModel(const std::shared_ptr<ATPageModel>& pageModel);
    void changeFollowValue(int32_t isFollow) override;
    void messageButtonTaped();
    void headerImageViewTaped();
    void bannedButtonTaped();
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;

    std::weak_ptr<XQMyInfoCollectionViewCellDelegate> delegate;
    // The page's view, where the follow button shows its toasts.
    std::weak_ptr<kit::View> containerView;

    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::ImageView>& vipImageView() const { return vipImageView_; }
    const std::shared_ptr<kit::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<kit::ImageView>& sexView() const { return sexView_; }
    const std::shared_ptr<kit::Label>& favedNumLabel() const { return favedNumLabel_; }
    const std::shared_ptr<kit::Label>& idiographLabel() const { return idiographLabel_; }
    const std::shared_ptr<kit::Button>& messageButton() const { return messageButton_; }
    const std::shared_ptr<kit::Button>& bannedButton() const { return bannedButton_; }
    const std::shared_ptr<XQFollowButtonController>& followButtonController() const { return followButtonController_; }
    const std::shared_ptr<XQActionSheetView>& actionSheetView() const { return actionSheetView_; }

protected:
    friend class kit::Creation;
    explicit XQMyInfoCollectionViewCell(const std::string& reuseIdentifier);
    void setup() override;

private:
    void setupViews();
    void layoutNameRow();

    std::weak_ptr<ATPageModel> pageModel_;
    std::shared_ptr<kit::ImageView> headerImageView_, vipImageView_, sexView_;
    std::shared_ptr<kit::Label> userNameLabel_, favedNumLabel_, idiographLabel_;
    std::shared_ptr<kit::Button> messageButton_, bannedButton_;
    std::shared_ptr<XQFollowButtonController> followButtonController_;
    std::shared_ptr<XQActionSheetView> actionSheetView_;
    double nameWidth_ = 0;
};
