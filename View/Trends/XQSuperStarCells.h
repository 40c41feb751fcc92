#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/users/ATRecommendUserModel.h"
#include "ui/XQFollowButtonController.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class BuiltConstraint;
class Button;
class ImageView;
class Label;
} // namespace kit

// What the super-star row and the recommended-member row share: the avatar with its group mark,
// the name, the server's mark and the signature beside it, up to four of the member's pictures
// under it and the separator. The two rows differ in the control at the right (a follow button or
// a check box), in when the pictures show and in where the separator and the signature sit.
class XQMemberPicturesCell : public XQTableViewCell {
public:
    static constexpr size_t kPictures = 4;
    static constexpr double kAvatarSide = 45;

    // floor((screen width - 45) / 4): four pictures between the 15-point margins, 5 apart.
    static double pictureSide();

    std::shared_ptr<ATRecommendUserModel> model() const { return model_.lock(); }
    double width() const { return width_; }
    double height() const { return height_; }
    const std::shared_ptr<kit::ImageView>& userIconView() const { return userIconView_; }
    const std::shared_ptr<kit::ImageView>& vipImageView() const { return vipImageView_; }
    const std::shared_ptr<kit::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<kit::Label>& userMarkLabel() const { return userMarkLabel_; }
    const std::shared_ptr<kit::Label>& userIdiographLabel() const { return userIdiographLabel_; }
    const std::shared_ptr<kit::ImageView>& imageView(size_t i) const { return imageViews_.at(i); }
    const std::shared_ptr<kit::View>& bottomLine() const { return bottomLine_; }
    // True while the name is centred on the avatar (no mark and no signature).
    bool nameCentred() const { return nameCentred_; }

    void fillModel(const kit::Object& model) override;
    // Fills every element again, so a reused row shows only this member.
    virtual void fillModel(const std::shared_ptr<ATRecommendUserModel>& model);
    // The picture's address sized for the picture side, or none outside the list.
    std::optional<std::string> getImages(const std::vector<ATImageModel>& images, size_t index) const;

protected:
    friend class kit::Creation;
    XQMemberPicturesCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

    // The control at the right, added between the signature and the pictures.
    virtual std::shared_ptr<kit::View> rightControl() = 0;
    virtual void placeRightControl(const std::shared_ptr<kit::View>& control) = 0;
    // Where the signature's right side goes; the super-star row ties it to the content's right.
    virtual void placeSignatureWidth() = 0;
    // Whether the member's pictures show, and the gap between the avatar and the separator when
    // they do not.
    virtual bool showsPictures(const ATRecommendUserModel& model) const = 0;
    virtual double separatorGapBelowAvatar() const = 0;
    virtual bool hidesEmptyMark() const = 0;
    // After the texts and pictures: the control's state.
    virtual void fillRightControl(const ATRecommendUserModel& model) = 0;

    std::weak_ptr<ATRecommendUserModel> model_;

private:
    double width_ = 0;
    double height_ = 0;
    bool nameCentred_ = false;
    std::shared_ptr<kit::ImageView> userIconView_;
    std::shared_ptr<kit::ImageView> vipImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> userMarkLabel_;
    std::shared_ptr<kit::Label> userIdiographLabel_;
    std::vector<std::shared_ptr<kit::ImageView>> imageViews_;
    std::shared_ptr<kit::View> bottomLine_;
    std::shared_ptr<kit::BuiltConstraint> separatorBelowPictures_;
    std::shared_ptr<kit::BuiltConstraint> separatorBelowAvatar_;
    std::shared_ptr<kit::BuiltConstraint> nameTop_;
    std::shared_ptr<kit::BuiltConstraint> constraintUserNameLabelCenterY_;
    std::shared_ptr<kit::BuiltConstraint> signatureAfterMark_;
    std::shared_ptr<kit::BuiltConstraint> signatureAfterAvatar_;
};

// A row of the super-star list: the member with a follow button (type 4) at the right. The row is
// pictureSide() + 75 high with pictures and 65 without.
class XQTrendsHotSuperStarCell final : public XQMemberPicturesCell, public XQFollowButtonControllerDelgate {
public:
    static constexpr const char* kReuseIdentifier = "XQTrendsHotSuperStarCell";

    static std::shared_ptr<XQTrendsHotSuperStarCell> initWithStyle(kit::TableViewCellStyle style,
                                                                   std::string reuseIdentifier);
    // The row height of a member, from the screen width alone.
    static double rowHeight(const ATRecommendUserModel& model);

    const std::shared_ptr<XQFollowButtonController>& followButtonController() const { return followButtonController_; }
    std::shared_ptr<kit::View> containerView() const { return containerView_.lock(); }
    void setContainerView(const std::shared_ptr<kit::View>& view) { containerView_ = view; }
    // An accepted follow or unfollow is kept in the row's model, so the row shows it again when it
    // is filled anew.
    void changeFollowValue(int32_t isFollow) override;

protected:
    friend class kit::Creation;
    XQTrendsHotSuperStarCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

    std::shared_ptr<kit::View> rightControl() override;
    void placeRightControl(const std::shared_ptr<kit::View>& control) override;
    void placeSignatureWidth() override;
    bool showsPictures(const ATRecommendUserModel& model) const override { return !model.images.empty(); }
    double separatorGapBelowAvatar() const override { return 10; }
    bool hidesEmptyMark() const override { return false; }
    void fillRightControl(const ATRecommendUserModel& model) override;

private:
    std::shared_ptr<XQFollowButtonController> followButtonController_;
    std::weak_ptr<kit::View> containerView_;
};

// Told of the recommended-member row's ticks and picture taps.
class XQRecommendCellDelegate {
public:
    virtual ~XQRecommendCellDelegate() = default;
    virtual void addUserId(int32_t userId) = 0;
    virtual void delUserId(int32_t userId) = 0;
    virtual void showUserIcon(const std::string& url) = 0;
    virtual void showImages(const std::vector<std::string>& urls, int32_t index) = 0;
};

// A row of the recommended-members screen: the member with a check box at the right; the avatar
// and the pictures open full screen. Pictures show only for a member with two or more.
class XQRecommendCell final : public XQMemberPicturesCell {
public:
    static constexpr const char* kReuseIdentifier = "XQRecommendCell";

    static std::shared_ptr<XQRecommendCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    std::weak_ptr<XQRecommendCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQRecommendCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<kit::Button>& checkbox() const { return checkbox_; }

    // Flips the tick of an unlocked row and tells the delegate.
    void checkboxTaped();
    void userIconTaped();
    void pictureTaped(size_t index);

protected:
    friend class kit::Creation;
    XQRecommendCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

    std::shared_ptr<kit::View> rightControl() override;
    void placeRightControl(const std::shared_ptr<kit::View>& control) override;
    void placeSignatureWidth() override;
    bool showsPictures(const ATRecommendUserModel& model) const override { return model.images.size() >= 2; }
    double separatorGapBelowAvatar() const override { return 15; }
    bool hidesEmptyMark() const override { return true; }
    void fillRightControl(const ATRecommendUserModel& model) override;

private:
    std::weak_ptr<XQRecommendCellDelegate> delegate_;
    std::shared_ptr<kit::Button> checkbox_;
};
