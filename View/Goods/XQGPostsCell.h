#pragma once

#include <memory>

#include "View/Goods/XQGAllBaseCell.h"
#include "View/Base/XQGoodsFavReplyView.h"
#include "api/posts/ATPostsModel.h"

// A topic post linked to a goods item, as a 65 pt row of the everything feed: the author's avatar,
// one line of the post's text, its read count and the bar, whose like side counts and toggles the
// member's like of the post. The post is the list's; the row only refers to it.
class XQGPostsCell final : public XQGAllBaseCell, public XQGoodsFavReplyViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "XQGPostsCellIdent";

    static std::shared_ptr<XQGPostsCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<kit::Label>& readLabel() const { return readLabel_; }
    std::shared_ptr<ATPostsModel> pModel() const { return pModel_.lock(); }

    // An ATPostsModel (shared with the list's record); anything else changes nothing.
    void fillModel(const kit::Object& model) override;
    void favTaped() override;
    bool favTapAllowed() override { return memberMayAct(); }

protected:
    friend class kit::Creation;
    XQGPostsCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    std::shared_ptr<kit::Label> readLabel_;
    std::weak_ptr<ATPostsModel> pModel_;
};
