#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/posts/ATPostsReplyModel.h"
#include "kit/ui/AttributedLabel.h"
#include "ui/XQActionSheetView.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
} // namespace kit
class XQAlertWindow;
class XQEnlargeEdgeButton;
class XQPostsReplyCell;

// What a post reply row asks of its page. Every operation has a body, so a host answers those it
// cares about; a host that leaves postsReplyCellLighten alone still gets it called (the cell lights
// itself only when it has a host).
class XQPostsReplyCellDelegate {
public:
    virtual ~XQPostsReplyCellDelegate() = default;
    // The member confirmed deleting this reply (only offered when the reply's isDel is set).
    virtual void postsReplyCellDelete(XQPostsReplyCell& cell, const std::shared_ptr<ATPostsReplyModel>& reply)
    {
        (void)cell;
        (void)reply;
    }
    virtual void enterUserPage(const ATUsersModel& user) { (void)user; }
    // The cell has already shown the light and written it into the reply; the host sends it.
    virtual void postsReplyCellLighten(XQPostsReplyCell& cell, const std::shared_ptr<ATPostsReplyModel>& reply)
    {
        (void)cell;
        (void)reply;
    }
    // The member wants to answer this reply's author.
    virtual void replyPostsUser(XQPostsReplyCell& cell) { (void)cell; }
    // Whether the logged-in member owns the post (enables the blacklist entry).
    virtual bool isOwner() { return false; }
};

// One reply to a post: avatar with group badge, name, the server's reply-to lead (link markup),
// mentions (links to the members' pages, styled from the names) and text, up to six pictures in a grid of three columns, time, the light button
// with its count, and the "more" sheet (reply, copy, report, delete, blacklist). The cell sends only
// the blacklist request; the rest goes to its delegate. The reply is shared with the host's list.
class XQPostsReplyCell final : public XQTableViewCell,
                               public XQActionSheetViewDelegate,
                               public kit::AttributedLabelDelegate {
public:
    static constexpr const char* kReuseIdentifier = "XQPostsReplyCell";
    static constexpr int kMaxPictures = 6;

    static std::shared_ptr<XQPostsReplyCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    // The grid's height for `count` pictures on a screen `width` wide.
    static double gridHeight(size_t count, double width);
    // The light count as shown: empty for 0, "999+" from 1000 on.
    static std::string lightText(int32_t light);

    const std::shared_ptr<ATPostsReplyModel>& replyModel() const { return replyModel_; }
    bool didLighten() const { return didLighten_; }
    void setDidLighten(bool lit);
    std::weak_ptr<XQPostsReplyCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQPostsReplyCellDelegate> delegate) { delegate_ = std::move(delegate); }
    void setContainerView(std::weak_ptr<kit::View> view) { containerView_ = std::move(view); }

    std::shared_ptr<kit::ImageView> headerImageView() const { return headerImageView_; }
    std::shared_ptr<kit::ImageView> vipImageView() const { return vipImageView_; }
    std::shared_ptr<kit::Label> userNameLabel() const { return userNameLabel_; }
    std::shared_ptr<kit::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<kit::AttributedLabel> contentLabel() const { return contentLabel_; }
    std::shared_ptr<kit::Button> lightButton() const { return lightButton_; }
    std::shared_ptr<kit::Label> lightNumLabel() const { return lightNumLabel_; }
    std::shared_ptr<kit::Button> moreButton() const;
    std::shared_ptr<kit::View> imageContainerView() const { return imageContainerView_; }
    const std::vector<std::shared_ptr<kit::ImageView>>& replyImageViewArray() const { return replyImageViewArray_; }
    const std::vector<std::string>& replyImageUrlArray() const { return replyImageUrlArray_; }
    std::shared_ptr<XQActionSheetView> actionSheetView() const { return actionSheetView_; }
    std::shared_ptr<XQActionSheetView> actionSheetView2() const { return actionSheetView2_; }
    std::shared_ptr<XQAlertWindow> alert() const { return alert_; }

    void fillModel(const std::shared_ptr<ATPostsReplyModel>& reply);
    void fillModelForHeight(const std::shared_ptr<ATPostsReplyModel>& reply);
    void fillImages(const std::vector<ATImageModel>& images);
    // The row's height after the last fill.
    double cellHeight() const { return height_; }

    void lighten();
    // Takes back a light the server refused.
    void unlighten();
    void replyClickLighten();
    void replyClickMore();
    void replyImageViewTaped(int64_t index);
    void headerImageViewTaped();

    // XQActionSheetViewDelegate
    void replyTaped() override;
    void copyTrendReply() override;
    void deleteTrendReply() override;
    void reportTrendReply() override;
    void restrictUser(int32_t userId) override;

    // kit::AttributedLabelDelegate: a mention opens the member's page.
    void didSelectLinkWithPhoneNumber(kit::AttributedLabel& label, const std::string& phoneNumber) override;

protected:
    friend class kit::Creation;
    XQPostsReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> genReplyImageViewWithTag(int64_t tag);
    double layoutRows(bool apply);
    void showLightCount();

    std::shared_ptr<ATPostsReplyModel> replyModel_;
    bool didLighten_ = false;
    std::weak_ptr<XQPostsReplyCellDelegate> delegate_;
    std::weak_ptr<kit::View> containerView_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::ImageView> vipImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::AttributedLabel> contentLabel_;
    std::shared_ptr<kit::Button> lightButton_;
    std::shared_ptr<kit::Label> lightNumLabel_;
    std::shared_ptr<XQEnlargeEdgeButton> moreButton_;
    std::shared_ptr<kit::View> line_;
    std::shared_ptr<kit::View> imageContainerView_;
    std::vector<std::shared_ptr<kit::ImageView>> replyImageViewArray_;
    std::vector<std::string> replyImageUrlArray_;
    std::shared_ptr<XQActionSheetView> actionSheetView_;
    std::shared_ptr<XQActionSheetView> actionSheetView2_;
    std::shared_ptr<XQAlertWindow> alert_;
    size_t pictureCount_ = 0;
    double height_ = 0;
};
