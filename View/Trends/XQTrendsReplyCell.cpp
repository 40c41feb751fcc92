/*
 * Supplies the parts of the shared reply row that are particular to trends: deleting goes to the
 * host, reporting fills the sheet with the trend's ids, and restricting an author is recorded in
 * analytics.
 */
#include "View/Trends/XQTrendsReplyCell.h"

#include "core/XQAnalytics.h"

std::shared_ptr<XQTrendsReplyCell> XQTrendsReplyCell::initWithStyle(kit::TableViewCellStyle style,
                                                                    std::string reuseIdentifier)
{
    return kit::create<XQTrendsReplyCell>(style, std::move(reuseIdentifier));
}

XQTrendsReplyCell::XQTrendsReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQReplyCellOf(style, std::move(reuseIdentifier))
{}

void XQTrendsReplyCell::hostDelete()
{
    // The host is held weakly, so a delete after it is gone does nothing.
    if (auto host = delegate_.lock())
        host->deleteReply(replyModel_);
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
