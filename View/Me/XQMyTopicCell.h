#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "api/forum/ATForumModel.h"
#include "api/posts/ATPostsModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class BuiltConstraint;
class ImageView;
class Label;
} // namespace kit

// The review state of a member's topic, read from `ATForumModel.audit`.
enum class XQForumAuditStatus : int32_t { unChecked = 0, checked = 1, checkFailed = 2 };
// The state of an audit value; none outside 0 to 2.
std::optional<XQForumAuditStatus> forumAuditStatus(int32_t audit);

// A row of a member's topic lists: a topic (title, " 浏览" and " 发帖" counts, "审核中" or "未通过"
// left of the arrow) or a post (text, " 喜欢" and " 回复" counts). Both fills set the same texts, so
// hosts measure an off-screen cell filled with fillModelForHeight.
class XQMyTopicCell final : public XQTableViewCell {
public:
    static std::shared_ptr<XQMyTopicCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<kit::Label> titleLabel();
    std::shared_ptr<kit::Label> readLabel();
    std::shared_ptr<kit::Label> postsLabel();
    std::shared_ptr<kit::Label> statusLabel();
    std::shared_ptr<kit::ImageView> arrowImageView();
    std::shared_ptr<kit::View> line();
    // The right offset of the title: -70 beside a status, -40 otherwise.
    double titleRightOffset() const { return titleRightOffset_; }

    void setupConstraints() override;
    void fillModel(const kit::Object& model) override;
    void fillModelForHeight(const kit::Object& model) override;

protected:
    friend class kit::Creation;
    XQMyTopicCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> readLabel_;
    std::shared_ptr<kit::Label> postsLabel_;
    std::shared_ptr<kit::Label> statusLabel_;
    std::shared_ptr<kit::ImageView> arrowImageView_;
    std::shared_ptr<kit::View> line_;
    std::shared_ptr<kit::BuiltConstraint> titleRightConstraints_;
    double titleRightOffset_ = -40;
};
