#pragma once

#include <memory>

#include "View/Goods/XQGAllBaseCell.h"
#include "View/Base/XQGoodsFavReplyView.h"
#include "api/news/ATNewsModel.h"

// A news article linked to a goods item, as a row of the everything feed: its cover, its title in
// up to three lines, its time and the bar, whose like side counts and toggles the member's
// collection of the article. w * 182 / 234 + 20 high; the cover opens nothing.
class XQGNewsCell final : public XQGAllBaseCell, public XQGoodsFavReplyViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "XQGNewsCellIdent";

    static std::shared_ptr<XQGNewsCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<ATNewsModel> nModel() const { return nModel_; }

    // An ATNewsModel (shared with the list's record); anything else changes nothing.
    void fillModel(const kit::Object& model) override;
    void favTaped() override;
    bool favTapAllowed() override { return memberMayAct(); }
    double cellHeight() const override { return coverHeight() + 20; }

protected:
    friend class kit::Creation;
    XQGNewsCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    double coverHeight() const { return width() * 182.0 / 234.0; }

    std::shared_ptr<ATNewsModel> nModel_;
};
