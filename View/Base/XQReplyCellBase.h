#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/users/ATUsersModel.h"
#include "kit/ui/AttributedLabel.h"
#include "ui/XQActionSheetView.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit
struct ATImageModel;
class XQAlertWindow;
class XQEnlargeEdgeButton;

// The fields of a reply record that a reply row shows and changes. Post and trend replies carry
// them under the same names; `of` points into one of them. Empty (false) when there is no reply.
struct XQReplyCellFields {
    ATUsersModel* userInfo = nullptr;
    const std::string* content = nullptr;
    const std::vector<ATImageModel>* images = nullptr;
    const std::string* prefix = nullptr;
    const std::string* formatTime = nullptr;
    const std::vector<ATUsersModel>* atUserIds = nullptr;
    int32_t* light = nullptr;
    int32_t* isLight = nullptr;
    int32_t* isDel = nullptr;

    explicit operator bool() const { return userInfo != nullptr; }
    // Takes back a light that was shown at once and that the server refused (or that failed):
    // answers whether the reply was lit.
    bool takeBackLight() const
    {
        if (!isLight || *isLight == 0)
            return false;
        *isLight = 0;
        *light = std::max(0, *light - 1);
        return true;
    }

    template <class Reply> static XQReplyCellFields of(Reply* reply)
    {
        if (!reply)
            return {};
        return {&reply->userInfo,  &reply->content, &reply->images,  &reply->prefix, &reply->formatTime,
                &reply->atUserIds, &reply->light,   &reply->isLight, &reply->isDel};
    }
};

// One reply row: avatar with group badge, name, the server's reply-to lead (link markup), mentions
// (links to the members' pages, styled from the names) and text, up to six pictures in a grid of
// three columns, time, the light button with its count, and the "more" sheet (reply, copy, report,
// delete, blacklist). The row sends only the blacklist request; the rest goes to its host through
// the hooks a reply kind implements. The reply record is shared with the host's list.
class XQReplyCellBase : public XQTableViewCell, public XQActionSheetViewDelegate, public kit::AttributedLabelDelegate {
public:
    static constexpr int kMaxPictures = 6;

    // The grid's height for `count` pictures on a screen `width` wide.
    static double gridHeight(size_t count, double width);
    // The row's height for a reply with `pictureCount` pictures and no text on a screen `width`
    // wide: a measured row is never lower.
    static double heightWithoutText(size_t pictureCount, double width);
    // The light count as shown: empty for 0, "999+" from 1000 on.
    static std::string lightText(int32_t light);

    bool didLighten() const { return didLighten_; }
    void setDidLighten(bool lit);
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
    XQReplyCellBase(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

    // Shows the reply the kind holds (`shownReply`): avatar, badge, pictures, light, text.
    void fillShown();
    // Sets what changes the row's height, from `reply`, and measures it.
    void fillForHeight(const XQReplyCellFields& reply);

    // The reply the row shows; empty before the first fill.
    virtual XQReplyCellFields shownReply() const = 0;
    // The host hooks. Each does nothing without a host.
    virtual bool hasHost() const = 0;
    virtual void hostLighten() = 0;
    virtual void hostDelete() = 0;
    virtual void hostReplyToAuthor() = 0;
    virtual void hostEnterMember(const ATUsersModel& member) = 0;
    virtual bool hostIsOwner() = 0;
    // Points the report sheet at the shown reply and opens it.
    virtual void openReportSheet(XQActionSheetView& sheet) = 0;
    // Before the blacklist box shows.
    virtual void willRestrictAuthor() {}

private:
    std::shared_ptr<kit::ImageView> genReplyImageViewWithTag(int64_t tag);
    double layoutRows(bool apply);
    void showLightCount();

    bool didLighten_ = false;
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

// A reply row over one kind of reply record (`Reply`) and its host's protocol (`Host`). `Self`, the
// row class of the kind, names the host operations it calls: kLighten (cell, reply), kReplyToAuthor
// (cell) and kEnterMember (member); it implements hostDelete and openReportSheet itself.
template <class Self, class Reply, class Host> class XQReplyCellOf : public XQReplyCellBase {
public:
    const std::shared_ptr<Reply>& replyModel() const { return replyModel_; }
    std::weak_ptr<Host> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<Host> delegate) { delegate_ = std::move(delegate); }

    void fillModel(const std::shared_ptr<Reply>& reply)
    {
        if (!reply)
            return;
        replyModel_ = reply;
        fillShown();
    }
    void fillModelForHeight(const std::shared_ptr<Reply>& reply) { fillForHeight(XQReplyCellFields::of(reply.get())); }

protected:
    using XQReplyCellBase::XQReplyCellBase;

    XQReplyCellFields shownReply() const override { return XQReplyCellFields::of(replyModel_.get()); }
    bool hasHost() const override { return !delegate_.expired(); }
    void hostLighten() override
    {
        if (auto host = delegate_.lock())
            ((*host).*Self::kLighten)(self(), replyModel_);
    }
    void hostReplyToAuthor() override
    {
        if (auto host = delegate_.lock())
            ((*host).*Self::kReplyToAuthor)(self());
    }
    void hostEnterMember(const ATUsersModel& member) override
    {
        if (auto host = delegate_.lock())
            ((*host).*Self::kEnterMember)(member);
    }
    bool hostIsOwner() override
    {
        auto host = delegate_.lock();
        return host && host->isOwner();
    }

    std::shared_ptr<Reply> replyModel_;
    std::weak_ptr<Host> delegate_;

private:
    Self& self() { return static_cast<Self&>(*this); }
};
