#pragma once

#include <memory>
#include <string>

#include "api/posts/ATPostsReplyModel.h"
#include "View/Base/XQReplyCellBase.h"

class XQPostsReplyCell;

// What a post reply row asks of its page. Every operation has a body, so a host answers those it
// cares about; a host that leaves postsReplyCellLighten alone still gets it called (the cell lights
// itself only when it has a host).
class XQPostsReplyCellDelegate {
public:
    virtual ~XQPostsReplyCellDelegate() = default;
    // The member confirmed deleting this reply (only offered when the reply's isDel is set).
    virtual void postsReplyCellDelete(XQPostsReplyCell& cell, const std::shared_ptr<ATPostsReplyModel>& reply)
    {
        (void)cell;
        (void)reply;
    }
    virtual void enterUserPage(const ATUsersModel& user) { (void)user; }
    // The cell has already shown the light and written it into the reply; the host sends it.
    virtual void postsReplyCellLighten(XQPostsReplyCell& cell, const std::shared_ptr<ATPostsReplyModel>& reply)
    {
        (void)cell;
        (void)reply;
    }
    // The member wants to answer this reply's author.
    virtual void replyPostsUser(XQPostsReplyCell& cell) { (void)cell; }
    // Whether the logged-in member owns the post (enables the blacklist entry).
    virtual bool isOwner() { return false; }
};

// One reply to a post (the row itself: View/Base/XQReplyCellBase.h). The reply is shared with the
// host's list.
class XQPostsReplyCell final : public XQReplyCellOf<XQPostsReplyCell, ATPostsReplyModel, XQPostsReplyCellDelegate> {
public:
    static constexpr const char* kReuseIdentifier = "XQPostsReplyCell";
    // The host operations the row calls.
    static constexpr auto kLighten = &XQPostsReplyCellDelegate::postsReplyCellLighten;
    static constexpr auto kReplyToAuthor = &XQPostsReplyCellDelegate::replyPostsUser;
    static constexpr auto kEnterMember = &XQPostsReplyCellDelegate::enterUserPage;

    static std::shared_ptr<XQPostsReplyCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

protected:
    friend class kit::Creation;
    XQPostsReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier);

    void hostDelete() override;
    void openReportSheet(XQActionSheetView& sheet) override;
};
