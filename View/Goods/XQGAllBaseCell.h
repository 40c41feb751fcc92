#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "api/users/ATUsersModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
class View;
} // namespace kit
class XQGoodsFavReplyView;

// What the everything list of a goods page hears from its rows.
class XQGAllBaseCellDelegate {
public:
    virtual ~XQGAllBaseCellDelegate() = default;
    // The row's author was tapped: open that member's page.
    virtual void enterMyPage(const ATUsersModel& userInfo) = 0;
    // The row's reply control was tapped (the review row).
    virtual void replyTaped(XQTableViewCell& cell) { (void)cell; }
    // A guest tapped a like or collect: the list asks them to log in (nothing else happens).
    virtual void askGuestToLogin() {}
};

// The common base of the goods feed rows: the author's avatar, name, content and time labels, a
// separator and the like-and-reply bar, each made the first time a row class reads it. Rows place
// what they show in their setupConstraints and call the base's last, which places the separator.
// `width` is the side of one of three picture tiles: (screen width - 24) / 3, not rounded.
class XQGAllBaseCell : public XQTableViewCell {
public:
    std::weak_ptr<XQGAllBaseCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQGAllBaseCellDelegate> delegate) { delegate_ = std::move(delegate); }
    // The author shown (owned by the list's record); an avatar tap opens that member.
    std::shared_ptr<ATUsersModel> userInfo() const { return userInfo_.lock(); }
    void setUserInfo(std::weak_ptr<ATUsersModel> userInfo) { userInfo_ = std::move(userInfo); }
    float width() const { return width_; }

    const std::shared_ptr<kit::Label>& timeLabel();
    void setTimeLabel(std::shared_ptr<kit::Label> label) { timeLabel_ = std::move(label); }
    const std::shared_ptr<kit::ImageView>& headerImageView();
    void setHeaderImageView(std::shared_ptr<kit::ImageView> view) { headerImageView_ = std::move(view); }
    const std::shared_ptr<kit::Label>& userNameLabel();
    void setUserNameLabel(std::shared_ptr<kit::Label> label) { userNameLabel_ = std::move(label); }
    const std::shared_ptr<kit::Label>& contentLabel();
    void setContentLabel(std::shared_ptr<kit::Label> label) { contentLabel_ = std::move(label); }
    const std::shared_ptr<kit::View>& line();
    void setLine(std::shared_ptr<kit::View> line) { line_ = std::move(line); }
    const std::shared_ptr<XQGoodsFavReplyView>& favReplyView();
    void setFavReplyView(std::shared_ptr<XQGoodsFavReplyView> view) { favReplyView_ = std::move(view); }

    // Adds and places the separator: 10 pt in, on the bottom, screen width - 10 wide, 0.5 high.
    void setupConstraints() override;
    // The row's height for every row of the class; 65 here (10 + 45 avatar + 10).
    virtual double cellHeight() const { return 65.0; }
    void headerImageViewTaped();

    // The server's answer to a like: accepted, or refused with its message (empty for a failure).
    using FavAnswer = std::function<void(bool ok, const std::string& msg)>;
    // Sends the add (true) or remove (false) request and answers.
    using FavSender = std::function<void(bool adding, FavAnswer answer)>;

protected:
    XQGAllBaseCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    // Whether a like may go ahead: a member yes; a guest is asked to log in instead.
    bool memberMayAct();
    // The record whose counts the bar shows, set by every fill.
    void setFavRecord(const void* record) { favRecord_ = record; }
    // Flips `flag` (1 = liked) and moves `count` by one (never below 0) in the record `owner` keeps
    // alive, then sends through `send`. A refusal or failure shows the message; when the last tap
    // on the record is answered, flag and count are what the server accepted (a refused tap is
    // undone, in whatever order the answers came) and the bar shows them while the row shows the
    // record.
    void sendFav(const std::shared_ptr<void>& owner, int32_t& flag, int32_t& count, int32_t replyCount,
                 const FavSender& send);

private:
    std::weak_ptr<XQGAllBaseCellDelegate> delegate_;
    std::weak_ptr<ATUsersModel> userInfo_;
    float width_ = 0;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> contentLabel_;
    std::shared_ptr<kit::View> line_;
    std::shared_ptr<XQGoodsFavReplyView> favReplyView_;
    const void* favRecord_ = nullptr;
};
