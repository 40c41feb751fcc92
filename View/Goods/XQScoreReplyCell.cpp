/*
 * Connects the shared reply row to one kind of record and one kind of host. The record's fields
 * are handed to the base class as pointers through fieldsOf, and the base's host hooks are passed
 * on to a weakly held delegate, so an event does nothing once the page is gone. fillModel keeps a
 * shared reference to the record, which the later like, delete and report actions use.
 */
#include "View/Goods/XQScoreReplyCell.h"

#include "api/trend/ATImageModel.h"

namespace {
// Review replies carry no pictures.
const std::vector<ATImageModel> kNoPictures;
} // namespace

std::shared_ptr<XQScoreReplyCell> XQScoreReplyCell::initWithStyle(kit::TableViewCellStyle style,
                                                                  std::string reuseIdentifier)
{
    return kit::create<XQScoreReplyCell>(style, std::move(reuseIdentifier));
}

XQScoreReplyCell::XQScoreReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQReplyCellBase(style, std::move(reuseIdentifier))
{
}

// The result points into the reply and owns nothing, so it is valid only while the reply lives.
// The values are matched by position and must follow the field order of XQReplyCellFields. A null
// reply gives an empty set; kNoPictures is static and outlives the cells that point to it.
XQReplyCellFields XQScoreReplyCell::fieldsOf(ATGoodsScoreReplyModel* reply)
{
    if (!reply)
        return {};
    return {&reply->userInfo,  &reply->content, &kNoPictures,    &reply->prefix, &reply->formatTime,
            &reply->atUserIds, &reply->light,   &reply->isLight, &reply->isDel};
}

XQReplyCellFields XQScoreReplyCell::shownReply() const
{
    return fieldsOf(replyModel_.get());
}

void XQScoreReplyCell::fillModel(const kit::Object& model)
{
    auto reply = model.as<ATGoodsScoreReplyModel>();
    if (!reply)
        return;
    // Stored before fillShown, because shownReply describes whatever replyModel_ holds and would
    // otherwise still give the previous reply.
    replyModel_ = reply;
    fillShown();
}

// replyModel_ stays as it is: the measured reply is held only for this call, so measuring does not
// change which reply the cell's actions concern.
void XQScoreReplyCell::fillModelForHeight(const kit::Object& model)
{
    if (auto reply = model.as<ATGoodsScoreReplyModel>())
        fillForHeight(fieldsOf(reply.get()));
}

void XQScoreReplyCell::hostLighten()
{
    if (auto host = delegate_.lock())
        host->scoreReplyCell(*this, replyModel_);
}

void XQScoreReplyCell::hostDelete()
{
    if (auto host = delegate_.lock())
        host->deleteReply(replyModel_);
}

void XQScoreReplyCell::hostReplyToAuthor()
{
    if (auto host = delegate_.lock())
        host->replyUser(*this);
}

void XQScoreReplyCell::hostEnterMember(const ATUsersModel& member)
{
    if (auto host = delegate_.lock())
        host->enterMyPage(member);
}

// Without a host the answer is false.
bool XQScoreReplyCell::hostIsOwner()
{
    auto host = delegate_.lock();
    return host && host->isOwner();
}

// Needs a filled row, as replyModel_ is read without a null check. Both ids, the review's and the
// reply's, are put on the sheet before it is configured for the report.
void XQScoreReplyCell::openReportSheet(XQActionSheetView& sheet)
{
    sheet.scoreId = replyModel_->scoreId;
    sheet.scoreReplyId = replyModel_->miniReplyId;
    sheet.configShareWithStyle(XQActionSheetStyle::reportReviewReply, nullptr);
}
