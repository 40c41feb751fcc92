/*
 * Lays out and fills a list row that shows a followed item's latest update. setup builds the views
 * once with fixed positions, and fillModel then rewrites their contents for whichever record the
 * row is showing. typeText and badgeOf are pure functions that turn the record's numbers into the
 * tag's text and the badge's text and width. The badge's width is the one constraint that changes
 * after setup, so a fill relies on setup having run.
 */
#include "View/Goods/XQFollowedGoodsUpdateCell.h"

#include "core/KQUtilImages.h"
#include "core/KQUtilPictures.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {
// Shared by the cover's constraints, the picture request and the badge's position. With 10 pt
// above it the cover ends at 60, which leaves 9 pt of the 69 pt row below.
constexpr kit::Size kFollowedCoverSize{80, 50};
constexpr kit::Color kTagColor = kit::Color::fromHex(0x0D8D8D);
constexpr kit::Color kBadgeColor = kit::Color::fromHex(0xFF493B);
// The badge's height and its starting width; fillModel may widen the badge but leaves the height.
constexpr double kBadgeHeight = 15;
} // namespace

std::shared_ptr<XQFollowedGoodsUpdateCell> XQFollowedGoodsUpdateCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                    std::string reuseIdentifier)
{
    // The constructor is protected and open to kit::Creation, so rows are made through kit::create
    // and not directly.
    return kit::create<XQFollowedGoodsUpdateCell>(style, std::move(reuseIdentifier));
}

XQFollowedGoodsUpdateCell::XQFollowedGoodsUpdateCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQFollowedGoodsUpdateCell::setup()
{
    XQTableViewCell::setup();
    setupViews();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
}

void XQFollowedGoodsUpdateCell::setupViews()
{
    auto cv = contentView();
    goodsImageView_ = genImageView();
    titleLabel_ = genLabel();
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setTextColor(kit::Color::blackColor());
    titleLabel_->setFont(XQTheme::fontRegular(16));
    detailLabel_ = genLittleLabel();
    detailLabel_->setFont(XQTheme::fontRegular(14));
    detailLabel_->setNumberOfLines(1);
    typeLabel_ = genLittleLabel();
    typeLabel_->setFont(XQTheme::fontRegular(11));
    typeLabel_->setTextColor(kTagColor);
    typeLabel_->layer().setBorderWidth(0.5);
    typeLabel_->layer().setBorderColor(kTagColor);
    typeLabel_->layer().setCornerRadius(2);
    typeLabel_->setClipsToBounds(true);
    typeLabel_->setTextAlignment(kit::TextAlignment::center);
    dotLabel_ = genLittleLabel();
    dotLabel_->setFont(XQTheme::fontRegular(11));
    dotLabel_->setTextColor(kit::Color::whiteColor());
    dotLabel_->setBackgroundColor(kBadgeColor);
    // The radius is 7.5, half the height: a 15 pt wide badge becomes a circle and a 20 pt one a
    // pill with round ends.
    dotLabel_->layer().setCornerRadius(kBadgeHeight / 2);
    dotLabel_->setTextAlignment(kit::TextAlignment::center);
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    // Later subviews are drawn above earlier ones. The badge overlaps the cover, so it has to come
    // after it in this list.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{goodsImageView_, titleLabel_, detailLabel_,
                                                                              typeLabel_, dotLabel_, line_})
        cv->addSubview(view);

    auto cover = std::static_pointer_cast<kit::View>(goodsImageView_);
    kit::makeConstraints(goodsImageView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(cv).offset(10);
        make.left().equalTo(cv).offset(15);
        make.width().equalTo(kFollowedCoverSize.width);
        make.height().equalTo(kFollowedCoverSize.height);
    });
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(cv).offset(10);
        make.left().equalTo(kit::rightAnchor(goodsImageView_)).offset(9);
        make.right().equalTo(cv).offset(-15);
    });
    kit::makeConstraints(typeLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(goodsImageView_)).offset(10);
        // The cover spans 10 to 60 from the top, so the tag spans 42 to 57. Across, it starts at
        // 15 + 80 + 10 = 105 and ends at 133, and the update's text begins at 138 on the same
        // centre line.
        make.bottom().equalTo(kit::bottomAnchor(goodsImageView_)).offset(-3);
        make.width().equalTo(28.0);
        make.height().equalTo(15.0);
    });
    kit::makeConstraints(detailLabel_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(std::static_pointer_cast<kit::View>(typeLabel_));
        make.left().equalTo(kit::rightAnchor(typeLabel_)).offset(5);
        make.right().equalTo(cv).offset(-15);
    });
    kit::makeConstraints(dotLabel_, [&](kit::ConstraintMaker& make) {
        // Half the cover's width puts the badge's centre on the cover's right edge. The cover's
        // centre is at 35, so the badge's is at 13 and it spans 5.5 to 20.5. Being centred, it
        // grows 2.5 pt to both sides when it widens from 15 to 20.
        make.centerX().equalTo(cover).offset(kFollowedCoverSize.width / 2);
        make.centerY().equalTo(cover).offset(-22);
        make.width().equalTo(kBadgeHeight);
        make.height().equalTo(kBadgeHeight);
    });
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(cv);
        make.left().equalTo(cv).offset(15);
        // Starting 15 pt in, this width ends the line at the screen's right edge.
        make.width().equalTo(kit::Screen::mainScreen().bounds().size.width - 15);
        make.height().equalTo(0.5);
    });
}

std::string XQFollowedGoodsUpdateCell::typeText(int32_t type)
{
    switch (type) {
    case 1: return " 点评 ";
    case 2: return " 动态 ";
    case 3: return " 资讯 ";
    case 4: return " 话题 ";
    case 5: return " 鉴定 ";
    // A kind without a case of its own still gets a general tag, so the framed label is not left
    // empty.
    default: return " 更新 ";
    }
}

// Picks the width by the number of digits: 9 gives "9" at 15, 10 and 99 take 20, and 100 gives
// "..." at 20. Zero gives "0" at 15, which fillModel keeps out of sight by hiding the badge.
XQFollowedGoodsUpdateCell::Badge XQFollowedGoodsUpdateCell::badgeOf(int32_t unread)
{
    if (unread < 10)
        return {std::to_string(unread), 15};
    if (unread < 100)
        return {std::to_string(unread), 20};
    return {"...", 20};
}

void XQFollowedGoodsUpdateCell::fillModel(const kit::Object& model)
{
    // Narrows the type and leaves the work to the overload below, so both entries fill the row
    // alike.
    if (auto follow = model.as<ATGoodsFollowModel>())
        fillModel(*follow);
}

void XQFollowedGoodsUpdateCell::fillModel(const ATGoodsFollowModel& model)
{
    KQUtil::loadImage(goodsImageView_, KQUtil::matchUrl(model.goods.cover, kFollowedCoverSize));
    ATGoodsModel goods = model.goods; // the name rule trims the brand off its own copy
    titleLabel_->setText(KQUtil::goodsNameFromModel(goods));
    detailLabel_->setText(model.content);
    // Set on both outcomes, because a reused row may carry a badge hidden by hideUnreadDot or by
    // an earlier record.
    dotLabel_->setHidden(model.unread == 0);
    Badge badge = badgeOf(model.unread);
    dotLabel_->setText(badge.text);
    // Changes the width given in setupViews; the centre and height set there stay in force.
    kit::updateConstraints(dotLabel_, [&](kit::ConstraintMaker& make) { make.width().equalTo(badge.width); });
    typeLabel_->setText(typeText(model.type));
}

// Changes the label and not the record, so filling again from a record whose unread is still above
// zero brings the badge back.
void XQFollowedGoodsUpdateCell::hideUnreadDot()
{
    dotLabel_->setHidden(true);
}
