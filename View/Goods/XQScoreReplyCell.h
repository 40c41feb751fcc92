#pragma once

#include <memory>

#include "View/Base/XQReplyCellBase.h"
#include "api/goods/ATGoodsScoreReplyModel.h"

class XQScoreReplyCell;

// What a reply row under a goods review asks of the review's page.
class XQScoreReplyCellDelegate {
public:
    virtual ~XQScoreReplyCellDelegate() = default;
    // The member confirmed deleting the reply (only offered when its isDel is set).
    virtual void deleteReply(const std::shared_ptr<ATGoodsScoreReplyModel>& reply) = 0;
    virtual void enterMyPage(const ATUsersModel& userInfo) = 0;
    // The cell has already shown the like and written it into the reply; the page sends it.
    virtual void scoreReplyCell(XQScoreReplyCell& cell, const std::shared_ptr<ATGoodsScoreReplyModel>& reply) = 0;
    // "回复" in the reply's sheet.
    virtual void replyUser(XQScoreReplyCell& cell) = 0;
    virtual bool isOwner() = 0;
};

// One reply to a goods review (the row itself: View/Base/XQReplyCellBase.h): avatar and badge,
// name, the server's prefix, mentions and text, time, the like button and the "more" sheet. The
// reply record is shared with the page's list.
class XQScoreReplyCell final : public XQReplyCellBase {
public:
    static std::shared_ptr<XQScoreReplyCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<ATGoodsScoreReplyModel>& replyModel() const { return replyModel_; }
    std::weak_ptr<XQScoreReplyCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQScoreReplyCellDelegate> delegate) { delegate_ = std::move(delegate); }

    // An ATGoodsScoreReplyModel: the whole row; anything else changes nothing.
    void fillModel(const kit::Object& model) override;
    // The texts only.
    void fillModelForHeight(const kit::Object& model) override;

protected:
    friend class kit::Creation;
    XQScoreReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier);

    XQReplyCellFields shownReply() const override;
    bool hasHost() const override { return !delegate_.expired(); }
    void hostLighten() override;
    void hostDelete() override;
    void hostReplyToAuthor() override;
    void hostEnterMember(const ATUsersModel& member) override;
    bool hostIsOwner() override;
    void openReportSheet(XQActionSheetView& sheet) override;

private:
    static XQReplyCellFields fieldsOf(ATGoodsScoreReplyModel* reply);

    std::shared_ptr<ATGoodsScoreReplyModel> replyModel_;
    std::weak_ptr<XQScoreReplyCellDelegate> delegate_;
};
