#pragma once

#include <memory>
#include <string>

#include "api/room/ATRoomModel.h"
#include "kit/ui/View.h"

namespace kit {
class BlurView;
class Button;
class ImageView;
class Label;
class LayoutConstraint;
} // namespace kit
class XQIconLabel;
class XQRingImageView;

class XQLiveHeaderInfoViewDelegate {
public:
    virtual ~XQLiveHeaderInfoViewDelegate() = default;
    // The host's or the asker's avatar was tapped.
    virtual void headerTaped(const ATUsersModel& user) = 0;
    // The share button: the owner hands the room's share (title and content built here) to the
    // share service.
    virtual void liveHeaderInfoViewShare(int64_t roomId, const std::string& title, const std::string& content)
    {
        (void)roomId;
        (void)title;
        (void)content;
    }
};

// The panel over the top of the live video: the host's avatar in a white ring, name and solved
// count, the asker beside the host while one consults, the room's description between two rules,
// the watcher count, the go-live reminder switch and the share button. It never loads the room:
// its owner hands it the record (fillModel on opening, updateHeaderInfo on each refresh) and holds
// it; the panel keeps a weak hold and does nothing once the owner dropped it.
class XQLiveHeaderInfoView final : public kit::View {
public:
    static std::shared_ptr<XQLiveHeaderInfoView> create();

    std::weak_ptr<XQLiveHeaderInfoViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQLiveHeaderInfoViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ATRoomModel> roomModel() const { return roomModel_.lock(); }

    // First fill: the record, then the reminder switch from its isAttention.
    void fillModel(const std::shared_ptr<ATRoomModel>& room);
    // Everything but the reminder switch, from the record.
    void updateHeaderInfo(const std::shared_ptr<ATRoomModel>& room);
    void updateConsulterInfo(const std::string& icon, const std::string& userName, const std::string& question);
    void updateOnline(int64_t online);
    void changeBuyerMode(bool buyer);
    void setCornerRadius(double radius);

    void shareTaped();
    void kolHeaderTaped();
    void questionHeaderTaped();
    void remindTaped();

    // The views, for the header and tests.
    const std::shared_ptr<kit::Label>& seeLabel() const { return seeLabel_; }
    const std::shared_ptr<kit::Label>& kolLabel() const { return kolLabel_; }
    const std::shared_ptr<kit::Label>& userLabel() const { return userLabel_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<XQIconLabel>& resolveLabel() const { return resolveLabel_; }
    const std::shared_ptr<kit::Button>& shareButton() const { return shareButton_; }
    std::shared_ptr<kit::Button> reminderButton();
    const std::shared_ptr<XQRingImageView>& kolHeaderImageView() const { return kolHeaderImageView_; }
    const std::shared_ptr<XQRingImageView>& userHeaderImageview() const { return userHeaderImageview_; }
    const std::shared_ptr<kit::ImageView>& arrowImageView() const { return arrowImageView_; }
    const std::shared_ptr<kit::BlurView>& containerView() const { return containerView_; }
    const std::shared_ptr<kit::ImageView>& kolRingImageView() const { return kolRingImageView_; }
    bool isBuyerMode() const { return buyerMode_; }

protected:
    friend class kit::Creation;
    XQLiveHeaderInfoView() = default;
    void setup() override;

private:
    void setupSubviews();
    std::shared_ptr<kit::ImageView> genRingImageView(double diameter);
    void setReminderOn(bool on);

    std::weak_ptr<XQLiveHeaderInfoViewDelegate> delegate_;
    std::weak_ptr<ATRoomModel> roomModel_;
    std::shared_ptr<kit::BlurView> bgView_;
    std::shared_ptr<kit::ImageView> seeImageView_;
    std::shared_ptr<kit::Label> seeLabel_;
    std::shared_ptr<kit::Button> shareButton_;
    std::shared_ptr<kit::BlurView> containerView_;
    std::shared_ptr<kit::ImageView> arrowImageView_;
    std::shared_ptr<XQRingImageView> kolHeaderImageView_;
    std::shared_ptr<XQRingImageView> userHeaderImageview_;
    std::shared_ptr<kit::ImageView> kolRingImageView_;
    std::shared_ptr<kit::ImageView> userRingImageview_;
    std::shared_ptr<kit::Label> kolLabel_;
    std::shared_ptr<kit::Label> userLabel_;
    std::shared_ptr<XQIconLabel> resolveLabel_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Button> reminderButton_;
    std::shared_ptr<kit::LayoutConstraint> userImageViewCons_;
    std::shared_ptr<kit::LayoutConstraint> kolImageViewCons_;
    std::shared_ptr<kit::LayoutConstraint> kolWidthCons_;
    std::shared_ptr<kit::LayoutConstraint> kolHeightCons_;
    std::shared_ptr<kit::View> leftLine_;
    std::shared_ptr<kit::View> rightLine_;
    bool buyerMode_ = false;
};
