#pragma once

#include <array>
#include <memory>

#include "View/Goods/XQGAllBaseCell.h"
#include "View/Base/XQGoodsFavReplyView.h"
#include "api/trend/ATTrendModel.h"

// A trend linked to a goods item, as a row of the everything feed: avatar, name and one line of
// text, up to three square tiles (a video's cover in the first) with a "共N张" badge past three
// pictures, the time and the like-and-reply bar. w + 111 high for every trend.
class XQGTrendsCell final : public XQGAllBaseCell, public XQGoodsFavReplyViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "XQGTrendsCellIdent";

    static std::shared_ptr<XQGTrendsCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    const std::array<std::shared_ptr<kit::ImageView>, 3>& imageArray() const { return imageArray_; }
    const std::shared_ptr<kit::Label>& totalLabel() const { return totalLabel_; }
    std::shared_ptr<ATTrendModel> tModel() const { return tModel_; }

    // An ATTrendModel (shared with the list's record); anything else changes nothing.
    void fillModel(const kit::Object& model) override;
    void favTaped() override;
    bool favTapAllowed() override { return memberMayAct(); }
    double cellHeight() const override { return width() + 111; }

protected:
    friend class kit::Creation;
    XQGTrendsCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    std::array<std::shared_ptr<kit::ImageView>, 3> imageArray_;
    std::shared_ptr<kit::Label> totalLabel_;
    std::shared_ptr<ATTrendModel> tModel_;
};
