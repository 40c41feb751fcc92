#pragma once

#include <memory>
#include <string>

#include "api/trend/ATTrendReplyModel.h"
#include "View/Base/XQReplyCellBase.h"

class XQTrendsReplyCell;

// What a reply row asks of the detail page. The cell checks nothing but the pointer: every
// operation has a body, so a host answers those it cares about.
class XQTrendsReplyCellDelegate {
public:
    virtual ~XQTrendsReplyCellDelegate() = default;
    virtual void deleteReply(const std::shared_ptr<ATTrendReplyModel>& reply) { (void)reply; }
    virtual void enterMyPage(const ATUsersModel& user) { (void)user; }
    // The cell has already shown the light; the host sends it.
    virtual void trendsReplyCellLighten(XQTrendsReplyCell& cell, const std::shared_ptr<ATTrendReplyModel>& reply)
    {
        (void)cell;
        (void)reply;
    }
    virtual void replyUser(XQTrendsReplyCell& cell) { (void)cell; }
    // Whether the viewer owns the trend the replies belong to.
    virtual bool isOwner() { return false; }
};

// One reply to a trend (the row itself: View/Base/XQReplyCellBase.h). The reply is shared with the
// host's list.
class XQTrendsReplyCell final : public XQReplyCellOf<XQTrendsReplyCell, ATTrendReplyModel, XQTrendsReplyCellDelegate> {
public:
    static constexpr const char* kReuseIdentifier = "XQTrendsReplyCell";
    // The host operations the row calls.
    static constexpr auto kLighten = &XQTrendsReplyCellDelegate::trendsReplyCellLighten;
    static constexpr auto kReplyToAuthor = &XQTrendsReplyCellDelegate::replyUser;
    static constexpr auto kEnterMember = &XQTrendsReplyCellDelegate::enterMyPage;

    static std::shared_ptr<XQTrendsReplyCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

protected:
    friend class kit::Creation;
    XQTrendsReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier);

    void hostDelete() override;
    void openReportSheet(XQActionSheetView& sheet) override;
    void willRestrictAuthor() override;
};
