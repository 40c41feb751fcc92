#pragma once

#include <memory>
#include <optional>
#include <string>

#include "api/goods/ATGoodsModel.h"
#include "kit/graphics/AttributedString.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
class View;
} // namespace kit
class XQStarBarView;

// One goods item in a list, 70.5 pt high whatever it shows (10 + 50 cover + 10 + 0.5 line). The
// standard layout (initWithStyle) shows the cover, the name (an official item, `type` 0, with its
// flag in the first 32 pt of the first line), the score as stars and the number of reviews; the
// hot-goods layout (initWithReuseIdentifier) shows the cover, the name and how many members marked
// the item. A cell keeps the layout it was built with; every fill sets each part anew, so a reused
// cell shows nothing of its previous item. It only shows data: the list handles taps.
class XQGoodsListCell : public XQTableViewCell {
public:
    static constexpr double kCellHeight = 70.5;
    static constexpr double kOfficialIndent = 32;

    static std::shared_ptr<XQGoodsListCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<XQGoodsListCell> initWithReuseIdentifier(std::string reuseIdentifier);

    // Builds the hot-goods layout; called once, from initWithReuseIdentifier.
    virtual void setupHotGoodsView();
    // The standard layout's fill; an object that is not a goods item changes nothing.
    void fillModel(const kit::Object& model) override;
    void fillModel(const ATGoodsModel& model);
    // The hot-goods layout's fill.
    void fillHotGoods(const ATGoodsModel& model);

    const std::shared_ptr<kit::Label>& subTitle() const { return subTitle_; }
    const kit::TextAttributes& nameAttr();
    std::shared_ptr<kit::ImageView> goodsImageView();
    std::shared_ptr<kit::Label> nameLabel();
    std::shared_ptr<kit::View> line();
    std::shared_ptr<kit::Label> commentLabel();
    std::shared_ptr<XQStarBarView> starBar();
    std::shared_ptr<kit::ImageView> activityFlag();
    bool isHotGoodsLayout() const { return hotLayout_; }

protected:
    friend class kit::Creation;
    XQGoodsListCell(kit::TableViewCellStyle style, std::string reuseIdentifier, bool hotLayout = false);
    void setup() override;
    void setupConstraints() override;

private:
    void constrainCoverNameAndLine();
    void loadCover(const ATGoodsModel& model);

    bool hotLayout_ = false;
    std::shared_ptr<kit::Label> subTitle_;
    std::optional<kit::TextAttributes> nameAttr_;
    std::shared_ptr<kit::ImageView> goodsImageView_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::View> line_;
    std::shared_ptr<kit::Label> commentLabel_;
    std::shared_ptr<XQStarBarView> starBar_;
    std::shared_ptr<kit::ImageView> activityFlag_;
};
