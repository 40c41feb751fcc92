#include "View/Trends/XQTrendsReplyCell.h"

#include "core/XQAnalytics.h"

std::shared_ptr<XQTrendsReplyCell> XQTrendsReplyCell::initWithStyle(kit::TableViewCellStyle style,
                                                                    std::string reuseIdentifier)
{
    return kit::create<XQTrendsReplyCell>(style, std::move(reuseIdentifier));
}

XQTrendsReplyCell::XQTrendsReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQReplyCellBase(style, std::move(reuseIdentifier))
{}

void XQTrendsReplyCell::fillModel(const std::shared_ptr<ATTrendReplyModel>& reply)
{
    if (!reply)
        return;
    replyModel_ = reply;
    fillShown();
}

void XQTrendsReplyCell::fillModelForHeight(const std::shared_ptr<ATTrendReplyModel>& reply)
{
    fillForHeight(XQReplyCellFields::of(reply.get()));
}

XQReplyCellFields XQTrendsReplyCell::shownReply() const
{
    return XQReplyCellFields::of(replyModel_.get());
}

bool XQTrendsReplyCell::hasHost() const
{
    return !delegate_.expired();
}

void XQTrendsReplyCell::hostLighten()
{
    if (auto owner = delegate_.lock())
        owner->trendsReplyCellLighten(*this, replyModel_);
}

void XQTrendsReplyCell::hostDelete()
{
    if (auto owner = delegate_.lock())
        owner->deleteReply(replyModel_);
}

void XQTrendsReplyCell::hostReplyToAuthor()
{
    if (auto owner = delegate_.lock())
        owner->replyUser(*this);
}

void XQTrendsReplyCell::hostEnterMember(const ATUsersModel& member)
{
    if (auto owner = delegate_.lock())
        owner->enterMyPage(member);
}

bool XQTrendsReplyCell::hostIsOwner()
{
    auto owner = delegate_.lock();
    return owner && owner->isOwner();
}

XQActionSheetStyle XQTrendsReplyCell::replyMenuStyle() const
{
    return XQActionSheetStyle::replyMenu;
}

void XQTrendsReplyCell::openReportSheet(XQActionSheetView& sheet)
{
    sheet.trendId = replyModel_->trendId;
    sheet.trendReplyId = replyModel_->trendReplyId;
    sheet.configShareWithStyle(XQActionSheetStyle::reportTrend, nullptr);
}

void XQTrendsReplyCell::willRestrictAuthor()
{
    XQAnalytics::recordEventValue("trendsDetail", "limit");
}
