/*
 * Builds a fixed-layout notice row and changes just two things afterwards: the goods name and
 * whether the red dot shows. setup creates the views once, with the title and icon already in
 * place, and ties them to the content view and the icon by constraints. A fill through the generic
 * kit::Object entry is narrowed to ATGoodsFollowModel and passed to the typed overload, which
 * writes the views directly. The cell keeps no copy of the model, so what it shows is simply the
 * result of the last fill or dismissRedDot.
 */
#include "View/Goods/XQGoodsUpdateNotifierCell.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilPictures.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {
constexpr double kNoticeIconSide = 38;
constexpr double kNoticeDotSide = 7;
} // namespace

std::shared_ptr<XQGoodsUpdateNotifierCell> XQGoodsUpdateNotifierCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                    std::string reuseIdentifier)
{
    return kit::create<XQGoodsUpdateNotifierCell>(style, std::move(reuseIdentifier));
}

XQGoodsUpdateNotifierCell::XQGoodsUpdateNotifierCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

// Made on the first call, which setup makes while it collects the subviews; a view given through
// setArrowView before that would be used instead of the default picture.
const std::shared_ptr<kit::ImageView>& XQGoodsUpdateNotifierCell::arrowView()
{
    if (!arrowView_)
        arrowView_ = kit::ImageView::createWithImage(kit::Image::named("superStarCountArrow"));
    return arrowView_;
}

void XQGoodsUpdateNotifierCell::setup()
{
    XQTableViewCell::setup();
    auto cv = contentView();
    goodsImageView_ = genImageView();
    goodsImageView_->setImage(kit::Image::named("25_icon_goods_noti"));
    titleLabel_ = genLabel();
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setTextColor(kit::Color::blackColor());
    titleLabel_->setFont(kit::Font::systemFont(17));
    titleLabel_->setText("关注的物品");
    contentLabel_ = genLittleLabel();
    contentLabel_->setNumberOfLines(1);
    redDotView_ = kit::View::create();
    redDotView_->setBackgroundColor(XQTheme::red);
    // Half the side, 7 / 2 = 3.5, turns the square view into a circle.
    redDotView_->layer().setCornerRadius(kNoticeDotSide / 2);
    redDotView_->setClipsToBounds(true);
    // Hidden from the start, so a row that has not been filled claims no news.
    redDotView_->setHidden(true);
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    auto icon = std::static_pointer_cast<kit::View>(goodsImageView_);
    auto arrow = std::static_pointer_cast<kit::View>(arrowView());
    for (const auto& view :
         std::initializer_list<std::shared_ptr<kit::View>>{icon, titleLabel_, contentLabel_, arrow, redDotView_, line_})
        cv->addSubview(view);
    kit::makeConstraints(icon, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kNoticeIconSide);
        make.height().equalTo(kNoticeIconSide);
        make.top().equalTo(cv).offset(16);
        make.left().equalTo(cv).offset(10);
    });
    // In the 70-high row the 38-high icon spans 16 to 54, leaving 16 below as well. The title
    // takes 19 to 34 and the goods name 40 to 52, both measured from the icon, so moving the icon
    // moves them along.
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::topAnchor(icon)).offset(3);
        make.left().equalTo(kit::rightAnchor(icon)).offset(9);
        make.height().equalTo(15.0);
    });
    kit::makeConstraints(contentLabel_, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(kit::bottomAnchor(icon)).offset(-2);
        make.left().equalTo(kit::leftAnchor(titleLabel_));
        make.right().equalTo(cv).offset(-10);
        make.height().equalTo(12.0);
    });
    kit::makeConstraints(arrow, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(cv).offset(-15);
        make.centerY().equalTo(kit::centerYAnchor(icon));
    });
    // Centred on the icon at 35, the dot spans 31.5 to 38.5 and so stays above the goods name,
    // which starts at 40 and may run on beneath it. Its right edge is 32 from the row's edge,
    // leaving 17 between it and the arrow's right edge.
    kit::makeConstraints(redDotView_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kNoticeDotSide);
        make.height().equalTo(kNoticeDotSide);
        make.centerY().equalTo(kit::centerYAnchor(icon));
        make.right().equalTo(cv).offset(-32);
    });
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(cv);
        make.left().equalTo(cv);
        make.width().equalTo(kScreenSize().width);
        make.height().equalTo(0.5);
    });
}

void XQGoodsUpdateNotifierCell::fillModel(const kit::Object& model)
{
    if (auto follow = model.as<ATGoodsFollowModel>())
        fillModel(*follow);
}

void XQGoodsUpdateNotifierCell::fillModel(const ATGoodsFollowModel& model)
{
    ATGoodsModel goods = model.goods; // the name is made on a copy: the list's record keeps its title
    contentLabel_->setText(KQUtil::goodsNameFromModel(goods));
    // Zero or a negative count hides the dot; 1 or more shows it, also in a reused row where it
    // was hidden before.
    redDotView_->setHidden(model.unread < 1);
}

// The follow record's unread count is left alone, so filling the row again with a record still at
// 1 or more brings the dot back.
void XQGoodsUpdateNotifierCell::dismissRedDot()
{
    redDotView_->setHidden(true);
}
