#pragma once

#include <memory>

#include "View/Base/XQUserAvatorView.h"
#include "api/goods/ATScoreModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class Label;
class View;
} // namespace kit
class XQEnlargeEdgeButton;
class XQGoodsReplyCell;
class XQStarBarView;

// What a list of reviews hears from its rows.
class XQGoodsReplyCellDelegate {
public:
    virtual ~XQGoodsReplyCellDelegate() = default;
    // The row's delete button was tapped.
    virtual void deleteScore(const std::shared_ptr<ATScoreModel>& model) = 0;
    // The writer's avatar was tapped.
    virtual void enterMyPage(const ATUsersModel& userInfo) = 0;
    // The reply icon was tapped.
    virtual void replyTaped(XQGoodsReplyCell& cell) { (void)cell; }
};

// One goods review as a row: avatar and name, the score as stars, the text, the time, a delete
// button (for the writer, or when the review's `isDel` allows it) and the reply count beside a
// reply icon. Taps go to the delegate; the cell neither sends nor opens anything. The height-only
// fill sets the texts and the delete button, never pictures, for a measuring copy of the cell.
class XQGoodsReplyCell final : public XQTableViewCell, public XQUserAvatorViewDelegate {
public:
    static std::shared_ptr<XQGoodsReplyCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<XQUserAvatorView> headerImageView();
    const std::shared_ptr<kit::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<XQStarBarView>& starView() const { return starView_; }
    const std::shared_ptr<kit::Label>& contentLabel() const { return contentLabel_; }
    std::shared_ptr<kit::Label> timeLabel();
    std::shared_ptr<kit::Button> delButton();
    std::shared_ptr<XQEnlargeEdgeButton> commentNumButton();
    std::shared_ptr<kit::Label> commentNumLabel();
    const std::shared_ptr<kit::View>& line() const { return line_; }
    std::shared_ptr<ATScoreModel> model() const { return model_.lock(); }
    std::weak_ptr<XQGoodsReplyCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQGoodsReplyCellDelegate> delegate) { delegate_ = std::move(delegate); }

    // An ATScoreModel: the whole row. Anything else changes nothing.
    void fillModel(const kit::Object& model) override;
    // The texts and the delete button only.
    void fillModelForHeight(const kit::Object& model) override;

    void delScore();
    void buttonTaped();
    void enterMyPage(const ATUsersModel& userInfo) override;

protected:
    friend class kit::Creation;
    XQGoodsReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    std::shared_ptr<XQUserAvatorView> headerImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<XQStarBarView> starView_;
    std::shared_ptr<kit::Label> contentLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::Button> delButton_;
    std::shared_ptr<XQEnlargeEdgeButton> commentNumButton_;
    std::shared_ptr<kit::Label> commentNumLabel_;
    std::shared_ptr<kit::View> line_;
    std::weak_ptr<ATScoreModel> model_;
    std::weak_ptr<XQGoodsReplyCellDelegate> delegate_;
};
