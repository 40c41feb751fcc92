/*
 * Lays out two goods tiles in one row and turns a tap on either into a delegate call with that
 * side's goods. setup gives both tiles the same kind of tap recognizer and tells them apart by tag
 * alone. fillModel stores the two optional records, and goodsTaped later picks from them by the
 * tapped tile's tag, so the tag and the stored records must stay in step with the tiles' places.
 */
#include "View/Goods/XQHotGoodsCell.h"

#include "Util/VexorConstants.h"
#include "core/XQTheme.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

std::shared_ptr<XQHotGoodsCell> XQHotGoodsCell::init()
{
    return initWithStyle(kit::TableViewCellStyle::defaultStyle, kReuseIdentifier);
}

std::shared_ptr<XQHotGoodsCell> XQHotGoodsCell::initWithStyle(kit::TableViewCellStyle style,
                                                              std::string reuseIdentifier)
{
    return kit::create<XQHotGoodsCell>(style, std::move(reuseIdentifier));
}

XQHotGoodsCell::XQHotGoodsCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQHotGoodsCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    leftView_ = XQHotGoodsView::init();
    rightView_ = XQHotGoodsView::init();
    line_ = kit::View::create();
    // The recognizer belongs to a tile and the tile to this cell, so a strong capture of either
    // would form a cycle and keep the row alive. Both are locked at tap time, and the tap is
    // dropped if one is gone.
    std::weak_ptr<View> weak = weak_from_this();
    for (const auto& tile : {leftView_, rightView_}) {
        contentView()->addSubview(tile);
        std::weak_ptr<kit::View> weakTile = tile;
        tile->addGestureRecognizer(
            std::make_shared<kit::TapGestureRecognizer>([weak, weakTile](kit::GestureRecognizer&) {
                auto cell = std::static_pointer_cast<XQHotGoodsCell>(weak.lock());
                if (auto view = weakTile.lock(); cell && view)
                    cell->goodsTaped(*view);
            }));
    }
    contentView()->addSubview(line_);
    // The left tile keeps its initial tag; goodsTaped takes a tag below 1 as left and everything
    // else as right.
    rightView_->setTag(1);
    line_->setBackgroundColor(XQTheme::line);
}

void XQHotGoodsCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    // The tiles split the screen's width, not the cell's: on a 320-wide screen they start at 0 and
    // 160, each 160 wide.
    double w = kit::Screen::mainScreen().bounds().size.width;
    leftView_->setFrame({0, 0, w * 0.5, kHeight});
    rightView_->setFrame({w * 0.5, 0, w * 0.5, kHeight});
    double bottom = contentView()->bounds().height();
    line_->setFrame({10, bottom - 0.5, w, 0.5});
}

void XQHotGoodsCell::fillModel(std::optional<ATGoodsModel> left, std::optional<ATGoodsModel> right)
{
    // Both sides are stored even when empty, so a tap on a side without goods finds no record
    // instead of the previous row's.
    leftModel_ = std::move(left);
    rightModel_ = std::move(right);
    if (leftModel_)
        leftView_->fillModel(*leftModel_);
    if (rightModel_)
        rightView_->fillModel(*rightModel_);
    setNeedsLayout();
}

void XQHotGoodsCell::goodsTaped(const kit::View& tile)
{
    auto owner = delegate_.lock();
    if (!owner)
        return;
    const auto& model = tile.tag() < 1 ? leftModel_ : rightModel_;
    if (model)
        owner->goodsViewTaped(*model);
}
