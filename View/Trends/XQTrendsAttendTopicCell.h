#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "View/Base/XQUserAvatorView.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "View/Base/XQFavAndShareContainerView.h"
#include "View/Base/XQMentionText.h"
#include "api/trend/ATTrendCoterieModel.h"
#include "kit/ui/AttributedLabel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class BuiltConstraint;
class Button;
class Image;
class ImageView;
class Label;
class TextField;
} // namespace kit

// What the followed-topic row asks of its host; every operation is optional.
class XQTrendsAttendTopicCellDelegate {
public:
    virtual ~XQTrendsAttendTopicCellDelegate() = default;
    // The row has already switched the post's like state and count.
    virtual void favPosts(const std::shared_ptr<ATPostsModel>& post) { (void)post; }
    virtual void enterMyPage(const ATUsersModel& user) { (void)user; }
    virtual void enterForum(const ATForumModel& forum) { (void)forum; }
    virtual void enterGoodsDetail(const ATGoodsModel& goods) { (void)goods; }
    virtual void enterPostsDetailShowKeyboard(const std::shared_ptr<ATPostsModel>& post) { (void)post; }
    // Part of the protocol; this row never sends it.
    virtual void showKeyboard() {}
};

// The follow-feed row of a post in a followed topic, top to bottom: the author's avatar, name and
// time with "参与了话题" and 「topic」; up to three square thumbnails (the third marked "+N" from four
// pictures on); the mentions and text (five lines); the like / comment / share bar; the linked goods;
// up to three latest replies under a divider; the grey "我来说两句" box; a closing hairline. Parts
// with nothing to show collapse and the rest move up. Laid out by constraints: the height is the
// content view's compressed fitting size at the screen width (cellHeight after a fill). Main thread.
class XQTrendsAttendTopicCell final : public XQTableViewCell,
                                      public XQUserAvatorViewDelegate,
                                      public XQFavAndShareContainerViewDelegate,
                                      public XQGoodsButtonGroupViewDelegate,
                                      public kit::AttributedLabelDelegate {
public:
    static constexpr const char* kReuseIdentifier = "XQAttendTopicCell";

    static std::shared_ptr<XQTrendsAttendTopicCell> initWithStyle(kit::TableViewCellStyle style,
                                                                  std::string reuseIdentifier);

    std::weak_ptr<XQTrendsAttendTopicCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsAttendTopicCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ATTrendCoterieModel>& cateModel() const { return cateModel_; }
    std::shared_ptr<ATPostsModel> post() const;

    // The side of a thumbnail: (screen width - 2 x 2 - 2 x 10) / 3.
    double imgViewHeight() const { return imgViewHeight_; }
    size_t goodsNum() const { return goodsNum_; }
    size_t imageNum() const { return imageNum_; }
    size_t replyNum() const { return replyNum_; }
    // "icon_sharelogo", the cover of every share of the post.
    const std::shared_ptr<kit::Image>& coverImage() const { return coverImage_; }

    const std::shared_ptr<XQUserAvatorView>& headerView() const { return headerView_; }
    const std::shared_ptr<kit::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<kit::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<kit::Label>& attendLabel() const { return attendLabel_; }
    const std::shared_ptr<kit::TextField>& topicLabel() const { return topicLabel_; }
    const std::shared_ptr<kit::View>& topicTapView() const { return topicTapView_; }
    const std::shared_ptr<kit::AttributedLabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<kit::View>& imageGroupView() const { return imageGroupView_; }
    const std::array<std::shared_ptr<kit::ImageView>, 3>& imageViewArray() const { return imageViewArray_; }
    const std::shared_ptr<kit::Label>& imageCountLabel() const { return imageCountLabel_; }
    const std::shared_ptr<XQGoodsButtonGroupView>& goodsGroupView() const { return goodsGroupView_; }
    const std::shared_ptr<XQFavAndShareContainerView>& favAndShareContainerView() const { return favBar_; }
    const std::shared_ptr<kit::View>& replyGroupView() const { return replyGroupView_; }
    const std::array<std::shared_ptr<kit::Label>, 3>& commentLabelArray() const { return commentLabelArray_; }
    const std::shared_ptr<kit::View>& midLine() const { return midLine_; }
    const std::shared_ptr<kit::Button>& replyBoxButton() const { return replyBoxButton_; }
    const std::shared_ptr<kit::View>& lineView() const { return lineView_; }

    // The five constraints each fill installs anew: the text's top, the bar's top, the reply group's
    // top, the box's top and the reply group's height.
    const std::shared_ptr<kit::BuiltConstraint>& contentConstrain() const { return contentConstrain_; }
    const std::shared_ptr<kit::BuiltConstraint>& favTopConstrain() const { return favTopConstrain_; }
    const std::shared_ptr<kit::BuiltConstraint>& replyContainerConstrain() const { return replyContainerConstrain_; }
    const std::shared_ptr<kit::BuiltConstraint>& replyBoxTopConstrain() const { return replyBoxTopConstrain_; }
    const std::shared_ptr<kit::BuiltConstraint>& replyHeightConstrain() const { return replyHeightConstrain_; }

    // Shows a row (stored as cateModel); ends with fillModelForHeight.
    void fillModel(const std::shared_ptr<ATTrendCoterieModel>& row);
    // What decides the height: counts, texts, visibility and the five constraints; loads no picture
    // and keeps cateModel. Then measures cellHeight.
    void fillModelForHeight(const std::shared_ptr<ATTrendCoterieModel>& row);
    double cellHeight() const { return height_; }

    // The text of a post: "@name " per mentioned member in the link colour, then the post's text.
    static XQMentionText composeContent(const ATPostsModel& post);
    // A reply line: the replier's name and "：", then the mentions and text, or "[图]".
    static kit::AttributedString replyLine(const ATPostsReplyModel& reply);

    // --- Touches ----------------------------------------------------------------------------------
    void enterMyPage(const ATUsersModel& userInfo) override;
    void headerImageTaped();
    void topicTaped();
    void replyTaped();
    void trendsImageTaped(size_t index);
    void favAndShareContainerViewTapedFav(kit::Button& favButton) override;
    void favAndShareContainerViewTapedComment() override;
    void favAndShareContainerViewTapedWechatMoment() override;
    void favAndShareContainerViewTapedWeibo() override;
    void favAndShareContainerViewTapedMore() override;
    void goodsButtonGroupViewEnterGoodsDetail(const ATGoodsModel& goods) override;
    void didSelectLinkWithPhoneNumber(kit::AttributedLabel& label, const std::string& phoneNumber) override;
    void reportUp();
    // Shows the post's like count and state again (after a refused like was put back).
    void showFavState();

protected:
    friend class kit::Creation;
    XQTrendsAttendTopicCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    void buildViews();
    void buildConstraints();
    void fillForHeight(const ATTrendCoterieModel& row);
    void sharePost(int64_t target);
    void showTopic(const std::string& title);
    // Installs choice `index` of a group of alternative constraints, uninstalls the rest and keeps
    // the chosen one in `stored`.
    static void choose(const std::vector<std::shared_ptr<kit::BuiltConstraint>>& choices, size_t index,
                       std::shared_ptr<kit::BuiltConstraint>& stored);

    std::weak_ptr<XQTrendsAttendTopicCellDelegate> delegate_;
    std::shared_ptr<ATTrendCoterieModel> cateModel_;
    double imgViewHeight_ = 0;
    std::shared_ptr<kit::Image> coverImage_;
    size_t goodsNum_ = 0;
    size_t imageNum_ = 0;
    size_t replyNum_ = 0;
    bool hasText_ = false;
    double height_ = 0;

    std::shared_ptr<XQUserAvatorView> headerView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::Label> attendLabel_;
    std::shared_ptr<kit::TextField> topicLabel_;
    std::shared_ptr<kit::View> topicTapView_;
    std::shared_ptr<kit::AttributedLabel> contentLabel_;
    std::shared_ptr<kit::View> imageGroupView_;
    std::array<std::shared_ptr<kit::ImageView>, 3> imageViewArray_;
    std::shared_ptr<kit::Label> imageCountLabel_;
    std::shared_ptr<XQGoodsButtonGroupView> goodsGroupView_;
    std::shared_ptr<XQFavAndShareContainerView> favBar_;
    std::shared_ptr<kit::View> midLine_;
    std::shared_ptr<kit::View> replyGroupView_;
    std::array<std::shared_ptr<kit::Label>, 3> commentLabelArray_;
    std::shared_ptr<kit::Button> replyBoxButton_;
    std::shared_ptr<kit::View> lineView_;

    std::shared_ptr<kit::BuiltConstraint> goodsTopConstrain_;
    std::shared_ptr<kit::BuiltConstraint> favTopConstrain_;
    std::shared_ptr<kit::BuiltConstraint> contentConstrain_;
    std::shared_ptr<kit::BuiltConstraint> replyContainerConstrain_;
    std::shared_ptr<kit::BuiltConstraint> replyBoxTopConstrain_;
    std::shared_ptr<kit::BuiltConstraint> replyHeightConstrain_;
    std::shared_ptr<kit::BuiltConstraint> topicWidth_;
    std::vector<std::shared_ptr<kit::BuiltConstraint>> contentTops_;
    std::vector<std::shared_ptr<kit::BuiltConstraint>> favTops_;
    std::vector<std::shared_ptr<kit::BuiltConstraint>> replyTops_;
    std::vector<std::shared_ptr<kit::BuiltConstraint>> boxTops_;
};
