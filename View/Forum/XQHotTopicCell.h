#pragma once

#include <memory>
#include <optional>

#include "api/forum/ATForumModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class GestureRecognizer;
class ImageView;
class Label;
} // namespace kit

// One half of a hot topics row: the title in up to two lines, and under it the view count and the
// post count, each after its small icon.
class XQHotTopicView final : public kit::View {
public:
    static std::shared_ptr<XQHotTopicView> create(const kit::Rect& frame = {});

    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::ImageView>& seeImageView() const { return seeImageView_; }
    const std::shared_ptr<kit::Label>& seeLabel() const { return seeLabel_; }
    const std::shared_ptr<kit::ImageView>& replyImageView() const { return replyImageView_; }
    const std::shared_ptr<kit::Label>& replyLabel() const { return replyLabel_; }

    // Shows the topic (and every subview).
    void fillModel(const ATForumModel& model);
    void hiddenSubViews(bool hidden);

protected:
    friend class kit::Creation;
    explicit XQHotTopicView(const kit::Rect& frame);
    void setup() override;

private:
    void setupUI();

    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::ImageView> seeImageView_;
    std::shared_ptr<kit::Label> seeLabel_;
    std::shared_ptr<kit::ImageView> replyImageView_;
    std::shared_ptr<kit::Label> replyLabel_;
};

// Hears a tap on a topic of a hot topics row.
class XQHotTopicCellDelegate {
public:
    virtual ~XQHotTopicCellDelegate() = default;
    virtual void hotTopicTaped(const ATForumModel& model) = 0;
};

// A row of the hot topics section: two topics side by side (tags 0 and 1), a hairline along the
// bottom and a divider between the halves. A tap on a half reports that half's topic to the
// delegate (held weakly); a blank half reports nothing.
class XQHotTopicCell final : public XQTableViewCell {
public:
    static constexpr double kRowHeight = 90;

    static std::shared_ptr<XQHotTopicCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    std::weak_ptr<XQHotTopicCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQHotTopicCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<XQHotTopicView>& leftView() const { return leftView_; }
    const std::shared_ptr<XQHotTopicView>& rightView() const { return rightView_; }
    const std::shared_ptr<kit::View>& verLine() const { return verLine_; }
    const std::shared_ptr<kit::View>& horLine() const { return horLine_; }
    const std::optional<ATForumModel>& leftModel() const { return leftModel_; }
    const std::optional<ATForumModel>& rightModel() const { return rightModel_; }

    // Replaces both topics; a half without one stays blank.
    void fillLeftModel(const std::optional<ATForumModel>& left, const std::optional<ATForumModel>& right);
    // A tap on the half `tapped` (by its tag).
    void hotTaped(const std::shared_ptr<kit::View>& tapped);

protected:
    friend class kit::Creation;
    XQHotTopicCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    void setupUI();

    std::weak_ptr<XQHotTopicCellDelegate> delegate_;
    std::shared_ptr<kit::View> verLine_;
    std::shared_ptr<kit::View> horLine_;
    std::shared_ptr<XQHotTopicView> leftView_;
    std::shared_ptr<XQHotTopicView> rightView_;
    std::optional<ATForumModel> leftModel_;
    std::optional<ATForumModel> rightModel_;
};
