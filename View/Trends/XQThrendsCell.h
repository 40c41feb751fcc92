#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/trend/ATTrendCoterieModel.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "View/Base/XQFavAndShareContainerView.h"
#include "View/Trends/XQTrendsCellMidView.h"
#include "View/Trends/XQVoteView.h"
#include "View/Trends/XQTrendsImageView.h"
#include "kit/ui/AttributedLabel.h"
#include "ui/XQFollowButtonController.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class Image;
class ImageView;
class Label;
} // namespace kit
class XQThrendsCell;
class XQTrendsImageView;

// What a trend cell asks of its host; every operation is optional. The cell sends no request but
// the report: likes, pages, deletions and composing are the host's.
class XQThrendsCellDelegate {
public:
    virtual ~XQThrendsCellDelegate() = default;
    // The cell has already switched the trend's like state and count.
    virtual void fav(const std::shared_ptr<ATTrendModel>& trend) { (void)trend; }
    virtual void enterMyPage(const ATUsersModel& user) { (void)user; }
    virtual void enterTagsPage(const ATTagModel& tag) { (void)tag; }
    // The comment control of a list row.
    virtual void showKeyboard(const std::shared_ptr<ATTrendModel>& trend) { (void)trend; }
    virtual void enterGoodsDetail(const ATGoodsModel& goods) { (void)goods; }
    virtual void enterClockInMainPage(const ATClockInModel& clockIn) { (void)clockIn; }
    virtual void deleteTrends(const std::shared_ptr<ATTrendModel>& trend) { (void)trend; }
    // A list row's media area was tapped.
    virtual void enterDetail(XQThrendsCell& cell) { (void)cell; }
};

// The large row of one trend, in four variants fixed at creation (`type`):
//   0 picture trend in a list ("XQTrendsImageListCell"), 1 picture trend heading its detail page
//   ("XQThrendsImageDetailCell"), 2 video trend in a list ("XQTrendsVideoListCell"), 3 video trend
//   heading its detail page ("XQThrendsVideoDetailCell").
// From top to bottom: the author's avatar, name and time (lists only), the clock-in line, the media
// area, the mentions and text, the like / comment / share bar, the linked goods, the vote and, in
// lists, up to three reply lines. Rows are laid out by frames; the height of the last fill is
// cellHeight().
//
// The media area (XQTrendsCellMidView, made with the cell's type as its style) shows the picture
// grid, the detail pager with tags or the short-video player; the rows take its height.
//
// The cell holds its trend weakly; the host's list owns it.
class XQThrendsCell final : public XQTableViewCell,
                            public kit::AttributedLabelDelegate,
                            public XQTrendsCellMidViewDelegate,
                            public XQGoodsButtonGroupViewDelegate,
                            public XQFavAndShareContainerViewDelegate,
                            public XQVoteViewDelegate {
public:
    static std::shared_ptr<XQThrendsCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier,
                                                        uint64_t type);

    // The list grid's height for `count` pictures whose first is `firstWidth` x `firstHeight`
    // (only the ratio matters) on a grid `width` wide; rounded up to a whole point, 0 for none or
    // more than 6.
    static double gridHeight(size_t count, double firstWidth, double firstHeight, double width);
    // The media area's height of a trend in the variant `type` on a screen `width` wide.
    static double mediaHeight(const ATTrendModel& trend, uint64_t type, double width);
    // The list clock-in line and the detail one (its text, without styles).
    static std::string clockInExternalText(const ATClockInModel& clockIn);
    static std::string clockInInternalText(const ATClockInModel& clockIn);
    // A reply preview line: "name: " then the mentions and text, or "[图]" for a picture reply.
    static kit::AttributedString getReplyContent(const ATTrendReplyModel& reply);

    uint64_t type() const { return type_; }
    bool isDetail() const { return type_ == 1 || type_ == 3; }
    std::shared_ptr<ATTrendModel> model() const { return model_.lock(); }
    std::weak_ptr<XQThrendsCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQThrendsCellDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isTrendDetail() const { return isTrendDetail_; }
    void setIsTrendDetail(bool value) { isTrendDetail_ = value; }

    std::shared_ptr<kit::ImageView> headerImageView() const { return headerImageView_; }
    std::shared_ptr<kit::ImageView> vipImageView() const { return vipImageView_; }
    std::shared_ptr<kit::Label> userNameLabel() const { return userNameLabel_; }
    std::shared_ptr<kit::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<kit::Label> clockInExternalLabel() const { return clockInExternalLabel_; }
    std::shared_ptr<kit::Label> clockInInternalLabel() const { return clockInInternalLabel_; }
    std::shared_ptr<kit::Button> deleteButton() const { return deleteButton_; }
    // The follow control for the trend's author; its view is hidden until updateFollowStatus shows it.
    std::shared_ptr<XQFollowButtonController> followButtonController() const { return followButtonController_; }
    std::shared_ptr<XQTrendsCellMidView> midView() const { return midView_; }
    // The detail picture variant's pager (the media area's content), else null.
    std::shared_ptr<XQTrendsImageView> pagerView() const;
    std::shared_ptr<kit::AttributedLabel> contentLabel() const { return contentLabel_; }
    // The like / comment / share bar; its second like control (favOutsideView) lies over the media.
    std::shared_ptr<XQFavAndShareContainerView> favAndShareContainerView() const { return favAndShareContainerView_; }
    std::shared_ptr<kit::Button> favButton() const { return favAndShareContainerView_->favButton(); }
    std::shared_ptr<kit::Button> favOutsideView() const { return favAndShareContainerView_->favOutsideView(); }
    std::shared_ptr<kit::Button> commentButton() const { return favAndShareContainerView_->commentButton(); }
    std::shared_ptr<kit::Button> moreButton() const { return favAndShareContainerView_->moreButton(); }
    std::shared_ptr<XQGoodsButtonGroupView> goodsGroupView() const { return goodsGroupView_; }
    std::shared_ptr<XQVoteView> voteView() const { return voteView_; }
    std::shared_ptr<kit::View> replyContainerView() const { return replyContainerView_; }
    const std::array<std::shared_ptr<kit::Label>, 3>& replyArr() const { return replyArr_; }
    std::shared_ptr<kit::View> line() const { return line_; }

    // Unlimited text lines (the detail variants) or three.
    void contentMutilLine(bool value);
    // A list row (its trend and first replies); the ForHeight form loads no picture.
    void fillModelInList(const std::shared_ptr<ATTrendCoterieModel>& row);
    void fillModelForHeightInList(const std::shared_ptr<ATTrendCoterieModel>& row);
    // The detail variants; fillModelForHeight2 measures with unlimited lines and loads no picture.
    void fillModel(const std::shared_ptr<ATTrendModel>& trend);
    void fillModelForHeight2(const std::shared_ptr<ATTrendModel>& trend);
    void fillModelForHeight(const std::shared_ptr<ATTrendModel>& trend);
    // The height the last fill needs.
    double cellHeight() const { return height_; }
    // Returns the media area's video to its cover.
    void endDisplay();

    // The picture shown first (or the video's cover), once loaded; and the pictures for share images.
    std::shared_ptr<kit::Image> coverImage() const;
    std::vector<std::shared_ptr<kit::Image>> sharedImageArray() const;

    // --- Actions -----------------------------------------------------------------------------------
    void deleteButtonHidden(bool hidden);
    // Shows the follow control for the author when `isFollow` is 0 and hides it otherwise; does
    // nothing in the detail picture look, for a guest, or on the viewer's own trend.
    void updateFollowStatus(int64_t isFollow);
    void reportUp();
    void quickShareWithType(int64_t target);
    void headerImageViewTaped();
    void clockInTaped();
    void deleteButtonTaped();
    void tagTaped(const ATTagModel& tag);
    void goodsTaped(size_t index);
    void favTaped();
    void commentTaped();
    void wechatMomentTaped();
    void weiboTaped();
    void moreTaped();
    // Shows the trend's like state and count again (after a refused like was rolled back).
    void showFavState();

    // kit::AttributedLabelDelegate: a mention opens the member's page.
    void didSelectLinkWithPhoneNumber(kit::AttributedLabel& label, const std::string& phoneNumber) override;
    // A tag of the pager, through the media area.
    void tagsTaped(const ATTagModel& tag);
    void trendsCellMidViewTagsTaped(const ATTagModel& tag) override;
    // The goods group's tap and the vote widget's cast (or rolled back) vote.
    void goodsButtonGroupViewEnterGoodsDetail(const ATGoodsModel& goods) override;
    void voteSelected(const std::shared_ptr<ATVoteModel>& voteModel) override;
    // The bar's controls.
    void favAndShareContainerViewTapedFav(kit::Button& favButton) override;
    void favAndShareContainerViewTapedComment() override;
    void favAndShareContainerViewTapedWechatMoment() override;
    void favAndShareContainerViewTapedWeibo() override;
    void favAndShareContainerViewTapedMore() override;

protected:
    friend class kit::Creation;
    XQThrendsCell(kit::TableViewCellStyle style, std::string reuseIdentifier, uint64_t type);
    void setup() override;
    void layoutSubviews() override;

private:
    void fillList(const std::shared_ptr<ATTrendCoterieModel>& row, bool loadPictures);
    void commenFill(const std::shared_ptr<ATTrendModel>& trend);
    void loadPictures(const ATTrendModel& trend);
    void fillGoods(const ATTrendModel& trend);
    void fillVote(const ATTrendModel& trend);
    double layoutRows(bool apply);
    std::string eventName(bool detailAware) const;

    uint64_t type_ = 0;
    bool isTrendDetail_ = false;
    bool multiLine_ = false;
    std::weak_ptr<ATTrendModel> model_;
    std::weak_ptr<XQThrendsCellDelegate> delegate_;
    size_t replyCount_ = 0;
    size_t goodsCount_ = 0;
    size_t voteOptions_ = 0;
    bool hasText_ = false;
    bool hasMedia_ = false;
    bool favOutside_ = false;
    bool showExternalClockIn_ = false;
    bool showInternalClockIn_ = false;
    bool clockIn_ = false;
    int32_t trendReplyCount_ = 0;
    double mediaHeight_ = 0;
    double height_ = 0;
    std::vector<ATGoodsModel> goods_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::ImageView> vipImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::Button> deleteButton_;
    std::shared_ptr<XQFollowButtonController> followButtonController_;
    std::shared_ptr<kit::Label> clockInInternalLabel_;
    std::shared_ptr<kit::Label> clockInExternalLabel_;
    std::shared_ptr<XQTrendsCellMidView> midView_;
    std::shared_ptr<kit::AttributedLabel> contentLabel_;
    std::shared_ptr<XQFavAndShareContainerView> favAndShareContainerView_;
    std::shared_ptr<XQGoodsButtonGroupView> goodsGroupView_;
    std::shared_ptr<XQVoteView> voteView_;
    std::shared_ptr<kit::View> midLine_;
    std::shared_ptr<kit::View> replyContainerView_;
    std::array<std::shared_ptr<kit::Label>, 3> replyArr_;
    std::shared_ptr<kit::View> line_;
};
