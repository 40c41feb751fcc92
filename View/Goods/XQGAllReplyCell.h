#pragma once

#include <memory>

#include "View/Goods/XQGAllBaseCell.h"
#include "api/goods/ATScoreModel.h"

class XQEnlargeEdgeButton;
class XQStarBarView;

// A review of a goods item, as a row of the everything feed: avatar, name, stars, one line of
// text, time and a reply icon with the reply count. The row's height is its filled layout's (the
// list measures it once per review); a tap on the reply icon asks the list to open the review
// ready for a reply.
class XQGAllReplyCell final : public XQGAllBaseCell {
public:
    static constexpr const char* kReuseIdentifier = "XQGReplyCellIdent";
    static constexpr const char* kHeightIdentifier = "XQGReplyCellHeightIdent";

    static std::shared_ptr<XQGAllReplyCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<XQStarBarView>& starView();
    void setStarView(std::shared_ptr<XQStarBarView> view) { starView_ = std::move(view); }
    const std::shared_ptr<XQEnlargeEdgeButton>& commentNumButton();
    void setCommentNumButton(std::shared_ptr<XQEnlargeEdgeButton> button) { commentNumButton_ = std::move(button); }
    const std::shared_ptr<kit::Label>& commentNumLabel();
    void setCommentNumLabel(std::shared_ptr<kit::Label> label) { commentNumLabel_ = std::move(label); }

    // An ATScoreModel (shared with the list's record); anything else changes nothing.
    void fillModel(const kit::Object& model) override;
    // The texts only, for the measuring copy.
    void fillModelForHeight(const kit::Object& model) override;
    void buttonTaped();

protected:
    friend class kit::Creation;
    XQGAllReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    std::shared_ptr<XQStarBarView> starView_;
    std::shared_ptr<XQEnlargeEdgeButton> commentNumButton_;
    std::shared_ptr<kit::Label> commentNumLabel_;
};
