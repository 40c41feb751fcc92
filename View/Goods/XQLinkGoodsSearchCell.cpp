/*
 * Shows a search hit in one of two forms using the same two labels, a brand followed by a goods
 * name. The views are created on first use by their getters, and setup runs setupConstraints,
 * which adds them and chains the goods label to the brand label's right edge. fillCell then only
 * swaps texts and the brand's colour, and lays the row out at once because the goods name's
 * position depends on the brand's width.
 */
#include "View/Goods/XQLinkGoodsSearchCell.h"

#include "Util/VexorConstants.h"
#include "core/XQTheme.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace {

// Both labels share this look; white is the starting colour, and only the brand's is changed
// later, by fillCell.
std::shared_ptr<kit::Label> makeSearchRowLabel()
{
    auto label = XQTableViewCell::genLabel();
    label->setNumberOfLines(1);
    label->setTextColor(kit::Color::whiteColor());
    label->setFont(kit::Font::systemFont(14));
    label->setBackgroundColor(kit::Color::clearColor());
    label->setClipsToBounds(true);
    label->setTextAlignment(kit::TextAlignment::left);
    return label;
}

} // namespace

std::shared_ptr<XQLinkGoodsSearchCell> XQLinkGoodsSearchCell::initWithStyle(kit::TableViewCellStyle style,
                                                                            std::string reuseIdentifier)
{
    return kit::create<XQLinkGoodsSearchCell>(style, std::move(reuseIdentifier));
}

XQLinkGoodsSearchCell::XQLinkGoodsSearchCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQLinkGoodsSearchCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    setupConstraints();
}

std::shared_ptr<kit::Label> XQLinkGoodsSearchCell::brandLabel()
{
    if (!brandLabel_)
        brandLabel_ = makeSearchRowLabel();
    return brandLabel_;
}

std::shared_ptr<kit::Label> XQLinkGoodsSearchCell::goodsLabel()
{
    if (!goodsLabel_)
        goodsLabel_ = makeSearchRowLabel();
    return goodsLabel_;
}

std::shared_ptr<kit::View> XQLinkGoodsSearchCell::line()
{
    if (!line_) {
        line_ = kit::View::create();
        line_->setBackgroundColor(XQTheme::grayText);
    }
    return line_;
}

void XQLinkGoodsSearchCell::setupConstraints()
{
    setBackgroundColor(kit::Color::clearColor());
    auto content = contentView();
    // These getter calls also create the views. The constraints below read brandLabel_,
    // goodsLabel_ and line_ directly, so they would meet null pointers if this came later.
    content->addSubview(goodsLabel());
    content->addSubview(brandLabel());
    content->addSubview(line());

    auto brand = std::static_pointer_cast<kit::View>(brandLabel_);
    kit::makeConstraints(brand, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(content).offset(25);
        make.centerY().equalTo(content);
    });
    auto goods = std::static_pointer_cast<kit::View>(goodsLabel_);
    kit::makeConstraints(goods, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(content);
        make.left().equalTo(kit::rightAnchor(brand)).offset(4);
        // An upper limit rather than an equality: a short name keeps its natural width, and a long
        // one stops at the row's edge.
        make.right().lessThanOrEqualTo(content);
    });
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(content);
        make.left().equalTo(content).offset(15);
        make.size().equalTo(kit::Size{kit::Screen::mainScreen().bounds().size.width, 0.5});
    });
}

// Each accepted mode writes both texts and the brand's colour, since a reused row may come from
// the other mode. For example, a row that showed a goods item and now shows a brand must lose its
// goods name and its light grey.
void XQLinkGoodsSearchCell::fillCell(int32_t mode, const std::string& brandTitle, const std::string& goodsTitle,
                                     int32_t flag)
{
    (void)flag;
    if (mode == 0) {
        // goodsTitle is ignored in this mode; blanking the label removes what an earlier goods row
        // left there.
        goodsLabel()->setText("");
        brandLabel()->setTextColor(kit::Color::whiteColor());
        brandLabel()->setText(brandTitle);
    } else if (mode == 1) {
        brandLabel()->setText(brandTitle);
        // Grey sets the brand back behind the white goods name; with no brand text the colour
        // returns to white.
        brandLabel()->setTextColor(brandTitle.empty() ? kit::Color::whiteColor() : XQTheme::lightGrayText);
        goodsLabel()->setText(goodsTitle);
    } else {
        // Leaves before the layout pass too, so an unknown mode has no effect at all.
        return;
    }
    // The labels' widths follow their new texts now, also in a reused row.
    contentView()->setNeedsLayout();
    // layoutIfNeeded acts only on a pending request, so the setNeedsLayout before it is what makes
    // the pass happen now.
    contentView()->layoutIfNeeded();
}
