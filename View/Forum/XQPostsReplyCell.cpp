#include "View/Forum/XQPostsReplyCell.h"

std::shared_ptr<XQPostsReplyCell> XQPostsReplyCell::initWithStyle(kit::TableViewCellStyle style,
                                                                  std::string reuseIdentifier)
{
    return kit::create<XQPostsReplyCell>(style, std::move(reuseIdentifier));
}

XQPostsReplyCell::XQPostsReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQReplyCellBase(style, std::move(reuseIdentifier))
{}

void XQPostsReplyCell::fillModel(const std::shared_ptr<ATPostsReplyModel>& reply)
{
    if (!reply)
        return;
    replyModel_ = reply;
    fillShown();
}

void XQPostsReplyCell::fillModelForHeight(const std::shared_ptr<ATPostsReplyModel>& reply)
{
    fillForHeight(XQReplyCellFields::of(reply.get()));
}

XQReplyCellFields XQPostsReplyCell::shownReply() const
{
    return XQReplyCellFields::of(replyModel_.get());
}

bool XQPostsReplyCell::hasHost() const
{
    return !delegate_.expired();
}

void XQPostsReplyCell::hostLighten()
{
    if (auto owner = delegate_.lock())
        owner->postsReplyCellLighten(*this, replyModel_);
}

void XQPostsReplyCell::hostDelete()
{
    if (auto owner = delegate_.lock())
        owner->postsReplyCellDelete(*this, replyModel_);
}

void XQPostsReplyCell::hostReplyToAuthor()
{
    if (auto owner = delegate_.lock())
        owner->replyPostsUser(*this);
}

void XQPostsReplyCell::hostEnterMember(const ATUsersModel& member)
{
    if (auto owner = delegate_.lock())
        owner->enterUserPage(member);
}

bool XQPostsReplyCell::hostIsOwner()
{
    auto owner = delegate_.lock();
    return owner && owner->isOwner();
}

XQActionSheetStyle XQPostsReplyCell::replyMenuStyle() const
{
    return XQActionSheetStyle::replyMenu;
}

void XQPostsReplyCell::openReportSheet(XQActionSheetView& sheet)
{
    sheet.postsId = replyModel_->postsId;
    sheet.postsReplyId = replyModel_->postsReplyId;
    sheet.configShareWithStyle(XQActionSheetStyle::reportPostReply, nullptr);
}
