#pragma once

#include <cstdint>
#include <memory>

#include "api/trend/ATTrendModel.h"
#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit
class XQEnlargeEdgeButton;
class XQFollowButtonController;

// A trend in half the screen's width: the author's avatar with a member-group badge, the name, one
// square picture (or a short video's cover frame), a like button with the count and a small follow
// button. A type-0 card (left) shows its right separator, a type-1 card (right) hides it. The card
// holds its trend weakly; a like is written into the shared model at once and then sent.
class XQTrendsSingleView final : public kit::View {
public:
    static constexpr double kAvatarSide = 38;
    // Above the picture: 10 + avatar + 10; below it: the like row.
    static constexpr double kAbovePicture = 58;
    static constexpr double kBelowPicture = 44;

    static std::shared_ptr<XQTrendsSingleView> initWithType(int64_t type);

    // floor(screenWidth / 2 - 20): the picture's side on a screen that wide.
    static double imageWidthForScreenWidth(double screenWidth);

    int64_t type() const { return type_; }
    double imageWidth() const { return imageWidth_; }
    std::shared_ptr<ATTrendModel> trendModel() const { return trendModel_.lock(); }

    std::shared_ptr<kit::ImageView> userIconImageView();
    std::shared_ptr<kit::ImageView> vipImageView();
    std::shared_ptr<kit::Label> userNameLabel();
    std::shared_ptr<kit::ImageView> trendsImageView();
    std::shared_ptr<XQEnlargeEdgeButton> favButton();
    std::shared_ptr<kit::Label> favNumLabel();
    std::shared_ptr<XQFollowButtonController> followButtonController();
    std::shared_ptr<kit::View> rightLine();
    std::shared_ptr<kit::View> bottomLine();

    void fillModel(const std::shared_ptr<ATTrendModel>& model);
    void favTaped();

protected:
    friend class kit::Creation;
    explicit XQTrendsSingleView(int64_t type);
    void setup() override;
    void layoutSubviews() override;

private:
    void installLayout();

    int64_t type_ = 0;
    double imageWidth_ = 0;
    bool laidOut_ = false;
    std::weak_ptr<ATTrendModel> trendModel_;
    std::shared_ptr<kit::ImageView> userIconImageView_;
    std::shared_ptr<kit::ImageView> vipImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::ImageView> trendsImageView_;
    std::shared_ptr<XQEnlargeEdgeButton> favButton_;
    std::shared_ptr<kit::Label> favNumLabel_;
    std::shared_ptr<XQFollowButtonController> followButtonController_;
    std::shared_ptr<kit::View> rightLine_;
    std::shared_ptr<kit::View> bottomLine_;
};
