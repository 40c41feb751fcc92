#pragma once

#include <array>
#include <memory>
#include <string>

#include "View/Base/XQGoodsButtonGroupView.h"
#include "View/Base/XQFavAndShareContainerView.h"
#include "api/posts/ATPostsModel.h"
#include "kit/ui/AttributedLabel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Image;
class ImageView;
class Label;
} // namespace kit
class XQSingleImageView;

// What the post's full row asks of its page; every operation has a body.
class XQPostsContentCellDelegate {
public:
    virtual ~XQPostsContentCellDelegate() = default;
    // The heart was tapped; the post already holds the new `fav` and `isFav`.
    virtual void favPosts(const std::shared_ptr<ATPostsModel>& post) { (void)post; }
    virtual void enterTopic(const ATForumModel& forum) { (void)forum; }
    virtual void enterGoodsDetail(const ATGoodsModel& goods) { (void)goods; }
    // A mentioned member; the model carries only `userId`.
    virtual void enterUserPage(const ATUsersModel& user) { (void)user; }
};

// One post in full at the top of its detail page: "来自话题 [title]", the text with the mentioned
// members in front (names styled as names, never read as markup; each link covers its own member's
// "@name"), up to six pictures at full width one below the other (with their tags), the linked
// goods, the like, comment and share bar (50 high) and a hairline. It sends no request: the heart
// writes the new like state into the post (the page's own object) and tells the delegate; the
// share controls go to the share service.
//
// Measuring: fillModelForHeight lays out only what decides the height (no topic line, no bar
// counts, the post is not kept) and cellHeight() answers the row's height.
class XQPostsContentCell final : public XQTableViewCell,
                                 public kit::AttributedLabelDelegate,
                                 public XQFavAndShareContainerViewDelegate,
                                 public XQGoodsButtonGroupViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "XQPostsContentCell";
    static constexpr const char* kHeightIdentifier = "XQPostsContentCellForHeight";
    static constexpr int kMaxPictures = 6;
    static constexpr double kBarHeight = XQFavAndShareContainerView::favAndShareBarHeight;

    static std::shared_ptr<XQPostsContentCell> initWithStyle(kit::TableViewCellStyle style,
                                                             std::string reuseIdentifier);

    // The share title of a post: "分享 「<topic title>」 下的帖子".
    static std::string shareTitle(const ATPostsModel& post);
    // The shown height of a picture at `width` points: width × height / width of the picture, or
    // square when the picture's width is unknown.
    static double pictureHeight(const ATImageModel& image, double width);

    const std::shared_ptr<ATPostsModel>& postsModel() const { return postsModel_; }
    std::weak_ptr<XQPostsContentCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQPostsContentCellDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<XQSingleImageView> lastOneImageView() const { return lastOneImageView_; }
    void setLastOneImageView(std::shared_ptr<XQSingleImageView> view) { lastOneImageView_ = std::move(view); }
    int64_t goodsNum() const { return goodsNum_; }
    int64_t imageNum() const { return imageNum_; }

    std::shared_ptr<kit::Label> topicLabel() const { return topicLabel_; }
    std::shared_ptr<kit::AttributedLabel> contentLabel() const { return contentLabel_; }
    const std::array<std::shared_ptr<XQSingleImageView>, kMaxPictures>& imageViewArray() const
    {
        return imageViewArray_;
    }
    std::shared_ptr<XQGoodsButtonGroupView> goodsGroupView() const { return goodsGroupView_; }
    std::shared_ptr<XQFavAndShareContainerView> favAndShareContainerView() const { return favAndShareContainerView_; }
    std::shared_ptr<kit::View> lineView() const { return lineView_; }

    // Shows a post; none keeps the previous content.
    void fillModel(const std::shared_ptr<ATPostsModel>& post);
    // Lays out what decides the height (the pictures are not loaded); none keeps the previous layout.
    void fillModelForHeight(const std::shared_ptr<ATPostsModel>& post);
    // The row's height after the last fill.
    double cellHeight() const { return height_; }

    void topicTaped();
    void imageViewTaped(int64_t index);

    // XQFavAndShareContainerViewDelegate
    void favAndShareContainerViewTapedFav(kit::Button& favButton) override;
    void favAndShareContainerViewTapedComment() override {}
    void favAndShareContainerViewTapedWechatMoment() override;
    void favAndShareContainerViewTapedWeibo() override;
    void favAndShareContainerViewTapedMore() override;
    // XQGoodsButtonGroupViewDelegate
    void goodsButtonGroupViewEnterGoodsDetail(const ATGoodsModel& goods) override;
    // kit::AttributedLabelDelegate: a mention opens the member's page.
    void didSelectLinkWithPhoneNumber(kit::AttributedLabel& label, const std::string& phoneNumber) override;

protected:
    friend class kit::Creation;
    XQPostsContentCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    void layOutPost(const std::shared_ptr<ATPostsModel>& post, bool showPictures);
    double layoutRows(bool apply);

    std::shared_ptr<ATPostsModel> postsModel_;
    std::weak_ptr<XQPostsContentCellDelegate> delegate_;
    std::shared_ptr<kit::Image> coverImage_;
    std::shared_ptr<XQSingleImageView> lastOneImageView_;
    int64_t goodsNum_ = 0;
    int64_t imageNum_ = 0;
    std::shared_ptr<kit::Label> topicLabel_;
    std::shared_ptr<kit::AttributedLabel> contentLabel_;
    std::array<std::shared_ptr<XQSingleImageView>, kMaxPictures> imageViewArray_;
    std::array<double, kMaxPictures> imageHeights_{};
    std::shared_ptr<XQGoodsButtonGroupView> goodsGroupView_;
    std::shared_ptr<XQFavAndShareContainerView> favAndShareContainerView_;
    std::shared_ptr<kit::View> lineView_;
    double height_ = 0;
};
