#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/trend/ATTrendDetailReplyModel.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/AttributedLabel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class BuiltConstraint;
class Button;
class ImageView;
class Label;
} // namespace kit

// What the topic page answers for its rows.
class XQTrendsTopicDetailCellDelegate {
public:
    virtual ~XQTrendsTopicDetailCellDelegate() = default;
    // The like button was toggled by a logged-in member; the trend's `isFav` and `fav` already
    // show the new state.
    virtual void fav(ATTrendModel& trend) = 0;
    // The avatar or a mention was tapped.
    virtual void enterMyPage(const ATUsersModel& user) = 0;
    // The cell is about to present the photo browser.
    virtual void trendsTopicDetailCellShowPhotoBrowser() = 0;
};

// The row of one trend on the topic page: avatar and name, the text with its mentions (at most three
// lines), a row of up to three square pictures with a count badge from four pictures on, the time
// with the like and reply counts, up to three lines of the first replies and a hair line. Its
// height follows from the layout:
//   32 + text + 7 + side + 15 + 25 + (replies ? 10 + 20 * min(replies, 3) : 0) + 15 + 0.5,
// where side = (screen width - 70 - 10) / 3; the picture row keeps its height without pictures.
class XQTrendsTopicDetailCell final : public XQTableViewCell, public kit::AttributedLabelDelegate {
public:
    static constexpr const char* kReuseIdentifier = "XQTrendsTopicDetailCell";
    static constexpr const char* kHeightReuseIdentifier = "XQTrendsTopicDetailCellForHeight";
    static constexpr double kImageMargin = 5;

    static std::shared_ptr<XQTrendsTopicDetailCell> initWithStyle(kit::TableViewCellStyle style,
                                                                  std::string reuseIdentifier);

    // The text and picture column's width, and a picture's side, on a screen that wide.
    static double imageGroupWidthForScreenWidth(double screenWidth) { return screenWidth - 50 - 20; }
    static double imageSideForScreenWidth(double screenWidth)
    {
        return (imageGroupWidthForScreenWidth(screenWidth) - 2 * kImageMargin) / 3;
    }

    std::weak_ptr<XQTrendsTopicDetailCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsTopicDetailCellDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<kit::ImageView> headerImageView() const { return headerImageView_; }
    std::shared_ptr<kit::Label> userNameLabel() const { return userNameLabel_; }
    std::shared_ptr<kit::AttributedLabel> contentLabel() const { return contentLabel_; }
    // imageView(0) ... imageView(2), left to right.
    std::shared_ptr<kit::ImageView> imageViewAt(size_t index) const { return imageViews_.at(index); }
    std::shared_ptr<kit::Label> imageCountLabel() const { return imageCountLabel_; }
    std::shared_ptr<kit::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<kit::Button> favButton() const { return favButton_; }
    std::shared_ptr<kit::Label> favNumLabel() const { return favNumLabel_; }
    std::shared_ptr<kit::Label> replyNumLabel() const { return replyNumLabel_; }
    std::shared_ptr<kit::View> replyGroupView() const { return replyGroupView_; }
    // The reply lines shown now (in the reply group).
    std::vector<std::shared_ptr<kit::Label>> shownReplyLines() const;
    double trendsImageGroupH() const { return trendsImageGroupH_; }

    // Fills everything from the item (nothing when it is null), ending with fillModelForHeight.
    void fillModel(const std::shared_ptr<ATTrendDetailReplyModel>& item);
    void fillModel(const kit::Object& model) override;
    // Fills only what the height depends on: the text and the reply lines.
    void fillModelForHeight(const std::shared_ptr<ATTrendDetailReplyModel>& item);
    void fillModelForHeight(const kit::Object& model) override;

    // The text of one reply line: "name: " then "[图]" for a picture-only reply, else the mentions
    // and the text.
    static kit::AttributedString genReplyContentWithReplyModel(const ATTrendReplyModel& reply);
    // The picture at `index` sized for the square, or empty when the trend has none there.
    std::string getImageUrlWithIndex(size_t index) const;

    // --- Actions ----------------------------------------------------------------------------------
    void favTaped();
    void headerImageViewTaped();
    void trendImageViewTaped(int64_t index);
    void didSelectLinkWithPhoneNumber(kit::AttributedLabel& label, const std::string& phoneNumber) override;

protected:
    friend class kit::Creation;
    XQTrendsTopicDetailCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    void makeViews();
    void layoutReplyLines(size_t replies);

    double trendsImageGroupW_ = 0;
    double trendsImageGroupH_ = 0;
    std::weak_ptr<ATTrendDetailReplyModel> model_;
    std::weak_ptr<XQTrendsTopicDetailCellDelegate> delegate_;
    kit::ParagraphStyle paragraphStyle_;

    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::AttributedLabel> contentLabel_;
    std::shared_ptr<kit::View> imageGroupView_;
    std::array<std::shared_ptr<kit::ImageView>, 3> imageViews_;
    std::shared_ptr<kit::Label> imageCountLabel_;
    std::shared_ptr<kit::View> favReplyGroupView_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::Button> favButton_;
    std::shared_ptr<kit::Label> favNumLabel_;
    std::shared_ptr<kit::Button> replyButton_;
    std::shared_ptr<kit::Label> replyNumLabel_;
    std::shared_ptr<kit::View> replyGroupView_;
    std::array<std::shared_ptr<kit::Label>, 3> replyViewArray_;
    std::shared_ptr<kit::View> separatorLine_;
    std::shared_ptr<kit::BuiltConstraint> replyGroupTopConstraint_;
    std::shared_ptr<kit::BuiltConstraint> replyGroupHeightConstraint_;
};
