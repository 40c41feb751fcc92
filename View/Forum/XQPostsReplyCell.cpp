/*
 * Supplies the two parts of a reply row that are particular to posts: handing a delete to the
 * host, and giving the report sheet the ids of the post and the reply.
 */
#include "View/Forum/XQPostsReplyCell.h"

std::shared_ptr<XQPostsReplyCell> XQPostsReplyCell::initWithStyle(kit::TableViewCellStyle style,
                                                                  std::string reuseIdentifier)
{
    return kit::create<XQPostsReplyCell>(style, std::move(reuseIdentifier));
}

XQPostsReplyCell::XQPostsReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQReplyCellOf(style, std::move(reuseIdentifier))
{}

void XQPostsReplyCell::hostDelete()
{
    // The host is only held weakly, so a delete that comes after it has gone is dropped.
    if (auto host = delegate_.lock())
        host->postsReplyCellDelete(*this, replyModel_);
}

void XQPostsReplyCell::openReportSheet(XQActionSheetView& sheet)
{
    sheet.postsId = replyModel_->postsId;
    sheet.postsReplyId = replyModel_->postsReplyId;
    sheet.configShareWithStyle(XQActionSheetStyle::reportPostReply, nullptr);
}
