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
class XQTrendsReplyCell final : public XQReplyCellBase {
public:
    static constexpr const char* kReuseIdentifier = "XQTrendsReplyCell";

    static std::shared_ptr<XQTrendsReplyCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<ATTrendReplyModel>& replyModel() const { return replyModel_; }
    std::weak_ptr<XQTrendsReplyCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsReplyCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void fillModel(const std::shared_ptr<ATTrendReplyModel>& reply);
    void fillModelForHeight(const std::shared_ptr<ATTrendReplyModel>& reply);

protected:
    friend class kit::Creation;
    XQTrendsReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier);

    XQReplyCellFields shownReply() const override;
    bool hasHost() const override;
    void hostLighten() override;
    void hostDelete() override;
    void hostReplyToAuthor() override;
    void hostEnterMember(const ATUsersModel& member) override;
    bool hostIsOwner() override;
    XQActionSheetStyle replyMenuStyle() const override;
    void openReportSheet(XQActionSheetView& sheet) override;
    void willRestrictAuthor() override;

private:
    std::shared_ptr<ATTrendReplyModel> replyModel_;
    std::weak_ptr<XQTrendsReplyCellDelegate> delegate_;
};
