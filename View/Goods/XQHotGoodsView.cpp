/*
 * Draws one goods record as a cover, a name and a count line. setup builds the three subviews and
 * hangs both labels on the cover, so the cover's position decides the whole arrangement. fillModel
 * then replaces the texts and starts the cover's loading; the record itself is not kept, so
 * whoever handles taps must hold it.
 */
#include "View/Goods/XQHotGoodsView.h"

#include <string>

#include "Util/VexorConstants.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilPictures.h"
#include "core/XQTheme.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {
constexpr double kHotGoodsCover = 40;
}

std::shared_ptr<XQHotGoodsView> XQHotGoodsView::init()
{
    return kit::create<XQHotGoodsView>();
}

XQHotGoodsView::XQHotGoodsView() : kit::View(kit::Rect{}) {}

void XQHotGoodsView::setup()
{
    kit::View::setup();
    setBackgroundColor(kit::Color::whiteColor());
    imageView_ = kit::ImageView::create();
    imageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    imageView_->setClipsToBounds(true);
    titleLabel_ = kit::Label::create();
    // The larger phone gets 14 x 1.2 = 16.8.
    titleLabel_->setFont(XQTheme::fontLight(kIsIPhone6Plus() ? 16.8 : 14));
    titleLabel_->setTextColor(XQTheme::black);
    titleLabel_->setNumberOfLines(1);
    subTitleLabel_ = kit::Label::create();
    subTitleLabel_->setNumberOfLines(1);
    addSubview(imageView_);
    addSubview(titleLabel_);
    addSubview(subTitleLabel_);
    // shared_from_this needs an object already owned by a shared_ptr, which is not yet so in a
    // constructor; that is why the subviews are built in setup.
    auto self = shared_from_this();
    auto cover = std::static_pointer_cast<kit::View>(imageView_);
    // Ten in from the top and 40 high, the cover ends at 50, which leaves an equal margin of 10 in
    // a 60-high row.
    kit::makeConstraints(cover, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(self).offset(10);
        make.top().equalTo(self).offset(10);
        make.width().equalTo(kHotGoodsCover);
        make.height().equalTo(kHotGoodsCover);
    });
    // The name starts at 10 + 40 + 5 = 55 and is bounded by the tile's right edge, so a long one
    // cannot run into the neighbouring tile.
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(cover)).offset(5);
        make.top().equalTo(kit::topAnchor(cover));
        make.right().equalTo(self);
    });
    kit::makeConstraints(subTitleLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(titleLabel_));
        make.bottom().equalTo(kit::bottomAnchor(cover));
    });
}

void XQHotGoodsView::fillModel(const ATGoodsModel& goods)
{
    ATGoodsModel named = goods; // named on a copy: the caller's record keeps its title
    titleLabel_->setText(KQUtil::goodsNameFromModel(named));
    // The count line is one string in two styles: for a labelCount of 12, "12" is medium and
    // darker, and " 人标识" light and paler. The leading space belongs to the second part.
    kit::TextAttributes count;
    count.font = XQTheme::fontMedium(12);
    count.foregroundColor = XQTheme::grayText;
    kit::TextAttributes tail;
    tail.font = XQTheme::fontLight(12);
    tail.foregroundColor = XQTheme::lightGrayText;
    kit::AttributedString line(std::to_string(goods.labelCount), count);
    line.append(kit::AttributedString(" 人标识", tail));
    subTitleLabel_->setAttributedText(line);
    // The address is asked for at the same 40 x 40 that the constraints give the view, so a change
    // to kHotGoodsCover reaches both.
    KQUtil::loadImage(imageView_, KQUtil::matchUrl(goods.cover, {kHotGoodsCover, kHotGoodsCover}),
                      KQUtil::createImageWithColor(XQTheme::line));
}
