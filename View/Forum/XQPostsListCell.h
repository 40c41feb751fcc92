#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "View/Base/XQFavAndShareContainerView.h"
#include "View/Base/XQUserAvatorView.h"
#include "View/Base/XQMentionText.h"
#include "api/posts/ATPostsModel.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/AttributedLabel.h"
#include "kit/ui/LayoutConstraint.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class BuiltConstraint;
class ImageView;
class Label;
} // namespace kit
class XQGoodsButtonGroupView;

// The owner of post list cells: both operations are required.
class XQPostsListCellDelegate {
public:
    virtual ~XQPostsListCellDelegate() = default;
    // Open a member's page.
    virtual void enterMyPage(const ATUsersModel& user) = 0;
    // Open the post's detail page with the reply keyboard up.
    virtual void enterDetailShowKeyboard(const ATPostsModel& posts) = 0;
};

// One post of a topic's posts list, top to bottom: the author's avatar with name and time; up to three
// square pictures (the third carrying "+n" when the post has four or more); the text with the
// mentioned members in front as links, at most 10 lines; the like / comment / share bar (40 pt);
// the linked goods (display only); up to three latest replies, one 20 pt line each; a hairline.
//
// Row height: 10 + 38 + (10 + w with pictures) + 10 + T + 40 + X + 0.5, where w is the picture side
// floor((screen width − 24) / 3), T the text's height and X 0 with neither goods nor replies, G + 15
// with goods only, 3 + 20 × replies + 15 with replies only, G + 10 + 20 × replies + 15 with both
// (G the goods group's height). fillModelForHeight sets only what changes the height.
//
// The cell sends the like and unlike of its post itself and writes the new count into the post;
// a refusal or failure puts the like back (post and bar) and shows the server's message. Every
// navigation goes to the delegate.
class XQPostsListCell final : public XQTableViewCell,
                              public kit::AttributedLabelDelegate,
                              public XQFavAndShareContainerViewDelegate,
                              public XQUserAvatorViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "XQPostsListCell";
    static constexpr const char* kHeightIdentifier = "XQPostsListCellForHeight";
    static constexpr double kBarHeight = 40;
    static constexpr double kReplyLineHeight = 20;

    static std::shared_ptr<XQPostsListCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    std::weak_ptr<XQPostsListCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQPostsListCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ATPostsModel>& model() const { return model_; }
    void setModel(std::shared_ptr<ATPostsModel> model) { model_ = std::move(model); }
    // Side of one square picture.
    double width() const { return width_; }
    int64_t goodsNum() const { return goodsNum_; }
    int64_t imageNum() const { return imageNum_; }
    int64_t replyNum() const { return replyNum_; }

    const std::shared_ptr<XQUserAvatorView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<kit::Label>& formatTimeLabel() const { return formatTimeLabel_; }
    const std::shared_ptr<kit::AttributedLabel>& contentLabel() const { return contentLabel_; }
    const std::vector<std::shared_ptr<kit::ImageView>>& contentImageArray() const { return contentImageArray_; }
    const std::shared_ptr<kit::Label>& totalLabel() const { return totalLabel_; }
    const std::shared_ptr<XQGoodsButtonGroupView>& goodsGroupView() const { return goodsGroupView_; }
    const std::shared_ptr<XQFavAndShareContainerView>& favAndShareContainerView() const
    {
        return favAndShareContainerView_;
    }
    const std::shared_ptr<kit::View>& midLine() const { return midLine_; }
    const std::shared_ptr<kit::View>& replyGroupView() const { return replyGroupView_; }
    const std::vector<std::shared_ptr<kit::Label>>& replyLabelArray() const { return replyLabelArray_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }

    // Shows a post (an ATPostsModel; anything else is ignored).
    void fillModel(const kit::Object& model) override;
    // Lays the cell out for a post as far as its height depends on it; keeps no model.
    void fillModelForHeight(const kit::Object& model) override;
    // The body: each mention as "@name " in the link colour, then the text; links per member.
    static XQMentionText bodyText(const ATPostsModel& posts);
    // One reply line: "name：", the mentions as "@name" each, then the text ("[图]" for a reply with
    // neither text nor mentions).
    static kit::AttributedString genReplyString(const ATPostsReplyModel& reply);

    void headerImageTaped();
    void enterDetail();
    void enterPage();

    // kit::AttributedLabelDelegate: a tapped mention (the link text is the member's id).
    void didSelectLinkWithPhoneNumber(kit::AttributedLabel& label, const std::string& phoneNumber) override;
    // XQFavAndShareContainerViewDelegate
    void favAndShareContainerViewTapedFav(kit::Button& favButton) override;
    void favAndShareContainerViewTapedComment() override;
    void favAndShareContainerViewTapedWechatMoment() override;
    void favAndShareContainerViewTapedWeibo() override;
    void favAndShareContainerViewTapedMore() override;
    // XQUserAvatorViewDelegate
    void enterMyPage(const ATUsersModel& userInfo) override;

protected:
    friend class kit::Creation;
    XQPostsListCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    void initProperty();
    void sharePosts(int64_t target, const char* event);

    std::weak_ptr<XQPostsListCellDelegate> delegate_;
    std::shared_ptr<ATPostsModel> model_;
    double width_ = 0;
    int64_t goodsNum_ = 0;
    int64_t imageNum_ = 0;
    int64_t replyNum_ = 0;
    std::shared_ptr<kit::BuiltConstraint> contentConstrains_;
    std::shared_ptr<kit::BuiltConstraint> favTopConstrains_;
    std::shared_ptr<kit::BuiltConstraint> replyContainerConstrain_;
    std::shared_ptr<kit::BuiltConstraint> replyHeightConstrain_;
    std::shared_ptr<kit::BuiltConstraint> lineConstrains_;
    // What each replaceable constraint was last made for (-1: as built).
    double contentChoice_ = -1, replyContainerChoice_ = -1, replyHeightChoice_ = -1, lineChoice_ = -1;

    std::shared_ptr<XQUserAvatorView> headerImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> formatTimeLabel_;
    std::shared_ptr<kit::AttributedLabel> contentLabel_;
    std::vector<std::shared_ptr<kit::ImageView>> contentImageArray_;
    std::shared_ptr<kit::Label> totalLabel_;
    std::shared_ptr<XQGoodsButtonGroupView> goodsGroupView_;
    std::shared_ptr<XQFavAndShareContainerView> favAndShareContainerView_;
    std::shared_ptr<kit::View> midLine_;
    std::shared_ptr<kit::View> replyGroupView_;
    std::vector<std::shared_ptr<kit::Label>> replyLabelArray_;
    std::shared_ptr<kit::View> line_;
};
