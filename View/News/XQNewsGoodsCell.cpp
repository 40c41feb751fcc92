#include "View/News/XQNewsGoodsCell.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQNewsGoodsCell> XQNewsGoodsCell::initWithGoodsReuseId(std::string reuseIdentifier)
{
    auto cell = kit::create<XQNewsGoodsCell>(kit::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier));
    cell->setupConstraintsForGoods();
    return cell;
}

void XQNewsGoodsCell::setupConstraints()
{
    // Only the picture, the title, the time and the line; the counters are filled but never shown.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{focusImageView_, titleLabel_, fromTime_, line_})
        contentView()->addSubview(view);
    fromTime_->setHidden(false);
    goodsLayout_ = true;
}
